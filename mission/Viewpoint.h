#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace firstPerson {

// Marks its object's place on the screen: a copy of the marker image on the scene's first
// canvas follows the point as the camera sees it, with a hint text in it. The image fades in
// while the player is within MaxViewRange of the point and the text within MaxTextViewRange,
// and both fade out beyond. A point behind the camera is brought just in front of the camera
// plane, so its marker keeps to the side it is on instead of showing mirrored.
class Viewpoint : public engine::Behaviour {
public:
    std::string PointText = "Press E";
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::SceneObject> PlayerController;
    engine::Ref<engine::Image> ImageTemplate;
    float MaxViewRange = 8.f;
    float MaxTextViewRange = 3.f;
    float Distance = 0.f;
    engine::Ref<engine::Text> ImageText;
    engine::Ref<engine::Image> ImageUI;

    void start() override;
    void update() override;

    static void reflect(engine::Reflector<Viewpoint>& r);

private:
    static glm::vec3 calculateWorldPosition(const glm::vec3& position,
                                            const engine::Camera& camera);
    void placeMarker();
};

}  // namespace firstPerson

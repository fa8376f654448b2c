#include "mission/Viewpoint.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(Viewpoint);

void Viewpoint::reflect(engine::Reflector<Viewpoint>& r) {
    r.field("PointText", &Viewpoint::PointText)
        .field("cam", &Viewpoint::cam)
        .field("PlayerController", &Viewpoint::PlayerController)
        .field("ImageTemplate", &Viewpoint::ImageTemplate)
        .field("MaxViewRange", &Viewpoint::MaxViewRange)
        .field("MaxTextViewRange", &Viewpoint::MaxTextViewRange)
        .field("Distance", &Viewpoint::Distance)
        .field("ImageText", &Viewpoint::ImageText)
        .field("ImageUI", &Viewpoint::ImageUI);
}

namespace {

// Alpha eases toward 1 or 0 at ten times the frame time, so a frame of a tenth of a second or
// more reaches the target at once.
template <class G>
void fade(G* graphic, bool shown, float k) {
    if (!graphic) return;
    const float target = shown ? 1.f : 0.f;
    graphic->color.a += (target - graphic->color.a) * k;
}

}  // namespace

void Viewpoint::start() {
    engine::Canvas* canvas = engine::Canvas::first();
    if (!canvas || !ImageTemplate) return;
    engine::SceneObject& marker = engine::instantiate(ImageTemplate->object(), &canvas->object());
    ImageUI = marker.getComponent<engine::Image>();
    ImageText = marker.getComponentInChildren<engine::Text>();
    if (ImageText) ImageText->text = PointText;
}

void Viewpoint::update() {
    placeMarker();
    if (PlayerController)
        Distance = glm::distance(PlayerController->transform().position(), transform().position());
    const float k = std::clamp(10.f * engine::Time::deltaTime(), 0.f, 1.f);
    fade(ImageText.get(), Distance < MaxTextViewRange, k);
    fade(ImageUI.get(), Distance < MaxViewRange, k);
}

void Viewpoint::placeMarker() {
    if (!ImageUI || !cam) return;
    engine::RectTransform* rect = ImageUI->getComponent<engine::RectTransform>();
    if (!rect) return;
    const glm::vec3 screen =
        cam->worldToScreenPoint(calculateWorldPosition(transform().position(), *cam));
    rect->setScreenPosition({screen.x, screen.y});
}

// A point at or behind the camera plane is moved to 1 % of its depth in front of it, keeping
// its offset across the view.
glm::vec3 Viewpoint::calculateWorldPosition(const glm::vec3& position,
                                            const engine::Camera& camera) {
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 d = position - eye;
    const glm::vec3 f = camera.transform().forward();
    const float length = glm::length(d);
    const glm::vec3 n = length > 0.00001f ? d / length : glm::vec3(0.f);
    if (glm::dot(f, n) > 0.f) return position;
    return eye + d - f * glm::dot(f, d) * 1.01f;
}

}  // namespace firstPerson

#include "platform/render/gl/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

template <class T>
const T* enabledOn(const SceneObject& object) {
    const T* component = object.getComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

glm::mat4 localMatrix(const Transform& transform) {
    return glm::translate(glm::mat4(1.f), transform.localPosition()) *
           glm::mat4_cast(transform.localRotation()) *
           glm::scale(glm::mat4(1.f), transform.localScale());
}

// The game's camera looks along +z with y up; GL's looks along -z.
glm::mat4 viewOf(const Camera& camera) {
    const Transform& transform = camera.transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.f), transform.position()) * glm::mat4_cast(transform.rotation());
    return glm::scale(glm::mat4(1.f), {1.f, 1.f, -1.f}) * glm::inverse(cameraToWorld);
}

}  // namespace

bool Renderer::initialise(gl::ProcLoader loader, std::string& error) {
    return gl::load(loader, error) && world_.initialise(error) && ui_.initialise(error);
}

void Renderer::draw(const Engine& engine, int width, int height) {
    world_.beginFrame();
    ui_.beginFrame();
    taggedCamera_ = nullptr;
    anyCamera_ = nullptr;
    settingsFound_ = false;
    const double now = engine.clock().gameTime;
    for (const auto& root : engine.rootObjects())
        gather(*root, glm::mat4(1.f), now);
    gl::Viewport(0, 0, width, height);
    const Camera* camera = taggedCamera_ ? taggedCamera_ : anyCamera_;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    world_.draw(camera, camera ? camera->transform().position() : glm::vec3(0.f),
                camera ? viewOf(*camera) : glm::mat4(1.f), aspect);
    ui_.draw({static_cast<float>(width), static_cast<float>(height)});
}

void Renderer::gather(const SceneObject& object, const glm::mat4& parent, double now) {
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    const glm::mat4 model = parent * localMatrix(object.transform());
    const glm::vec3 position(model[3]);
    const glm::vec3 forward = object.transform().forward();
    if (const auto* mesh = enabledOn<MeshRenderer>(object)) world_.addMesh(*mesh, model);
    if (const auto* light = enabledOn<Light>(object)) world_.addLight(*light, position, forward);
    if (const auto* particles = enabledOn<ParticleSystem>(object))
        world_.addParticles(*particles, position, forward, now);
    if (const auto* camera = enabledOn<Camera>(object)) noteCamera(*camera);
    if (const auto* settings = enabledOn<RenderSettings>(object); settings && !settingsFound_) {
        settingsFound_ = true;
        world_.setSettings(settings);
    }
    if (const auto* canvas = enabledOn<Canvas>(object)) {
        // A canvas draws its whole tree; canvases inside it draw as part of it.
        ui_.addCanvas(*canvas);
        return;
    }
    for (const auto& child : object.children())
        gather(*child, model, now);
}

void Renderer::noteCamera(const Camera& camera) {
    if (!anyCamera_) anyCamera_ = &camera;
    if (!taggedCamera_ && camera.object().compareTag("MainCamera")) taggedCamera_ = &camera;
}

void Renderer::readPixels(int width, int height, std::vector<std::uint8_t>& pixels) const {
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads rows from the bottom; pictures run from the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
}

void Renderer::finish() const {
    gl::Finish();
}

}  // namespace engine

#include "platform/render/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Hash.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

// The share of each side of the screen the world is drawn at on the low quality, stretched to
// the screen by the post pass: a software rasteriser and a phone's GPU pay by the pixel lit, and
// half the pixels is about half the lit pass. The controls are drawn after it at the screen's own
// size, so the text stays sharp while the dark world softens only a little.
constexpr float kLowWorldScale = 0.7f;

int scaled(int side, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
}

// What one object gives the frame: the first of each kind on it, when that one is enabled.
struct Drawables {
    const MeshRenderer* mesh = nullptr;
    const Light* light = nullptr;
    const ParticleSystem* particles = nullptr;
    const Camera* camera = nullptr;
    const RenderSettings* settings = nullptr;
    const Canvas* canvas = nullptr;
};

template <class T>
void takeFirst(const Behaviour& component, const std::type_info& type, const T*& taken) {
    // The game is one program, where each class has one type_info: its address is its identity,
    // and comparing addresses spares the comparison of names that == makes on a mismatch.
    if (!taken && &type == &typeid(T)) taken = static_cast<const T*>(&component);
}

template <class T>
void keepIfEnabled(const T*& taken) {
    if (taken && !taken->enabled()) taken = nullptr;
}

// One look at each component's exact type, which these final classes make the same as a cast:
// the renderer walks every object of the scene every step, mostly to find the frame unchanged,
// and six casts an object, each walking the class tree, cost it most of that walk.
Drawables drawablesOf(const SceneObject& object) {
    Drawables found;
    for (const auto& component : object.components()) {
        if (component->isDestroyed()) continue;
        const auto& held = *component;
        const std::type_info& type = typeid(held);
        takeFirst(*component, type, found.mesh);
        takeFirst(*component, type, found.light);
        takeFirst(*component, type, found.particles);
        takeFirst(*component, type, found.camera);
        takeFirst(*component, type, found.settings);
        takeFirst(*component, type, found.canvas);
    }
    keepIfEnabled(found.mesh);
    keepIfEnabled(found.light);
    keepIfEnabled(found.particles);
    keepIfEnabled(found.camera);
    keepIfEnabled(found.settings);
    keepIfEnabled(found.canvas);
    return found;
}

// What translate * rotate * scale multiplies out to, without the two products: the rotation's
// columns scaled, the position in the last. Every object of the scene is walked each step.
glm::mat4 localMatrix(const Transform& transform) {
    glm::mat4 matrix = glm::mat4_cast(transform.localRotation());
    const glm::vec3& scale = transform.localScale();
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = glm::vec4(transform.localPosition(), 1.f);
    return matrix;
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
    return gl::load(loader, error) && world_.initialise(error) && post_.initialise(error) &&
           ui_.initialise(error);
}

bool Renderer::prepare(const Engine& engine, int width, int height) {
    world_.beginFrame();
    post_.beginFrame();
    ui_.beginFrame();
    taggedCamera_ = nullptr;
    anyCamera_ = nullptr;
    settingsFound_ = false;
    const double now = engine.clock().gameTime;
    gameTime_ = now;
    for (const auto& root : engine.rootObjects())
        gather(*root, glm::mat4(1.f), now);
    width_ = width;
    height_ = height;
    camera_ = taggedCamera_ ? taggedCamera_ : anyCamera_;
    cameraPosition_ = camera_ ? camera_->transform().position() : glm::vec3(0.f);
    view_ = camera_ ? viewOf(*camera_) : glm::mat4(1.f);
    aspect_ = static_cast<float>(width) / static_cast<float>(height);
    ui_.build();
    prepared_ = hashFrame();
    return !hasDrawn_ || prepared_ != drawn_;
}

std::uint64_t Renderer::hashFrame() const {
    Hash frame;
    frame.add(width_);
    frame.add(height_);
    frame.add(camera_ != nullptr);
    if (camera_) {
        frame.add(cameraPosition_);
        frame.add(view_);
        frame.add(camera_->drawnFieldOfView(aspect_));
        frame.add(camera_->nearClipPlane());
        frame.add(camera_->farClipPlane());
    }
    frame.add(renderQuality());
    world_.describe(frame);
    post_.describe(frame);
    ui_.describe(frame);
    return frame.value();
}

void Renderer::drawPrepared() {
    const RenderQuality quality = renderQuality();
    const bool high = quality == RenderQuality::High;
    // The sky alone needs no look: the menu and the first scene are drawn straight.
    const float scale = camera_ && !high ? kLowWorldScale : 1.f;
    const int worldWidth = scaled(width_, scale);
    const int worldHeight = scaled(height_, scale);
    gl::Viewport(0, 0, worldWidth, worldHeight);
    if (camera_) post_.beginWorld(worldWidth, worldHeight);
    world_.draw(camera_, cameraPosition_, view_, worldWidth, worldHeight, quality);
    if (camera_) post_.finish(width_, height_, gameTime_, high);
    ui_.draw({static_cast<float>(width_), static_cast<float>(height_)});
    drawn_ = prepared_;
    hasDrawn_ = true;
}

void Renderer::gather(const SceneObject& object, const glm::mat4& parent, double now) {
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    const glm::mat4 model = parent * localMatrix(object.transform());
    const Drawables found = drawablesOf(object);
    if (found.mesh) world_.addMesh(*found.mesh, model);
    if (found.light || found.particles) {
        // Only what shines or emits needs its way: the walk up its parents is not free.
        const glm::vec3 position(model[3]);
        const glm::vec3 forward = object.transform().forward();
        if (found.light) world_.addLight(*found.light, position, forward, now);
        if (found.particles) world_.addParticles(*found.particles, position, forward, now);
    }
    if (found.camera) noteCamera(*found.camera);
    if (found.settings && !settingsFound_) {
        settingsFound_ = true;
        world_.setSettings(*found.settings);
        post_.setSettings(*found.settings);
    }
    if (found.canvas) {
        // A canvas draws its whole tree; canvases inside it draw as part of it.
        ui_.addCanvas(*found.canvas);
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

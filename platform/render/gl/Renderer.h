#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/PostPass.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/gl/WorldRenderer.h"

namespace engine {

class Camera;
class Engine;
class SceneObject;

// Draws the running engine's scene into the current GL context's framebuffer: the world through
// the main camera and the film's look of the post pass, then the UI on top, at the look the
// render quality allows. It reads the scene and changes nothing in it, so a game
// plays the same with a renderer or without one. The window loop prepares a frame after its
// fixed steps and draws it only when it differs from the one shown; screenshots read the pixels
// back.
class Renderer {
public:
    // Needs a current OpenGL 3.3 core context; false, with the reason, when the context lacks
    // a call, a shader fails or the font cannot be opened.
    bool initialise(gl::ProcLoader loader, std::string& error);

    // Gathers what the scene shows now, for drawPrepared(); true when that is not what the last
    // drawPrepared() drew (or nothing was drawn yet). A text whose words changed gets its new
    // texture here, so a changed text always counts.
    bool prepare(const Engine& engine, int width, int height);
    void drawPrepared();
    void draw(const Engine& engine, int width, int height) {
        prepare(engine, width, height);
        drawPrepared();
    }
    // The framebuffer's pixels as RGBA rows from the top, into `pixels`.
    void readPixels(int width, int height, std::vector<std::uint8_t>& pixels) const;
    // Waits until the GPU is done with the frame: what a frame time measures.
    void finish() const;
    // What the last frame's world sent to be drawn.
    const WorldRenderer::SentCounts& worldSent() const { return world_.sentCounts(); }

private:
    void gather(const SceneObject& object, const glm::mat4& parent, double now);
    void noteCamera(const Camera& camera);
    std::uint64_t hashFrame() const;

    WorldRenderer world_;
    PostPass post_;
    UiRenderer ui_;
    const Camera* taggedCamera_ = nullptr;
    const Camera* anyCamera_ = nullptr;
    bool settingsFound_ = false;
    // The frame prepared: its screen, the camera it is seen through (none: the sky alone).
    int width_ = 0;
    int height_ = 0;
    const Camera* camera_ = nullptr;
    glm::vec3 cameraPosition_{0.f};
    glm::mat4 view_{1.f};
    float aspect_ = 1.f;
    double gameTime_ = 0.0;
    // What the frame prepared and the one drawn last send to GL (instances, particles, lights,
    // quads, textures, the camera and the screen), hashed: two frames with the same hash draw the
    // same picture. Kept as a hash, a frame costs no copy of its lists.
    std::uint64_t prepared_ = 0;
    std::uint64_t drawn_ = 0;
    bool hasDrawn_ = false;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/gl/WorldRenderer.h"

namespace engine {

class Camera;
class Engine;
class SceneObject;

// Draws the running engine's scene into the current GL context's framebuffer: the world through
// the main camera, then the UI on top. It reads the scene and changes nothing in it, so a game
// plays the same with a renderer or without one. The window loop calls draw() once a displayed
// frame, after the frame's fixed steps; screenshots read the pixels back.
class Renderer {
public:
    // Needs a current OpenGL 3.3 core context; false, with the reason, when the context lacks
    // a call, a shader fails or the font cannot be opened.
    bool initialise(gl::ProcLoader loader, std::string& error);

    void draw(const Engine& engine, int width, int height);
    // The framebuffer's pixels as RGBA rows from the top, into `pixels`.
    void readPixels(int width, int height, std::vector<std::uint8_t>& pixels) const;
    // Waits until the GPU is done with the frame: what a frame time measures.
    void finish() const;

private:
    void gather(const SceneObject& object, const glm::mat4& parent, double now);
    void noteCamera(const Camera& camera);

    WorldRenderer world_;
    UiRenderer ui_;
    const Camera* taggedCamera_ = nullptr;
    const Camera* anyCamera_ = nullptr;
    bool settingsFound_ = false;
};

}  // namespace engine

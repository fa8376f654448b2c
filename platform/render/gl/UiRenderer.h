#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Color.h"
#include "platform/core/Hash.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/SpriteTextures.h"
#include "platform/render/gl/TextTextures.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class Canvas;
class Image;
class SceneObject;
class Text;
struct Sprite;

// The UI part of a frame: the canvases in their drawing order (sortingOrder, then scene order;
// within one, scene order, children above their parent), each image a rectangle of its sprite
// or colour cut to its fill amount, each text centred in its rectangle. Quads go into one
// buffer, and one draw call covers each run of quads on the same texture.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool initialise(std::string& error);
    void beginFrame();
    void addCanvas(const Canvas& canvas);
    // Sorts the canvases gathered and lays out their quads, making the textures of new texts.
    void build();
    // Everything built that decides the picture, into the frame's hash.
    void describe(Hash& frame) const;
    // Draws the quads built on a screen of `size` pixels.
    void draw(glm::vec2 size);

private:
    struct Run {
        GLuint texture;
        int firstVertex;
        int vertexCount;
    };

    void addTree(const SceneObject& object, float scale);
    void addImage(const Image& image, const ScreenRect& rect, float scale);
    void addSliced(GLuint texture, const Sprite& sprite, const ScreenRect& rect, float scale,
                   const Color& color);
    void addText(const Text& text, const ScreenRect& rect, float scale);
    void addQuad(GLuint texture, const ScreenRect& rect, glm::vec2 uvMin, glm::vec2 uvMax,
                 const Color& color);

    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    SpriteTextures sprites_;
    TextTextures texts_;
    std::vector<const Canvas*> canvases_;
    std::vector<float> vertices_;
    std::vector<Run> runs_;
};

}  // namespace engine

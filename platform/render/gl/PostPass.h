#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/core/Hash.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"

namespace engine {

class RenderSettings;

// The world is drawn into a picture of its own, and this pass puts that picture on the screen
// through the film's look: its highlights rolled off (so the lantern's glare stays a glow), the
// chapter's colour grade, darkened corners, grain that moves with the game's time, and the fade
// into the dark that ends a life. The controls are drawn after it, untouched.
class PostPass {
public:
    PostPass() = default;
    ~PostPass();
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    bool initialise(std::string& error);

    void beginFrame();
    void setSettings(const RenderSettings& settings);
    void describe(Hash& frame) const;

    // Makes the world's picture, `width` x `height`, the target of what is drawn next. It may be
    // smaller than the screen: finish() stretches it over the screen, filtered.
    void beginWorld(int width, int height);
    // Draws the world's picture over the whole `screenWidth` x `screenHeight` framebuffer that
    // was the target before beginWorld(), at `gameTime` (the grain's moment), with the grain or,
    // on a low quality, without it.
    void finish(int screenWidth, int screenHeight, double gameTime, bool grain);

private:
    struct Look {
        Color gain;
        Color lift;
        float saturation;
        float exposure;
        float vignette;
        float grain;
        float fade;
    };
    static Look defaults();
    void resize(int width, int height);
    void release();

    GlProgram program_;
    GLuint emptyArray_ = 0;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    GLint target_ = 0;
    Look look_ = defaults();
};

}  // namespace engine

#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"

namespace engine {

// The depth of the world as one spot light sees it (the held lantern), which the lit pass
// compares each point with to know whether that light reaches it. Drawn with the world's own
// batches: their shapes and instances, through a program that keeps only the depth.
class ShadowMap {
public:
    // The texture unit the lit pass finds the map on, past those the surfaces take.
    static constexpr int kTextureUnit = 7;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool initialise(std::string& error);

    // What a spot at `position` shining along `direction` in a cone of `coneDegrees` out to
    // `range` sees, as clip space.
    static glm::mat4 viewProjection(const glm::vec3& position, const glm::vec3& direction,
                                    float coneDegrees, float range);

    // Makes the map, `size` pixels square, the target, and its depth program the one in use with
    // `lightViewProjection`; the caller draws the batches, then end() restores `viewport`.
    void begin(int size, const glm::mat4& lightViewProjection);
    void end(int viewportWidth, int viewportHeight) const;
    // Binds the map to kTextureUnit for the lit pass to sample.
    void bind() const;

private:
    void resize(int size);

    GlProgram program_;
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
    int size_ = 0;
    GLint target_ = 0;  // the framebuffer drawn into before the map
};

}  // namespace engine

#include "platform/render/gl/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// What glows (a flame, the lantern's glass, a zombie's eyes) casts no shadow: the lantern's own
// glass sits round its light. Such an instance is sent outside the clip volume.
const char* kDepthVertex = R"(layout(location = 0) in vec3 position;
layout(location = 2) in mat4 model;
layout(location = 7) in float emissive;
uniform mat4 lightViewProjection;
void main() {
    gl_Position = emissive > 0.5 ? vec4(2.0, 2.0, 2.0, 1.0)
                                 : lightViewProjection * model * vec4(position, 1.0);
}
)";

const char* kDepthFragment = R"(void main() {
}
)";

// Nearer than this the lantern's own frame and the hand holding it would shadow everything.
constexpr float kNear = 0.3f;

}  // namespace

ShadowMap::~ShadowMap() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    if (depth_) gl::DeleteTextures(1, &depth_);
}

bool ShadowMap::initialise(std::string& error) {
    if (!program_.build(kDepthVertex, kDepthFragment, error)) return false;
    // A map from the start, so the lit pass's shadow sampler always has a depth texture to refer
    // to, shadows drawn or not.
    GLint target = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    resize(1);
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    return true;
}

glm::mat4 ShadowMap::viewProjection(const glm::vec3& position, const glm::vec3& direction,
                                    float coneDegrees, float range) {
    const glm::vec3 up =
        std::abs(direction.y) > 0.99f ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 1.f, 0.f);
    const float fieldOfView = glm::radians(std::clamp(coneDegrees, 1.f, 150.f));
    return glm::perspective(fieldOfView, 1.f, kNear, std::max(range, kNear * 2.f)) *
           glm::lookAt(position, position + direction, up);
}

void ShadowMap::resize(int size) {
    if (!framebuffer_) gl::GenFramebuffers(1, &framebuffer_);
    if (!depth_) gl::GenTextures(1, &depth_);
    gl::BindTexture(GL_TEXTURE_2D, depth_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    // Compared as it is read, and the four nearest comparisons blended: soft edges for one read.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    size_ = size;
}

void ShadowMap::begin(int size, const glm::mat4& lightViewProjection) {
    GLint target = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (size != size_) resize(size);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    target_ = target;
    gl::Viewport(0, 0, size, size);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    // Pushed back by the slope, so a lit surface does not shadow itself in stripes.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(2.f, 4.f);
    program_.use();
    gl::UniformMatrix4fv(program_.uniform("lightViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(lightViewProjection));
}

void ShadowMap::end(int viewportWidth, int viewportHeight) const {
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    gl::Viewport(0, 0, viewportWidth, viewportHeight);
}

void ShadowMap::bind() const {
    gl::ActiveTexture(GL_TEXTURE0 + kTextureUnit);
    gl::BindTexture(GL_TEXTURE_2D, depth_);
    gl::ActiveTexture(GL_TEXTURE0);
}

}  // namespace engine

/*
 * Draws the world into an offscreen colour and depth texture, then runs one full-screen shader
 * over the colour to fill the framebuffer that was bound before. The look is plain data:
 * beginFrame() puts back the defaults, setSettings() may replace them, and describe() hashes them
 * so Renderer can tell whether the frame changed. When the frame is drawn, beginWorld() saves the
 * bound framebuffer and finish() binds it again, so the two go in pairs, with the world's drawing
 * between them. Both need initialise() to have succeeded in the current GL context.
 */
#include "platform/render/gl/PostPass.h"

#include <cmath>

#include "platform/render/RenderSettings.h"

namespace engine {
namespace {

// One triangle larger than the screen, from the vertex's number alone: no buffer to bind.
const char* kPostVertex = R"(out vec2 screenUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    screenUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The roll-off gives 0.6 + 0.4 / (1 + 0.4 / 0.4) = 0.8 for an input of 1.0 and nears 1.0 however
// bright the input. For the vignette, `corner` is 0 in the middle, 1 at the middle of an edge and
// 2 in a corner. The grain is added after the darkening, so it needs its own factor of 1 - fade:
// at a fade of 1 both terms are zero and the screen is black.
const char* kPostFragment = R"(in vec2 screenUv;
uniform sampler2D world;
uniform vec3 gradeGain;
uniform vec3 gradeLift;
uniform float saturation;
uniform float exposure;
uniform float vignette;
uniform float grain;
uniform int grainSeed;
uniform float fade;
out vec4 fragment;
// The picture's colours up to the knee as they were lit; above it they bend toward white
// instead of clipping, so a lamp's pool keeps its shape. A division, not an exponential: the
// pass runs on every pixel.
vec3 rollOff(vec3 c) {
    const float knee = 0.6;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + over / (1.0 + over / (1.0 - knee));
}
// A number from 0 to 1 for each pixel and moment, the same on every run.
float grainAt(uvec2 pixel, uint seed) {
    uint h = pixel.x * 1973u + pixel.y * 9277u + seed * 26699u;
    h = (h ^ (h >> 13u)) * 1540483477u;
    h ^= h >> 15u;
    return float(h & 65535u) / 65535.0;
}
void main() {
    vec3 c = rollOff(texture(world, screenUv).rgb * exposure);
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, saturation * (1.0 - 0.7 * fade));
    // The grade is the night's colour: it tints the dark and the middle, and the warm lights
    // (the lantern, a lamp's pool) keep their own.
    c = c * mix(gradeGain, vec3(1.0), smoothstep(0.15, 0.7, luma)) + gradeLift * (1.0 - c);
    vec2 fromMiddle = screenUv * 2.0 - 1.0;
    float corner = dot(fromMiddle, fromMiddle);
    c *= 1.0 - min(vignette + fade, 1.0) * smoothstep(0.3, 2.1, corner);
    c *= 1.0 - fade;
    c += (grainAt(uvec2(gl_FragCoord.xy), uint(grainSeed)) - 0.5) * grain * (1.0 - fade);
    fragment = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// The grain changes 24 times a second, as film's did, whatever the frame rate.
constexpr double kGrainRate = 24.0;

// A uniform is set on the program in use, so `program` must be current before this is called.
void setColour(const GlProgram& program, const char* name, const Color& colour) {
    const float rgb[] = {colour.r, colour.g, colour.b};
    gl::Uniform3fv(program.uniform(name), 1, rgb);
}

}  // namespace

PostPass::~PostPass() {
    // Frees what depends on the picture's size; the vertex array does not, and lives from
    // initialise() until here.
    release();
    if (emptyArray_) gl::DeleteVertexArrays(1, &emptyArray_);
}

bool PostPass::initialise(std::string& error) {
    if (!program_.build(kPostVertex, kPostFragment, error)) return false;
    // A core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes.
    gl::GenVertexArrays(1, &emptyArray_);
    return true;
}

PostPass::Look PostPass::defaults() {
    static const RenderSettings settings;
    // Filled by position, here and in setSettings(): the order must stay that of Look's fields, as
    // two swapped floats would still compile.
    return {settings.gradeGain, settings.gradeLift, settings.saturation, settings.exposure,
            settings.vignette,  settings.grain,     settings.fade};
}

void PostPass::beginFrame() {
    // Without this, a scene that has no settings would keep the look of the frame before.
    look_ = defaults();
}

void PostPass::setSettings(const RenderSettings& settings) {
    look_ = {settings.gradeGain, settings.gradeLift, settings.saturation, settings.exposure,
             settings.vignette,  settings.grain,     settings.fade};
}

// A field of Look missing here could change without the frame being redrawn. The game's time is
// not added, so a new grain pattern alone does not alter this part of the hash.
void PostPass::describe(Hash& frame) const {
    frame.add(look_.gain);
    frame.add(look_.lift);
    for (const float value :
         {look_.saturation, look_.exposure, look_.vignette, look_.grain, look_.fade})
        frame.add(value);
}

void PostPass::release() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    const GLuint textures[] = {colour_, depth_};
    // Both textures are made together in resize(), so the colour's name answers for the two. The
    // names and sizes are then zeroed, which makes a second call harmless and the next
    // beginWorld() build the picture anew.
    if (colour_) gl::DeleteTextures(2, textures);
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

// Half floats keep the light above white for the roll-off; a context that cannot draw into
// them (a WebGL 2 without the extension) gets bytes, whose highlights clip as before.
void PostPass::resize(int width, int height) {
    release();
    gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLuint textures[2];
    gl::GenTextures(2, textures);
    colour_ = textures[0];
    depth_ = textures[1];
    gl::BindTexture(GL_TEXTURE_2D, depth_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    gl::BindTexture(GL_TEXTURE_2D, colour_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Clamped, so that blending at the screen's border does not bring in texels from the opposite
    // side.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // New storage for the same texture name, so colour_ stays valid and only the format
        // changes.
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    }
    gl::BindTexture(GL_TEXTURE_2D, 0);
    width_ = width;
    height_ = height;
}

void PostPass::beginWorld(int width, int height) {
    // Read before resize(), which leaves its own framebuffer bound: saved later, target_ could
    // name the world's picture, and finish() would draw that into itself.
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &target_);
    if (width != width_ || height != height_) resize(width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void PostPass::finish(int screenWidth, int screenHeight, double gameTime, bool grain) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    gl::Viewport(0, 0, screenWidth, screenHeight);
    program_.use();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, colour_);
    // A picture of the screen's own size is read pixel for pixel; a smaller one blends its four
    // nearest (half floats filter in GLES 3.0 and WebGL 2 as bytes do).
    const GLint filter = screenWidth == width_ && screenHeight == height_ ? GL_NEAREST : GL_LINEAR;
    // At Renderer's low scale of 0.7, a 1280 x 720 screen has a picture of 896 x 504, so the sizes
    // differ and the filter is linear.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // A sampler takes the number of a texture unit, not a texture's name: 0 for the GL_TEXTURE0
    // made active above.
    gl::Uniform1i(program_.uniform("world"), 0);
    setColour(program_, "gradeGain", look_.gain);
    setColour(program_, "gradeLift", look_.lift);
    gl::Uniform1f(program_.uniform("saturation"), look_.saturation);
    gl::Uniform1f(program_.uniform("exposure"), look_.exposure);
    gl::Uniform1f(program_.uniform("vignette"), look_.vignette);
    gl::Uniform1f(program_.uniform("grain"), grain ? look_.grain : 0.f);
    // Times 10.00 and 10.03 both give seed 240, and 10.05 gives 241. The remainder by 1048576
    // keeps the seed within a GLint however long the game runs; the patterns start over after
    // about twelve hours.
    gl::Uniform1i(program_.uniform("grainSeed"),
                  static_cast<GLint>(std::fmod(std::floor(gameTime * kGrainRate), 1 << 20)));
    gl::Uniform1f(program_.uniform("fade"), look_.fade);
    gl::BindVertexArray(emptyArray_);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3); what clipping leaves is exactly
    // the screen, with screenUv from 0 to 1.
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine

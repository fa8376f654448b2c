#pragma once

#include <string>

#include "platform/render/gl/GlApi.h"

namespace engine {

// A linked vertex and fragment shader pair, and its uniforms by name.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false, with the driver's complaint and which shader in `error`. The
    // sources are the shaders' bodies alone, in what GLSL 3.30 core and GLSL ES 3.00 share: the
    // context's dialect gives each its version line and precisions.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const { gl::UseProgram(program_); }
    // -1 for a uniform the shader does not use; setting it is then a no-op, as in GL itself.
    GLint uniform(const char* name) const { return gl::GetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace engine

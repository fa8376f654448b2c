/*
 * Defines a pointer for each call in GRAVELIGHT_GL_FUNCTIONS and fills it from the context's
 * loader. The pointers are null until load has run, so it comes before any other GL work. They and
 * the dialect are globals, shared by the whole process and replaced by another load.
 */
#include "platform/render/gl/GlApi.h"

#include <cstdint>
#include <cstring>

namespace engine::gl {

#define GRAVELIGHT_GL_DEFINE(type, name) type name = nullptr;
GRAVELIGHT_GL_FUNCTIONS(GRAVELIGHT_GL_DEFINE)
#undef GRAVELIGHT_GL_DEFINE

namespace {

Dialect currentDialect = Dialect::Core330;

}  // namespace

bool load(ProcLoader loader, std::string& error) {
#define GRAVELIGHT_GL_LOAD(type, name)                 \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        error = "the OpenGL context has no gl" #name;  \
        return false;                                  \
    }
    GRAVELIGHT_GL_FUNCTIONS(GRAVELIGHT_GL_LOAD)
#undef GRAVELIGHT_GL_LOAD
    const auto* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    // GetString is itself one of the pointers, so this has to follow the fetching. A null version
    // counts as desktop core.
    currentDialect = dialectOf(version ? version : "");
    return true;
}

Dialect dialect() {
    return currentDialect;
}

Dialect dialectOf(const char* version) {
    // Compares the first nine characters only, so the version number after them plays no part.
    return std::strncmp(version, "OpenGL ES", 9) == 0 ? Dialect::Es300 : Dialect::Core330;
}

const char* shaderPreamble(Dialect dialect, GLenum stage) {
    if (dialect == Dialect::Core330) return "#version 330 core\n";
    // Positions and lighting need full floats; a phone's mediump would band the fog and jitter
    // a distant wall.
    if (stage == GL_VERTEX_SHADER) return "#version 300 es\nprecision highp float;\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision mediump sampler2D;\n";
}

void floatAttribute(GLuint index, int floats, int stride, int offset, bool perInstance) {
    EnableVertexAttribArray(index);
    // GL counts in bytes, four to a float: stride 12 and offset 6 become 48 and 24.
    VertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, stride * 4,
                        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset * 4)));
    // The 0 is written too, so an attribute once set per instance goes back to per vertex.
    VertexAttribDivisor(index, perInstance ? 1 : 0);
}

}  // namespace engine::gl

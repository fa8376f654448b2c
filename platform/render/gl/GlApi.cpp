#include "platform/render/gl/GlApi.h"

#include <cstdint>

namespace engine::gl {

#define GRAVELIGHT_GL_DEFINE(type, name) type name = nullptr;
GRAVELIGHT_GL_FUNCTIONS(GRAVELIGHT_GL_DEFINE)
#undef GRAVELIGHT_GL_DEFINE

bool load(ProcLoader loader, std::string& error) {
#define GRAVELIGHT_GL_LOAD(type, name)                 \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        error = "the OpenGL context has no gl" #name;  \
        return false;                                  \
    }
    GRAVELIGHT_GL_FUNCTIONS(GRAVELIGHT_GL_LOAD)
#undef GRAVELIGHT_GL_LOAD
    return true;
}

void floatAttribute(GLuint index, int floats, int stride, int offset, bool perInstance) {
    EnableVertexAttribArray(index);
    VertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, stride * 4,
                        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset * 4)));
    VertexAttribDivisor(index, perInstance ? 1 : 0);
}

}  // namespace engine::gl

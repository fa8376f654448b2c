#include "platform/render/gl/GlApi.h"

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

}  // namespace engine::gl

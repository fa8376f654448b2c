#include "platform/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("shape", &MeshRenderer::shape)
        .field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("texture", &MeshRenderer::texture)
        .field("normalMap", &MeshRenderer::normalMap)
        .field("tiling", &MeshRenderer::tiling);
}
REGISTER_BEHAVIOUR(MeshRenderer);

}  // namespace engine

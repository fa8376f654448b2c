/*
 * Lists the component's four fields under their text names and registers the type; no drawing
 * happens here.
 */
#include "platform/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("shape", &MeshRenderer::shape)
        .field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive);
}
REGISTER_BEHAVIOUR(MeshRenderer);

}  // namespace engine

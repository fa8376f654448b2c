/*
 * Gathers a frame's meshes, lights and particles and draws them with instanced calls. beginFrame()
 * empties the lists, the add calls and setSettings() fill them, and draw() makes the picture;
 * describe() hashes what was gathered. draw() chooses the point lights, fills the shadow map when
 * one of them casts, then clears the screen and draws the meshes before the particles. Both passes
 * share the instance buffers and counts in each batch's sent, so a pass must be drawn before the
 * next is prepared. lit_ has to be set and in use before the methods that write its uniforms.
 */
#include "platform/render/gl/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/PrimitiveMesh.h"

namespace engine {
namespace {

// The mat4 at location 2 takes 2 to 5, a column each, so the colour starts at 6; pointArray() must
// name the same places. An example of the texture's coordinates: on a wall scaled by 6 along x, a
// point at position.x = 0.5 lies at 3 metres, and on the face whose normal is -z the result is
// -(-1) * 3 = 3, which tiling then multiplies.
const char* kMeshVertex = R"(layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in vec4 color;
layout(location = 7) in float emissive;
layout(location = 8) in vec2 uv;
layout(location = 9) in vec4 vertexColor;
layout(location = 10) in float tiling;
uniform mat4 viewProjection;
// How the batch's shape lays its texture: 0 by the mesh's own coordinates, 1 on flat faces,
// 2 around a round side with flat caps.
uniform int surfaceMapping;
// Where the point lies in the shadowing light's view, for the lit pass's shadow read: worked out
// here, once a vertex, instead of in every pixel.
uniform mat4 shadowViewProjection;
out vec4 shadowCoord;
out vec2 surfaceUv;
out vec3 worldPosition;
out vec3 worldNormal;
out vec4 surfaceColor;
out float surfaceEmissive;
// Where on its texture a point of the surface is, in metres of the object as scaled, so a long
// wall's stones are the size of a short one's. A flat face takes the two axes it lies along: on a
// wall the vertical one upward, on a floor the longer one (a road's line runs along the road
// whichever way it lies); a round side its way around and its height. Seen from outside (a
// floor from above) the picture reads as drawn, its right the viewer's right: the world is
// left-handed.
vec2 surfaceCoordinates() {
    vec3 size = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
    vec3 metres = position * size;
    vec3 facing = abs(normal);
    if (surfaceMapping == 0) return uv;
    if (surfaceMapping == 2 && facing.y < 0.5)
        return vec2(uv.x * 3.14159265 * 0.5 * (size.x + size.z), metres.y);
    if (facing.y >= facing.x && facing.y >= facing.z)
        return size.x > size.z ? vec2(-metres.z, metres.x) : vec2(metres.x, metres.z);
    if (facing.x >= facing.z) return vec2(sign(normal.x) * metres.z, metres.y);
    return vec2(-sign(normal.z) * metres.x, metres.y);
}
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = normalize(mat3(model) * normal);
    surfaceColor = color * vertexColor;
    surfaceEmissive = emissive;
    surfaceUv = surfaceCoordinates() * tiling;
    shadowCoord = shadowViewProjection * world;
    gl_Position = viewProjection * world;
}
)";

// Compiled in three forms: as it stands, with FLAT_SURFACES and with SHADOWS defined ahead of it.
// The light arrays' length here must be no less than the number of lights draw() may choose, as
// the loop runs to pointLightCount. A light falls off by the square of what is left of its range:
// at 5 metres of 10 it gives (1 - 0.5)^2 = 0.25 before the angle counts. A point light's cone of
// -2 gives at least (-1 + 2) / 0.9 in coneOf, clamped to 1, so it shines in every direction.
const char* kMeshFragment = R"(const int kMaxPointLights = 8;
in vec2 surfaceUv;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 surfaceColor;
in float surfaceEmissive;
uniform vec3 cameraPosition;
uniform vec3 ambientColor;
uniform vec3 fogColor;
uniform float fogDensity;
uniform vec3 moonDirection;
uniform vec3 moonColor;
uniform vec3 rimColor;
uniform int pointLightCount;
uniform vec3 lightPositions[kMaxPointLights];
uniform vec3 lightColors[kMaxPointLights];
uniform float lightRanges[kMaxPointLights];
uniform sampler2D surfaceTexture;
uniform sampler2D reliefTexture;
uniform bool hasTexture;
uniform bool hasRelief;
// A spot's forward direction, where its cone's edge begins (the cosine of half the cone) and how
// quickly the light rises past it; a point light's edge lies beyond every direction.
uniform vec3 lightDirections[kMaxPointLights];
uniform float lightCones[kMaxPointLights];
uniform float lightConeRises[kMaxPointLights];
// The light that casts shadows, by its place in the lists above (-1: none), and its map.
uniform int shadowLight;
in vec4 shadowCoord;
#ifdef SHADOWS
uniform highp sampler2DShadow shadowMap;
#endif
out vec4 fragment;
// The scene's colours and lights are written as the screen shows them; the texture is sampled
// as light (an sRGB texture). Surfaces are lit in light, taken as the square of a shown value
// (near the screen's own curve, and a square root to undo rather than a power per pixel), and
// shown again: a surface without a texture looks as it always did.
vec3 lightOf(vec3 shown) {
    return shown * shown;
}
vec3 shownOf(vec3 light) {
    return sqrt(light);
}
// The normal map's normal on the surface, along a frame of the directions in which its texture
// coordinates run across the pixel, so no shape needs tangents of its own.
vec3 reliefNormal(vec3 normal) {
    vec3 across = dFdx(worldPosition);
    vec3 down = dFdy(worldPosition);
    vec2 uvAcross = dFdx(surfaceUv);
    vec2 uvDown = dFdy(surfaceUv);
    vec3 downSide = cross(down, normal);
    vec3 acrossSide = cross(normal, across);
    vec3 tangent = downSide * uvAcross.x + acrossSide * uvDown.x;
    vec3 bitangent = downSide * uvAcross.y + acrossSide * uvDown.y;
    float frame = max(dot(tangent, tangent), dot(bitangent, bitangent));
    if (frame <= 0.0) return normal;
    vec3 bent = texture(reliefTexture, surfaceUv).xyz * 2.0 - 1.0;
    // The screen's axes turn the other way round the normal in a left-handed world.
    float handed = dot(cross(across, down), normal) < 0.0 ? -1.0 : 1.0;
    float scale = inversesqrt(frame) * handed;
    return normalize(mat3(tangent * scale, bitangent * scale, normal) * bent);
}
// How much of a spot's light reaches a point `fromLight` (a unit vector) away from it: all of it
// well inside the cone, none outside, a soft band at its edge. Without a branch, which a software
// rasteriser runs both sides of.
float coneOf(int i, vec3 fromLight) {
    return clamp((dot(fromLight, lightDirections[i]) - lightCones[i]) * lightConeRises[i], 0.0,
                 1.0);
}
#ifdef SHADOWS
// 1 where the shadowing light sees the point, 0 where something stands between them.
float litByShadowLight(vec4 clip) {
    if (clip.w <= 0.0) return 1.0;
    vec3 map = clip.xyz / clip.w * 0.5 + 0.5;
    if (map.x < 0.0 || map.x > 1.0 || map.y < 0.0 || map.y > 1.0 || map.z > 1.0) return 1.0;
    return texture(shadowMap, map);
}
#endif
void main() {
    // Two-sided: a plane or a quad seen from behind is lit on the side the camera sees.
    vec3 normal = normalize(worldNormal);
    vec3 toCamera = cameraPosition - worldPosition;
    if (dot(normal, toCamera) < 0.0) normal = -normal;
#ifndef FLAT_SURFACES
    if (hasRelief) normal = reliefNormal(normal);
#endif
    // The plain colour's batches sample nothing: a software renderer pays for every fetch.
    vec3 texel = hasTexture ? texture(surfaceTexture, surfaceUv).rgb : vec3(1.0);
    vec3 albedo = lightOf(surfaceColor.rgb) * texel;
    vec3 light = ambientColor + moonColor * max(dot(normal, -moonDirection), 0.0);
    // Read once, outside the loop: the software rasterisers pay for a read in a loop each time.
#ifdef SHADOWS
    float shadowed = litByShadowLight(shadowCoord);
#else
    float shadowed = 1.0;
#endif
    for (int i = 0; i < pointLightCount; ++i) {
        vec3 toLight = lightPositions[i] - worldPosition;
        float distance = length(toLight);
        vec3 direction = toLight / distance;
        float falloff = clamp(1.0 - distance / lightRanges[i], 0.0, 1.0);
        float reach = falloff * falloff * max(dot(normal, direction), 0.0) * coneOf(i, -direction);
        light += lightColors[i] * (i == shadowLight ? reach * shadowed : reach);
    }
    // The moon's edge on upright shapes seen side-on: a figure's outline against the dark.
    float edge = 1.0 - abs(dot(normal, toCamera)) * inversesqrt(dot(toCamera, toCamera));
    vec3 rim = rimColor * (edge * edge) * (1.0 - abs(normal.y));
    vec3 lit = shownOf(mix(albedo * lightOf(light), albedo, surfaceEmissive)) +
               rim * (1.0 - surfaceEmissive);
    float depth = length(worldPosition - cameraPosition) * fogDensity;
    float visible = exp(-depth * depth);
    fragment = vec4(mix(fogColor, lit, visible), surfaceColor.a);
}
)";

// Builds each quad from the camera's own axes, so it faces the viewer wherever the camera turns.
// Corners run from -0.5 to 0.5, which makes the size a full width; offset doubles them to run from
// -1 to 1.
const char* kParticleVertex = R"(layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 centreAndSize;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
uniform vec3 cameraRight;
uniform vec3 cameraUp;
out vec2 offset;
out vec4 particleColor;
void main() {
    vec3 world = centreAndSize.xyz + (cameraRight * corner.x + cameraUp * corner.y) * centreAndSize.w;
    offset = corner * 2.0;
    particleColor = color;
    gl_Position = viewProjection * vec4(world, 1.0);
}
)";

// Fades by one less the squared distance from the centre: 1 in the middle, 0.75 halfway out and 0
// from the inscribed circle on, so the quad's corners do not show.
const char* kParticleFragment = R"(in vec2 offset;
in vec4 particleColor;
out vec4 fragment;
void main() {
    float glow = clamp(1.0 - dot(offset, offset), 0.0, 1.0);
    fragment = vec4(particleColor.rgb, particleColor.a * glow);
}
)";

glm::vec3 rgb(const Color& color) {
    return {color.r, color.g, color.b};
}

// The same pseudo-random number for the same particle every frame, so particles need no state.
float particleNoise(std::uint32_t seed) {
    // Shifts and multiplications spread each bit of the seed over the others, so that neighbouring
    // seeds, which is what one particle uses, give unrelated numbers.
    seed ^= seed >> 16;
    seed *= 0x7feb352dU;
    seed ^= seed >> 15;
    seed *= 0x846ca68bU;
    seed ^= seed >> 16;
    // The low 24 bits are as many as a float holds exactly; 0 becomes -1 and 0xffffff becomes 1.
    return static_cast<float>(seed & 0xffffffU) / static_cast<float>(0xffffffU) * 2.f - 1.f;
}

// Replaces the buffer's whole contents and leaves it bound to GL_ARRAY_BUFFER, which
// buildParticleQuad() relies on when it sets the corners' attribute next.
void upload(GLuint buffer, const std::vector<float>& data) {
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STREAM_DRAW);
}

// How each shape lays a texture (surfaceMapping in the vertex shader): a sphere by its own
// coordinates, a cylinder around its side, the flat shapes along their faces.
// The flat shapes are seen from either side (a plane, a quad); a solid shape or a closed model
// from outside only.
bool showsBothSides(PrimitiveShape shape, const Model* model) {
    // The model is asked first: a model's batch still carries a shape, but only as the renderer
    // happened to have it.
    if (model) return model->doubleSided;
    return shape == PrimitiveShape::Plane || shape == PrimitiveShape::Quad;
}

int surfaceMappingOf(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Sphere:
            return 0;
        case PrimitiveShape::Cylinder:
            return 2;
        case PrimitiveShape::Cube:
        case PrimitiveShape::Plane:
        case PrimitiveShape::Quad:
            return 1;
    }
    // For a value outside the enumeration, which the language allows; the switch has no default,
    // so compilers can warn of a new shape left out.
    return 1;
}

}  // namespace

WorldRenderer::~WorldRenderer() {
    if (!particleArray_) return;  // never initialised: no GL to release
    const auto release = [](const Geometry& geometry) {
        const GLuint buffers[] = {geometry.vertexBuffer, geometry.indexBuffer};
        gl::DeleteBuffers(2, buffers);
    };
    for (const Geometry& geometry : shapes_)
        release(geometry);
    for (const auto& [name, model] : models_) {
        // An entry gets its buffers at its first upload, so one without an upload has none to
        // release.
        if (model.uploaded) release(model.geometry);
    }
    for (const MeshBatch& batch : batches_) {
        for (const SentInstances& sent : batch.sent) {
            // pointArray() makes the array and its buffer together, the first time that half of
            // the batch has an instance to send.
            if (!sent.vertexArray) continue;
            gl::DeleteBuffers(1, &sent.instanceBuffer);
            gl::DeleteVertexArrays(1, &sent.vertexArray);
        }
    }
    const GLuint buffers[] = {particleQuad_, particleBuffer_};
    gl::DeleteBuffers(2, buffers);
    gl::DeleteVertexArrays(1, &particleArray_);
}

namespace {

// The surfaces' samplers on their texture units, for a mesh program just built.
void bindSurfaceUnits(const GlProgram& program) {
    // GL sets a sampler on the program in use and the program keeps it, so once after building is
    // enough.
    program.use();
    gl::Uniform1i(program.uniform("surfaceTexture"), 0);
    gl::Uniform1i(program.uniform("reliefTexture"), 1);
}

}  // namespace

bool WorldRenderer::initialise(std::string& error) {
    // The low quality's frame leaves the normal maps' fetch and derivatives out of a program of
    // its own: the software rasterisers run every branch, so it would pay for them in every pixel.
    const std::string flatFragment = std::string("#define FLAT_SURFACES\n") + kMeshFragment;
    // Nothing else here reports failure, and this comes before the first buffer, so a failed start
    // leaves particleArray_ at 0 and the destructor has nothing to release.
    if (!meshProgram_.build(kMeshVertex, kMeshFragment, error) ||
        !flatMeshProgram_.build(kMeshVertex, flatFragment.c_str(), error) ||
        !particleProgram_.build(kParticleVertex, kParticleFragment, error))
        return false;
    bindSurfaceUnits(meshProgram_);
    bindSurfaceUnits(flatMeshProgram_);
    surfaces_.initialise();
    // Room for a busy scene from the start, so no frame grows the lists: the plain batch of
    // each shape first.
    batches_.reserve(kReservedBatches);
    // shapes_ is indexed by the shape's own number, here and in prepareBatch(), so the enumeration
    // must run from 0 to kShapeCount - 1 without gaps.
    for (int shape = 0; shape < kShapeCount; ++shape) {
        shapes_[static_cast<std::size_t>(shape)] = buildShape(static_cast<PrimitiveShape>(shape));
        batches_.push_back({static_cast<PrimitiveShape>(shape), nullptr, nullptr, nullptr, {}});
        batches_.back().instances.reserve(kReservedMeshes * kInstanceFloats);
    }
    buildParticleQuad();
    particles_.reserve(kMaxParticles * kParticleFloats);
    shadedParticles_.reserve(kMaxParticles * kParticleFloats);
    pointLights_.reserve(kReservedLights);
    for (std::vector<float>& sent : sentInstances_)
        sent.reserve(kReservedMeshes * kInstanceFloats);
    return true;
}

WorldRenderer::Geometry WorldRenderer::buildShape(PrimitiveShape shape) {
    const PrimitiveMesh mesh = PrimitiveMesh::build(shape);
    Geometry geometry;
    gl::GenBuffers(1, &geometry.vertexBuffer);
    upload(geometry.vertexBuffer, mesh.vertices);
    gl::GenBuffers(1, &geometry.indexBuffer);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    geometry.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // Shapes index with 16 bits and models with 32; the type travels with the geometry, and the
    // draw call must use the one its buffer was filled with.
    geometry.indexType = GL_UNSIGNED_SHORT;
    const BoundingBox box = BoundingBox::of(mesh.vertices, PrimitiveMesh::kVertexFloats);
    // The sphere around the shape's box, in its own space; each instance's matrix is applied to it
    // when the view is tested.
    geometry.bounds = BoundingSphere::around(box.min, box.max);
    return geometry;
}

// A model's triangles in GL, sent the first time a frame shows it by that name, and again when
// the model by that name is another (loaded anew).
const WorldRenderer::Geometry& WorldRenderer::geometryOf(const Model& model) {
    // A name not met before gets an empty entry here. prepareBatch() keeps the address of the
    // geometry returned, so an entry must stay where it is while others are added.
    ModelGeometry& found = models_[model.name];
    if (found.uploaded == &model) return found.geometry;
    Geometry& geometry = found.geometry;
    // A model loaded anew refills the buffers it already has. Their GL names stay the same, so
    // vertex arrays that read them stay right without being set again.
    if (!found.uploaded) {
        gl::GenBuffers(1, &geometry.vertexBuffer);
        gl::GenBuffers(1, &geometry.indexBuffer);
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, geometry.vertexBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.vertices.size() * sizeof(float)),
                   model.vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(model.indices.size() * sizeof(std::uint32_t)),
                   model.indices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    geometry.indexCount = static_cast<GLsizei>(model.indices.size());
    geometry.indexType = GL_UNSIGNED_INT;
    geometry.bounds = BoundingSphere::around(model.boundsMin, model.boundsMax);
    found.uploaded = &model;
    return geometry;
}

void WorldRenderer::buildParticleQuad() {
    // Two triangles of a unit square about the origin, drawn as six plain vertices, which is the
    // count drawParticleList() passes.
    const std::vector<float> corners = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                                        -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    gl::GenVertexArrays(1, &particleArray_);
    gl::BindVertexArray(particleArray_);
    gl::GenBuffers(1, &particleQuad_);
    upload(particleQuad_, corners);
    gl::floatAttribute(0, 2, 2, 0, false);
    gl::GenBuffers(1, &particleBuffer_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // The corners advance with each vertex, but a particle's eight floats, its centre, size and
    // colour, advance once per instance.
    gl::floatAttribute(1, 4, kParticleFloats, 0, true);
    gl::floatAttribute(2, 4, kParticleFloats, 4, true);
    gl::BindVertexArray(0);
}

void WorldRenderer::beginFrame() {
    // Batches are emptied but not removed, so their storage and vertex arrays serve the following
    // frames.
    for (MeshBatch& batch : batches_)
        batch.instances.clear();
    particles_.clear();
    shadedParticles_.clear();
    // A frame in which setSettings() is not called is drawn with these defaults, not with the
    // previous scene's air.
    atmosphere_ = nightDefaults();
    hasMoon_ = false;
    // With a black moon, the direction left from an earlier frame adds no light.
    moonColor_ = glm::vec3(0.f);
    pointLights_.clear();
}

WorldRenderer::Atmosphere WorldRenderer::nightDefaults() {
    static const RenderSettings defaults;
    return {defaults.skyColor, defaults.ambientColor, defaults.fogColor, defaults.fogDensity,
            defaults.rimColor};
}

void WorldRenderer::setSettings(const RenderSettings& settings) {
    atmosphere_ = {settings.skyColor, settings.ambientColor, settings.fogColor, settings.fogDensity,
                   settings.rimColor};
}

// Adds what was gathered for the frame. The camera's place, the view and the quality reach only
// draw(), so this hash by itself does not tell two views of one scene apart.
void WorldRenderer::describe(Hash& frame) const {
    // Only the batches this frame fills: an empty one draws nothing, and what it was made for
    // may be gone with an earlier scene.
    const auto nameOf = [](const auto* asset) {
        return asset ? std::string_view(asset->name) : std::string_view();
    };
    for (const MeshBatch& batch : batches_) {
        if (batch.instances.empty()) continue;
        // A model's batch enters as -1, as its shape has no part in what is drawn.
        frame.add(batch.model ? -1 : static_cast<int>(batch.shape));
        frame.add(nameOf(batch.model));
        frame.add(nameOf(batch.texture));
        frame.add(nameOf(batch.normalMap));
        frame.add(batch.instances);
    }
    frame.add(particles_);
    frame.add(shadedParticles_);
    // The count goes in ahead of the lights, which marks where their values end and the moon's
    // begin.
    frame.add(pointLights_.size());
    for (const PointLight& light : pointLights_) {
        frame.add(light.position);
        frame.add(light.color);
        frame.add(light.range);
        frame.add(light.direction);
        frame.add(light.cone);
        frame.add(light.shadows);
    }
    frame.add(hasMoon_);
    frame.add(moonDirection_);
    frame.add(moonColor_);
    for (const Color& color :
         {atmosphere_.sky, atmosphere_.ambient, atmosphere_.fog, atmosphere_.rim})
        frame.add(color);
    frame.add(atmosphere_.fogDensity);
}

// Finds the batch a renderer's instances belong to, or opens one. Two renderers share a draw when
// model or shape, texture and normal map agree; colour, glow and tiling may differ, as they travel
// with each instance.
std::vector<float>& WorldRenderer::instancesFor(const MeshRenderer& mesh) {
    for (MeshBatch& batch : batches_) {
        // The shape counts only where there is no model; otherwise one model could be split over
        // several batches by a shape that is not drawn.
        if (batch.model == mesh.mesh && (mesh.mesh || batch.shape == mesh.shape) &&
            batch.texture == mesh.texture && batch.normalMap == mesh.normalMap)
            return batch.instances;
    }
    // This may move the batches, so the reference handed out is good only until the next call;
    // addMesh() uses it at once.
    batches_.push_back({mesh.shape, mesh.mesh, mesh.texture, mesh.normalMap, {}});
    batches_.back().instances.reserve(
        (mesh.mesh ? kReservedModelInstances : kReservedTexturedMeshes) * kInstanceFloats);
    return batches_.back().instances;
}

void WorldRenderer::addMesh(const MeshRenderer& mesh, const glm::mat4& model) {
    std::vector<float>& instances = instancesFor(mesh);
    const float* matrix = glm::value_ptr(model);
    // glm keeps a matrix column by column, as the four column attributes read it. With the six
    // floats after it an instance has 22, and kInstanceFloats and the offsets in pointArray() must
    // follow any change to this order.
    instances.insert(instances.end(), matrix, matrix + 16);
    instances.insert(instances.end(), {mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a,
                                       mesh.emissive ? 1.f : 0.f, mesh.tiling});
}

void WorldRenderer::addLight(const Light& light, const glm::vec3& position,
                             const glm::vec3& forward, double now) {
    // Where a flame stands gives its waver's phase, so the candles of a row do not beat as one.
    const float seed = glm::dot(position, glm::vec3(0.13f, 0.07f, 0.11f));
    // Intensity and flicker are worked into the colour here, so the shaders and the hash need no
    // notion of either.
    const glm::vec3 color = rgb(light.color) * light.intensity * light.flickerAt(now, seed);
    if (light.kind == LightKind::Directional) {
        // One moon: a second directional light is ignored.
        if (hasMoon_) return;
        hasMoon_ = true;
        moonDirection_ = forward;
        moonColor_ = color;
        return;
    }
    // The shader divides a light's distance by its range, so a range of zero must not get in.
    if (light.range <= 0.f) return;
    const bool spot = light.kind == LightKind::Spot;
    // Keeps half the angle between 0.5 and 85 degrees. The cosine then stays above zero, and the
    // shadow map's view, made from the same angle, stays well under a half turn.
    const float coneDegrees = std::clamp(light.spotAngle, 1.f, 170.f);
    // A spot of 60 degrees has cos(30) = 0.866 as its edge. A point light takes -2, below any
    // cosine, so that no direction falls outside it.
    const float cone = spot ? std::cos(glm::radians(coneDegrees) * 0.5f) : -2.f;
    pointLights_.push_back(
        {position, color, light.range, forward, cone, coneDegrees, spot && light.shadows});
}

// A level lit by many lamps along its way: those whose reach comes nearest the camera light
// the view, wherever they stand in the scene.
// A light whose reach lies wholly behind the camera, or so deep in the fog that nothing it lights
// shows, is left out: every pixel of the frame loops over the lights chosen.
void WorldRenderer::choosePointLights(const glm::vec3& cameraPosition, const glm::mat4& view,
                                      int most) {
    // The distance from the camera to the nearest point the light reaches, negative when the
    // camera stands within it. A lamp 12 metres off with a range of 10 gives 2 and comes before
    // one 30 metres off with a range of 25, which gives 5.
    const auto reachFromCamera = [&](const PointLight& light) {
        return glm::length(light.position - cameraPosition) - light.range;
    };
    const float density = atmosphere_.fogDensity;
    const auto mayShow = [&](const PointLight& light) {
        // GL's view looks along -z: a reach wholly at positive z is behind the camera.
        const float depth = (view * glm::vec4(light.position, 1.f)).z;
        // A light 8 metres behind the camera fails this test with a range of 5, as 8 - 5 > 0, but
        // passes with a range of 10, which reaches in front.
        if (depth - light.range > 0.f) return false;
        // Distance times density is what the shader squares in its fog exponent, so one limit
        // serves whatever the density; without fog, distance hides nothing.
        return density <= 0.f || reachFromCamera(light) * density < kFogHides;
    };
    const auto shown = std::partition(pointLights_.begin(), pointLights_.end(), mayShow);
    const auto chosen = std::min(static_cast<std::size_t>(shown - pointLights_.begin()),
                                 static_cast<std::size_t>(most));
    std::partial_sort(pointLights_.begin(), pointLights_.begin() + static_cast<long>(chosen),
                      pointLights_.end(), [&](const PointLight& a, const PointLight& b) {
                          return reachFromCamera(a) < reachFromCamera(b);
                      });
    pointLightCount_ = static_cast<int>(chosen);
    // Cleared for each frame, so that a caster chosen earlier does not linger when none is chosen
    // now.
    shadowLight_ = -1;
    for (std::size_t i = 0; i < chosen; ++i) {
        const PointLight& light = pointLights_[i];
        lightPositions_[i] = light.position;
        lightColors_[i] = light.color;
        lightRanges_[i] = light.range;
        lightDirections_[i] = light.direction;
        // For a 60 degree spot the edge is 0.866 and the rise 1 / (0.134 * 0.3), about 24.9: light
        // starts at 30 degrees off the axis and is full from a cosine of 0.906, about 25 degrees.
        lightCones_[i] = light.cone;
        // The light rises from the cone's edge to full over the outer third of its angle.
        lightConeRises_[i] = 1.f / std::max((1.f - light.cone) * 0.3f, 1e-3f);
        // There is one map, so the first caster in the list takes it; the order by reach makes
        // that the nearest of those chosen. Other casters shine without shadows.
        if (light.shadows && shadowLight_ < 0) {
            shadowLight_ = static_cast<int>(i);
            shadowViewProjection_ = ShadowMap::viewProjection(light.position, light.direction,
                                                              light.coneDegrees, light.range);
        }
    }
}

// Works out each living particle afresh from the system's age and the particle's index: birth
// time, direction and speed follow from these, so nothing is carried between frames and a skipped
// frame changes nothing. `forward` is taken as a unit vector.
void WorldRenderer::addParticles(const ParticleSystem& system, const glm::vec3& position,
                                 const glm::vec3& forward, double now) {
    if (system.playCount() == 0 || system.particleLifetime <= 0.f) return;
    const double age = now - system.startedAt();
    // Once stopped, a system sends out nothing after its duration, but what it sent lives on. With
    // a duration of 2 and a lifetime of 1, age 2.5 still draws the last particles, and past 3
    // there is nothing left.
    const double streamEnd = system.isPlaying() ? age : std::min<double>(age, system.duration());
    if (age < 0.0 || age - streamEnd > system.particleLifetime) return;
    // A second direction that is never close to `forward`: crossed with a nearly parallel one, the
    // product would be almost zero and could not be normalised.
    const glm::vec3 side = std::abs(forward.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(forward, side));
    const glm::vec3 v = glm::cross(forward, u);
    // The streamed particles that may still live are numbers first to streamed. At 10 a second,
    // with a lifetime of 1 and an age of 2.55, these are ceil(15.5) = 16 to floor(25.5) = 25, so a
    // long-running system does not walk through all it ever sent.
    const int streamed = static_cast<int>(std::floor(streamEnd * std::max(system.rate, 0.f)));
    const int first = std::max(0, static_cast<int>(std::ceil((age - system.particleLifetime) *
                                                             std::max(system.rate, 0.f))));
    std::vector<float>& list = system.additive ? particles_ : shadedParticles_;
    auto emit = [&](int index, double born) {
        const double particleAge = age - born;
        // Rounding in the two bounds can let in a particle just unborn or just gone; this drops
        // it, and also a burst that has outlived its time.
        if (particleAge < 0.0 || particleAge >= system.particleLifetime) return;
        // Each particle uses three seeds in a row, so indices are spread by three to keep them
        // from sharing. The play count shifts them, so playing again scatters differently.
        const auto seed = static_cast<std::uint32_t>(index * 3 + system.playCount() * 7919);
        const glm::vec3 direction = glm::normalize(
            forward + (u * particleNoise(seed) + v * particleNoise(seed + 1)) * system.spread);
        // Noise from -1 to 1 gives between half and the whole of the system's speed.
        const float speed = system.speed * (0.75f + 0.25f * particleNoise(seed + 2));
        const auto t = static_cast<float>(particleAge);
        const glm::vec3 at =
            position + direction * speed * t - glm::vec3(0.f, 0.5f * system.gravity * t * t, 0.f);
        const float life = t / system.particleLifetime;
        // Size goes evenly from `size` to `size * growth` over the life, so a growth of 3 gives
        // twice the size halfway. The colour's alpha falls to zero over the same time, so
        // particles fade rather than vanish.
        const float size = system.size * (1.f + (system.growth - 1.f) * life);
        list.insert(list.end(), {at.x, at.y, at.z, size, system.color.r, system.color.g,
                                 system.color.b, system.color.a * (1.f - life)});
    };
    const auto hasRoom = [&] {
        // Both lists draw on one allowance, tested before each particle. When it is used up the
        // rest of the frame's particles are left out, so systems added earlier take precedence.
        return particles_.size() + shadedParticles_.size() <
               static_cast<std::size_t>(kMaxParticles) * kParticleFloats;
    };
    // A burst is born at the start, under negative indices, which keeps its seeds apart from those
    // of the stream, counted from 0.
    for (int i = 0; i < system.burst && hasRoom(); ++i)
        emit(-1 - i, 0.0);
    if (system.rate > 0.f) {
        for (int i = first; i <= streamed && hasRoom(); ++i)
            emit(i, static_cast<double>(i) / system.rate);
    }
}

// Draws the picture from what was gathered. The shadow map goes first, as the lit pass reads it,
// and shares the batches' buffers with it. Without a camera the screen is only cleared to the
// sky's colour.
void WorldRenderer::draw(const Camera* camera, const glm::vec3& cameraPosition,
                         const glm::mat4& view, int width, int height, RenderQuality quality) {
    const Atmosphere& settings = atmosphere_;
    const bool high = quality == RenderQuality::High;
    sentCounts_ = {};
    if (camera) {
        choosePointLights(cameraPosition, view, high ? kMaxPointLights : kLowPointLights);
        // shadowsReady() stands last, so its programs are not built until a frame of high quality
        // really has a light that casts.
        if (high && shadowLight_ >= 0 && shadowsReady()) {
            const PointLight& caster = pointLights_[static_cast<std::size_t>(shadowLight_)];
            // Sorted out by what the light sees, not the camera: something out of the picture can
            // still throw its shadow into it. The 0 sets no fog limit.
            prepareBatches(ViewVolume(shadowViewProjection_, caster.position, 0.f));
            drawShadows(kShadowSize, width, height);
        } else {
            // The light keeps its place among those chosen and shines, only without a shadow.
            shadowLight_ = -1;
        }
    }
    gl::ClearColor(settings.sky.r, settings.sky.g, settings.sky.b, 1.f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 projection =
        glm::perspective(glm::radians(camera->drawnFieldOfView(aspect)), aspect,
                         camera->nearClipPlane(), camera->farClipPlane());
    const glm::mat4 viewProjection = projection * view;
    // Done again for the camera: after a shadow pass the counts and buffers still hold what the
    // light saw.
    prepareBatches(ViewVolume(viewProjection, cameraPosition, fogReach()));
    gl::Enable(GL_DEPTH_TEST);
    // shadowLight_ is below zero at low quality, so the shadowed program goes with high quality
    // alone.
    lit_ = shadowLight_ >= 0 ? &shadowedMeshProgram_ : high ? &meshProgram_ : &flatMeshProgram_;
    lit_->use();
    gl::Uniform3fv(lit_->uniform("ambientColor"), 1, &rgb(settings.ambient)[0]);
    gl::Uniform3fv(lit_->uniform("fogColor"), 1, &rgb(settings.fog)[0]);
    gl::Uniform1f(lit_->uniform("fogDensity"), settings.fogDensity);
    gl::Uniform3fv(lit_->uniform("rimColor"), 1, &rgb(settings.rim)[0]);
    drawMeshes(viewProjection, cameraPosition);
    // After the meshes, whose depth hides the particles behind them; blended particles also need
    // the finished picture beneath.
    drawParticles(viewProjection, view);
    gl::Disable(GL_DEPTH_TEST);
}

// A mesh deep in the fog is drawn in the fog's colour, and where the fog is the sky's colour
// that is the sky behind it: it need not be drawn. Where they differ its outline would show.
float WorldRenderer::fogReach() const {
    const Atmosphere& settings = atmosphere_;
    // 0 stands for no limit. The two colours must be exactly equal, or a mesh lost in fog would
    // still stand out against the sky.
    if (settings.fogDensity <= 0.f || rgb(settings.fog) != rgb(settings.sky)) return 0.f;
    return kFogHides / settings.fogDensity;
}

// Writes to lit_, which must be the program in use. Only the first pointLightCount_ places of the
// arrays are sent; what lies past them is left from earlier frames, and the shader's loop stops
// before it.
void WorldRenderer::setLightUniforms(const glm::vec3& cameraPosition) const {
    gl::Uniform3fv(lit_->uniform("cameraPosition"), 1, &cameraPosition[0]);
    gl::Uniform3fv(lit_->uniform("moonDirection"), 1, &moonDirection_[0]);
    gl::Uniform3fv(lit_->uniform("moonColor"), 1, &moonColor_[0]);
    gl::Uniform1i(lit_->uniform("pointLightCount"), pointLightCount_);
    if (pointLightCount_ == 0) return;
    gl::Uniform3fv(lit_->uniform("lightPositions"), pointLightCount_, &lightPositions_[0][0]);
    gl::Uniform3fv(lit_->uniform("lightColors"), pointLightCount_, &lightColors_[0][0]);
    gl::Uniform1fv(lit_->uniform("lightRanges"), pointLightCount_, lightRanges_.data());
    gl::Uniform3fv(lit_->uniform("lightDirections"), pointLightCount_, &lightDirections_[0][0]);
    gl::Uniform1fv(lit_->uniform("lightCones"), pointLightCount_, lightCones_.data());
    gl::Uniform1fv(lit_->uniform("lightConeRises"), pointLightCount_, lightConeRises_.data());
}

// Every batch's instanced draw, with whichever program is in use; the shadow map's pass needs
// only their triangles, the picture's their surfaces too. The picture leaves out the inside of
// closed shapes and models, turned away from the camera and hidden by their front: a software
// rasteriser pays for every triangle it is sent. The shadows are cast by both sides.
// Halfway through the picture's triangles GL is told to start: a software rasteriser sets up
// every triangle on this thread and fills none before it starts, so the first half is filled on
// its own threads while the second is set up.
void WorldRenderer::drawBatches(bool withSurfaces) {
    // The primitives have no colours of their own: white, which leaves the material's.
    gl::VertexAttrib4f(9, 1.f, 1.f, 1.f, 1.f);
    // The shadow pass counts as started from the outset, so the flush belongs to the picture
    // alone.
    bool started = !withSurfaces;
    for (const MeshBatch& batch : batches_) {
        // This also passes over batches not yet prepared in any frame, whose geometry has not been
        // set.
        if (batch.sent[0].count == 0 && batch.sent[1].count == 0) continue;
        // With 1000 triangles prepared, the flush comes before the first batch that finds 500 or
        // more already sent.
        if (!started && sentCounts_.triangles * 2 >= preparedTriangles_) {
            gl::Flush();
            started = true;
        }
        if (withSurfaces) bindSurfaces(batch);
        const bool outsideOnly = withSurfaces && !showsBothSides(batch.shape, batch.model);
        // Place 0 holds the instances as made and 1 the mirrored ones. They need separate draws,
        // because the winding that marks a front face is set for a whole draw.
        for (std::size_t mirrored = 0; mirrored < batch.sent.size(); ++mirrored) {
            const SentInstances& sent = batch.sent[mirrored];
            if (sent.count == 0) continue;
            if (outsideOnly) {
                gl::Enable(GL_CULL_FACE);
                // The view turns the world's z round, so a face counter-clockwise from outside
                // shows clockwise on the screen; a mirrored one turns back again.
                gl::FrontFace(mirrored ? GL_CCW : GL_CW);
            } else {
                gl::Disable(GL_CULL_FACE);
            }
            gl::BindVertexArray(sent.vertexArray);
            gl::DrawElementsInstanced(GL_TRIANGLES, batch.geometry->indexCount,
                                      batch.geometry->indexType, nullptr, sent.count);
            if (!withSurfaces) continue;
            // Only the picture is counted; the shadow pass leaves through the line above, or its
            // triangles would bring the flush too early.
            ++sentCounts_.draws;
            sentCounts_.triangles += static_cast<std::size_t>(batch.geometry->indexCount / 3) *
                                     static_cast<std::size_t>(sent.count);
        }
    }
    // Back to GL's defaults, which the particles and the UI draw with: their quads would otherwise
    // be culled by the last batch's setting.
    gl::Disable(GL_CULL_FACE);
    gl::FrontFace(GL_CCW);
    gl::BindVertexArray(0);
    gl::ActiveTexture(GL_TEXTURE0);  // where the UI binds its own
}

// A vertex array over a batch's shape's or model's triangles and the instances in `sent`.
void WorldRenderer::pointArray(SentInstances& sent, const Geometry& geometry, bool model) {
    if (!sent.vertexArray) {
        gl::GenVertexArrays(1, &sent.vertexArray);
        gl::GenBuffers(1, &sent.instanceBuffer);
    }
    // The attributes hold as long as the array reads the same vertex buffer. New contents in
    // either buffer need no change here, so most frames stop at this line.
    if (sent.arrayReads == geometry.vertexBuffer) return;
    gl::BindVertexArray(sent.vertexArray);
    const int stride = model ? Model::kVertexFloats : PrimitiveMesh::kVertexFloats;
    gl::BindBuffer(GL_ARRAY_BUFFER, geometry.vertexBuffer);
    gl::floatAttribute(0, 3, stride, 0, false);
    gl::floatAttribute(1, 3, stride, 3, false);
    gl::floatAttribute(8, 2, stride, 6, false);
    // A model brings its own colours; a shape's come from the white set for every draw.
    if (model) gl::floatAttribute(9, 4, stride, 8, false);
    // The index buffer's binding is kept in the vertex array, so it must be made while the array
    // is bound and not undone before the array is released.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indexBuffer);
    gl::BindBuffer(GL_ARRAY_BUFFER, sent.instanceBuffer);
    // A matrix has to be given as four attributes of four floats, at locations 2 to 5 and offsets
    // 0, 4, 8 and 12.
    for (int column = 0; column < 4; ++column)
        gl::floatAttribute(static_cast<GLuint>(2 + column), 4, kInstanceFloats, column * 4, true);
    gl::floatAttribute(6, 4, kInstanceFloats, 16, true);
    gl::floatAttribute(7, 1, kInstanceFloats, 20, true);
    gl::floatAttribute(10, 1, kInstanceFloats, 21, true);
    gl::BindVertexArray(0);
    sent.arrayReads = geometry.vertexBuffer;
}

// A batch's instances that the next pass may see, sent: those placed as made, then the mirrored.
void WorldRenderer::prepareBatch(MeshBatch& batch, const ViewVolume& seen) {
    const Geometry& geometry =
        batch.model ? geometryOf(*batch.model) : shapes_[static_cast<std::size_t>(batch.shape)];
    batch.geometry = &geometry;
    for (std::vector<float>& sent : sentInstances_)
        sent.clear();
    for (auto at = batch.instances.begin(); at != batch.instances.end(); at += kInstanceFloats) {
        const glm::mat4 model = glm::make_mat4(&*at);
        if (!seen.mayShow(geometry.bounds, model)) continue;
        // A negative determinant means the matrix mirrors: a scale of (-1, 1, 1) gives -1 and goes
        // into list 1, while two negative axes cancel out and stay in list 0.
        std::vector<float>& sent = sentInstances_[glm::determinant(glm::mat3(model)) < 0.f];
        sent.insert(sent.end(), at, at + kInstanceFloats);
    }
    for (std::size_t mirrored = 0; mirrored < batch.sent.size(); ++mirrored) {
        SentInstances& sent = batch.sent[mirrored];
        sent.count = static_cast<GLsizei>(sentInstances_[mirrored].size() / kInstanceFloats);
        // With a count of zero nothing is drawn from this half, so its buffer may keep old
        // contents.
        if (sent.count == 0) continue;
        pointArray(sent, geometry, batch.model != nullptr);
        upload(sent.instanceBuffer, sentInstances_[mirrored]);
    }
}

void WorldRenderer::prepareBatches(const ViewVolume& seen) {
    preparedTriangles_ = 0;
    for (MeshBatch& batch : batches_) {
        // Counts are reset for empty batches too, or one filled in the last pass or frame would be
        // drawn again from its old buffer.
        for (SentInstances& sent : batch.sent)
            sent.count = 0;
        // Must come before prepareBatch(), which reads the batch's model: an empty batch may point
        // to one that is gone.
        if (batch.instances.empty()) continue;
        prepareBatch(batch, seen);
        // The total drawBatches() measures its halfway point against, counted after the view test,
        // just as it counts what it sends.
        preparedTriangles_ += static_cast<std::size_t>(batch.geometry->indexCount / 3) *
                              static_cast<std::size_t>(batch.sent[0].count + batch.sent[1].count);
    }
}

void WorldRenderer::bindSurfaces(const MeshBatch& batch) {
    // The lookup can load a texture and bind it on whichever unit is active, so each unit's own
    // binding comes after its lookup.
    const GLuint relief = surfaces_.of(batch.normalMap, SurfaceTextures::Kind::Relief);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, relief);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, surfaces_.of(batch.texture, SurfaceTextures::Kind::Colour));
    // Asks whether the batch has a texture, not whether its file could be read: an unreadable one
    // still samples the white texel. A relief that failed is 0 and is switched off instead.
    gl::Uniform1i(lit_->uniform("hasTexture"), batch.texture ? 1 : 0);
    gl::Uniform1i(lit_->uniform("hasRelief"), relief != 0 ? 1 : 0);
    // A model lays its texture by its own coordinates.
    gl::Uniform1i(lit_->uniform("surfaceMapping"), batch.model ? 0 : surfaceMappingOf(batch.shape));
}

// The shadows' programs, built the first time a frame casts shadows: the default quality never
// does, and every program built before the first frame delays it. One that cannot be built leaves
// the frames unshadowed, and says so once.
bool WorldRenderer::shadowsReady() {
    // The outcome is kept, failure included, so a frame that cannot have shadows does not try to
    // build them again.
    if (shadowsBuilt_) return shadowsWork_;
    shadowsBuilt_ = true;
    // The shadows' reads in a program of their own: the software rasterisers run every branch, so
    // a frame without shadows would pay for them in every pixel.
    const std::string shadowedFragment = std::string("#define SHADOWS\n") + kMeshFragment;
    std::string error;
    // The map is set up only if the program was built, so `error` tells of the first step that
    // failed.
    shadowsWork_ = shadowedMeshProgram_.build(kMeshVertex, shadowedFragment.c_str(), error) &&
                   shadowMap_.initialise(error);
    if (shadowsWork_) {
        bindSurfaceUnits(shadowedMeshProgram_);
    } else {
        Log::error("no shadows: " + error);
    }
    return shadowsWork_;
}

// begin() turns the target and the program to the map; end() must follow before anything is
// cleared or drawn for the picture, and takes the picture's size for its viewport.
void WorldRenderer::drawShadows(int size, int width, int height) {
    shadowMap_.begin(size, shadowViewProjection_);
    drawBatches(false);
    shadowMap_.end(width, height);
}

void WorldRenderer::drawMeshes(const glm::mat4& viewProjection, const glm::vec3& cameraPosition) {
    gl::UniformMatrix4fv(lit_->uniform("viewProjection"), 1, GL_FALSE,
                         glm::value_ptr(viewProjection));
    setLightUniforms(cameraPosition);
    // -1 equals no index in the shader's loop, so no light is dimmed by a map.
    gl::Uniform1i(lit_->uniform("shadowLight"), shadowLight_);
    if (shadowLight_ < 0) {
        drawBatches(true);
        return;
    }
    gl::UniformMatrix4fv(lit_->uniform("shadowViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(shadowViewProjection_));
    // GL refuses a draw in which samplers of two kinds share a unit, and a sampler starts at unit
    // 0, where the colour is, so this has to be set before the batches are drawn.
    gl::Uniform1i(lit_->uniform("shadowMap"), ShadowMap::kTextureUnit);
    shadowMap_.bind();
    drawBatches(true);
}

void WorldRenderer::drawParticles(const glm::mat4& viewProjection, const glm::mat4& view) {
    if (particles_.empty() && shadedParticles_.empty()) return;
    particleProgram_.use();
    gl::UniformMatrix4fv(particleProgram_.uniform("viewProjection"), 1, GL_FALSE,
                         glm::value_ptr(viewProjection));
    // The camera's right and up in the world: the first two rows of the view's rotation.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    gl::Uniform3fv(particleProgram_.uniform("cameraRight"), 1, &right[0]);
    gl::Uniform3fv(particleProgram_.uniform("cameraUp"), 1, &up[0]);
    gl::Enable(GL_BLEND);
    // Depth is tested but not written: meshes still hide particles, while particles do not cut one
    // another out where their quads overlap.
    gl::DepthMask(GL_FALSE);
    gl::BindVertexArray(particleArray_);
    // Dust and blood first, so a flash in front of them glows on top.
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawParticleList(shadedParticles_);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);  // glows add up
    drawParticleList(particles_);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

void WorldRenderer::drawParticleList(const std::vector<float>& list) {
    if (list.empty()) return;
    // Both lists go through this one buffer, so each is uploaded just before its own draw.
    upload(particleBuffer_, list);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6,
                            static_cast<GLsizei>(list.size() / kParticleFloats));
}

}  // namespace engine

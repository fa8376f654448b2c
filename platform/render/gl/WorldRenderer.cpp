#include "platform/render/gl/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/PrimitiveMesh.h"

namespace engine {
namespace {

const char* kMeshVertex = R"(layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in vec4 color;
layout(location = 7) in float emissive;
layout(location = 8) in vec2 uv;
uniform mat4 viewProjection;
// Where the point lies in the shadowing light's view, for the lit pass's shadow read: worked out
// here, once a vertex, instead of in every pixel.
uniform mat4 shadowViewProjection;
out vec4 shadowCoord;
out vec2 surfaceUv;
out vec3 worldPosition;
out vec3 worldNormal;
out vec4 surfaceColor;
out float surfaceEmissive;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = normalize(mat3(model) * normal);
    surfaceColor = color;
    surfaceEmissive = emissive;
    surfaceUv = uv;
    shadowCoord = shadowViewProjection * world;
    gl_Position = viewProjection * world;
}
)";

const char* kMeshFragment = R"(const int kMaxPointLights = 8;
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
    vec3 lit = mix(surfaceColor.rgb * light + rim, surfaceColor.rgb, surfaceEmissive);
    float depth = length(worldPosition - cameraPosition) * fogDensity;
    float visible = exp(-depth * depth);
    fragment = vec4(mix(fogColor, lit, visible), surfaceColor.a);
}
)";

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
    seed ^= seed >> 16;
    seed *= 0x7feb352dU;
    seed ^= seed >> 15;
    seed *= 0x846ca68bU;
    seed ^= seed >> 16;
    return static_cast<float>(seed & 0xffffffU) / static_cast<float>(0xffffffU) * 2.f - 1.f;
}

void upload(GLuint buffer, const std::vector<float>& data) {
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STREAM_DRAW);
}

}  // namespace

WorldRenderer::~WorldRenderer() {
    if (!particleArray_) return;  // never initialised: no GL to release
    for (ShapeBatch& batch : shapes_) {
        const GLuint buffers[] = {batch.vertexBuffer, batch.indexBuffer, batch.instanceBuffer};
        gl::DeleteBuffers(3, buffers);
        gl::DeleteVertexArrays(1, &batch.vertexArray);
    }
    const GLuint buffers[] = {particleQuad_, particleBuffer_};
    gl::DeleteBuffers(2, buffers);
    gl::DeleteVertexArrays(1, &particleArray_);
}

bool WorldRenderer::initialise(std::string& error) {
    // The shadows' reads in a program of their own: the software rasterisers run every branch, so
    // a frame without shadows would pay for them in every pixel.
    const std::string shadowedFragment = std::string("#define SHADOWS\n") + kMeshFragment;
    if (!meshProgram_.build(kMeshVertex, kMeshFragment, error) ||
        !shadowedMeshProgram_.build(kMeshVertex, shadowedFragment.c_str(), error) ||
        !particleProgram_.build(kParticleVertex, kParticleFragment, error) ||
        !shadowMap_.initialise(error))
        return false;
    for (int shape = 0; shape < kShapeCount; ++shape)
        buildShape(shapes_[static_cast<std::size_t>(shape)], static_cast<PrimitiveShape>(shape));
    buildParticleQuad();
    // Room for a busy scene from the start, so no frame grows the lists.
    for (ShapeBatch& batch : shapes_)
        batch.instances.reserve(kReservedMeshes * kInstanceFloats);
    particles_.reserve(kMaxParticles * kParticleFloats);
    pointLights_.reserve(kReservedLights);
    return true;
}

void WorldRenderer::buildShape(ShapeBatch& batch, PrimitiveShape shape) {
    const PrimitiveMesh mesh = PrimitiveMesh::build(shape);
    gl::GenVertexArrays(1, &batch.vertexArray);
    gl::BindVertexArray(batch.vertexArray);
    gl::GenBuffers(1, &batch.vertexBuffer);
    upload(batch.vertexBuffer, mesh.vertices);
    gl::floatAttribute(0, 3, PrimitiveMesh::kVertexFloats, 0, false);
    gl::floatAttribute(1, 3, PrimitiveMesh::kVertexFloats, 3, false);
    gl::floatAttribute(8, 2, PrimitiveMesh::kVertexFloats, 6, false);
    gl::GenBuffers(1, &batch.indexBuffer);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    batch.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gl::GenBuffers(1, &batch.instanceBuffer);
    gl::BindBuffer(GL_ARRAY_BUFFER, batch.instanceBuffer);
    for (int column = 0; column < 4; ++column)
        gl::floatAttribute(static_cast<GLuint>(2 + column), 4, kInstanceFloats, column * 4, true);
    gl::floatAttribute(6, 4, kInstanceFloats, 16, true);
    gl::floatAttribute(7, 1, kInstanceFloats, 20, true);
    gl::BindVertexArray(0);
}

void WorldRenderer::buildParticleQuad() {
    const std::vector<float> corners = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                                        -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    gl::GenVertexArrays(1, &particleArray_);
    gl::BindVertexArray(particleArray_);
    gl::GenBuffers(1, &particleQuad_);
    upload(particleQuad_, corners);
    gl::floatAttribute(0, 2, 2, 0, false);
    gl::GenBuffers(1, &particleBuffer_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    gl::floatAttribute(1, 4, kParticleFloats, 0, true);
    gl::floatAttribute(2, 4, kParticleFloats, 4, true);
    gl::BindVertexArray(0);
}

void WorldRenderer::beginFrame() {
    for (ShapeBatch& batch : shapes_)
        batch.instances.clear();
    particles_.clear();
    atmosphere_ = nightDefaults();
    hasMoon_ = false;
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

void WorldRenderer::describe(Hash& frame) const {
    for (const ShapeBatch& batch : shapes_)
        frame.add(batch.instances);
    frame.add(particles_);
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

void WorldRenderer::addMesh(const MeshRenderer& mesh, const glm::mat4& model) {
    std::vector<float>& instances = shapes_[static_cast<std::size_t>(mesh.shape)].instances;
    const float* matrix = glm::value_ptr(model);
    instances.insert(instances.end(), matrix, matrix + 16);
    instances.insert(instances.end(), {mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a,
                                       mesh.emissive ? 1.f : 0.f});
}

void WorldRenderer::addLight(const Light& light, const glm::vec3& position,
                             const glm::vec3& forward, double now) {
    // Where a flame stands gives its waver's phase, so the candles of a row do not beat as one.
    const float seed = glm::dot(position, glm::vec3(0.13f, 0.07f, 0.11f));
    const glm::vec3 color = rgb(light.color) * light.intensity * light.flickerAt(now, seed);
    if (light.kind == LightKind::Directional) {
        // One moon: a second directional light is ignored.
        if (hasMoon_) return;
        hasMoon_ = true;
        moonDirection_ = forward;
        moonColor_ = color;
        return;
    }
    if (light.range <= 0.f) return;
    const bool spot = light.kind == LightKind::Spot;
    const float coneDegrees = std::clamp(light.spotAngle, 1.f, 170.f);
    const float cone = spot ? std::cos(glm::radians(coneDegrees) * 0.5f) : -2.f;
    pointLights_.push_back(
        {position, color, light.range, forward, cone, coneDegrees, spot && light.shadows});
}

// A level lit by many lamps along its way: those whose reach comes nearest the camera light
// the view, wherever they stand in the scene.
// A light whose reach lies wholly behind the camera, or so deep in the fog that nothing it lights
// shows, is left out: every pixel of the frame loops over the lights chosen.
void WorldRenderer::choosePointLights(const glm::vec3& cameraPosition, const glm::mat4& view) {
    const auto reachFromCamera = [&](const PointLight& light) {
        return glm::length(light.position - cameraPosition) - light.range;
    };
    const float density = atmosphere_.fogDensity;
    const auto mayShow = [&](const PointLight& light) {
        // GL's view looks along -z: a reach wholly at positive z is behind the camera.
        const float depth = (view * glm::vec4(light.position, 1.f)).z;
        if (depth - light.range > 0.f) return false;
        return density <= 0.f || reachFromCamera(light) * density < kFogHides;
    };
    const auto shown = std::partition(pointLights_.begin(), pointLights_.end(), mayShow);
    const auto chosen = std::min(static_cast<std::size_t>(shown - pointLights_.begin()),
                                 static_cast<std::size_t>(kMaxPointLights));
    std::partial_sort(pointLights_.begin(), pointLights_.begin() + static_cast<long>(chosen),
                      pointLights_.end(), [&](const PointLight& a, const PointLight& b) {
                          return reachFromCamera(a) < reachFromCamera(b);
                      });
    pointLightCount_ = static_cast<int>(chosen);
    shadowLight_ = -1;
    for (std::size_t i = 0; i < chosen; ++i) {
        const PointLight& light = pointLights_[i];
        lightPositions_[i] = light.position;
        lightColors_[i] = light.color;
        lightRanges_[i] = light.range;
        lightDirections_[i] = light.direction;
        lightCones_[i] = light.cone;
        // The light rises from the cone's edge to full over the outer third of its angle.
        lightConeRises_[i] = 1.f / std::max((1.f - light.cone) * 0.3f, 1e-3f);
        if (light.shadows && shadowLight_ < 0) {
            shadowLight_ = static_cast<int>(i);
            shadowViewProjection_ = ShadowMap::viewProjection(light.position, light.direction,
                                                              light.coneDegrees, light.range);
        }
    }
}

void WorldRenderer::addParticles(const ParticleSystem& system, const glm::vec3& position,
                                 const glm::vec3& forward, double now) {
    if (system.playCount() == 0 || system.particleLifetime <= 0.f) return;
    const double age = now - system.startedAt();
    const double streamEnd = system.isPlaying() ? age : std::min<double>(age, system.duration());
    if (age < 0.0 || age - streamEnd > system.particleLifetime) return;
    const glm::vec3 side = std::abs(forward.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(forward, side));
    const glm::vec3 v = glm::cross(forward, u);
    const int streamed = static_cast<int>(std::floor(streamEnd * std::max(system.rate, 0.f)));
    const int first = std::max(0, static_cast<int>(std::ceil((age - system.particleLifetime) *
                                                             std::max(system.rate, 0.f))));
    auto emit = [&](int index, double born) {
        const double particleAge = age - born;
        if (particleAge < 0.0 || particleAge >= system.particleLifetime) return;
        const auto seed = static_cast<std::uint32_t>(index * 3 + system.playCount() * 7919);
        const glm::vec3 direction = glm::normalize(
            forward + (u * particleNoise(seed) + v * particleNoise(seed + 1)) * system.spread);
        const float speed = system.speed * (0.75f + 0.25f * particleNoise(seed + 2));
        const glm::vec3 at = position + direction * speed * static_cast<float>(particleAge);
        const float fade = 1.f - static_cast<float>(particleAge / system.particleLifetime);
        particles_.insert(particles_.end(),
                          {at.x, at.y, at.z, system.size, system.color.r, system.color.g,
                           system.color.b, system.color.a * fade});
    };
    const auto hasRoom = [&] {
        return particles_.size() < static_cast<std::size_t>(kMaxParticles) * kParticleFloats;
    };
    for (int i = 0; i < system.burst && hasRoom(); ++i)
        emit(-1 - i, 0.0);
    if (system.rate > 0.f) {
        for (int i = first; i <= streamed && hasRoom(); ++i)
            emit(i, static_cast<double>(i) / system.rate);
    }
}

void WorldRenderer::draw(const Camera* camera, const glm::vec3& cameraPosition,
                         const glm::mat4& view, int width, int height, int shadowSize) {
    const Atmosphere& settings = atmosphere_;
    if (camera) {
        choosePointLights(cameraPosition, view);
        uploadInstances();
        if (shadowSize > 0 && shadowLight_ >= 0) {
            drawShadows(shadowSize, width, height);
        } else {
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
    gl::Enable(GL_DEPTH_TEST);
    lit_ = shadowLight_ >= 0 ? &shadowedMeshProgram_ : &meshProgram_;
    lit_->use();
    gl::Uniform3fv(lit_->uniform("ambientColor"), 1, &rgb(settings.ambient)[0]);
    gl::Uniform3fv(lit_->uniform("fogColor"), 1, &rgb(settings.fog)[0]);
    gl::Uniform1f(lit_->uniform("fogDensity"), settings.fogDensity);
    gl::Uniform3fv(lit_->uniform("rimColor"), 1, &rgb(settings.rim)[0]);
    drawMeshes(viewProjection, cameraPosition);
    drawParticles(viewProjection, view);
    gl::Disable(GL_DEPTH_TEST);
}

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

void WorldRenderer::uploadInstances() {
    for (ShapeBatch& batch : shapes_) {
        if (!batch.instances.empty()) upload(batch.instanceBuffer, batch.instances);
    }
}

void WorldRenderer::drawBatches() const {
    for (const ShapeBatch& batch : shapes_) {
        if (batch.instances.empty()) continue;
        gl::BindVertexArray(batch.vertexArray);
        gl::DrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(batch.instances.size() / kInstanceFloats));
    }
    gl::BindVertexArray(0);
}

void WorldRenderer::drawShadows(int size, int width, int height) {
    shadowMap_.begin(size, shadowViewProjection_);
    drawBatches();
    shadowMap_.end(width, height);
}

void WorldRenderer::drawMeshes(const glm::mat4& viewProjection, const glm::vec3& cameraPosition) {
    gl::UniformMatrix4fv(lit_->uniform("viewProjection"), 1, GL_FALSE,
                         glm::value_ptr(viewProjection));
    setLightUniforms(cameraPosition);
    gl::Uniform1i(lit_->uniform("shadowLight"), shadowLight_);
    if (shadowLight_ < 0) {
        drawBatches();
        return;
    }
    gl::UniformMatrix4fv(lit_->uniform("shadowViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(shadowViewProjection_));
    gl::Uniform1i(lit_->uniform("shadowMap"), ShadowMap::kTextureUnit);
    shadowMap_.bind();
    drawBatches();
}

void WorldRenderer::drawParticles(const glm::mat4& viewProjection, const glm::mat4& view) {
    if (particles_.empty()) return;
    particleProgram_.use();
    gl::UniformMatrix4fv(particleProgram_.uniform("viewProjection"), 1, GL_FALSE,
                         glm::value_ptr(viewProjection));
    // The camera's right and up in the world: the first two rows of the view's rotation.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    gl::Uniform3fv(particleProgram_.uniform("cameraRight"), 1, &right[0]);
    gl::Uniform3fv(particleProgram_.uniform("cameraUp"), 1, &up[0]);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);  // glows add up
    gl::DepthMask(GL_FALSE);
    gl::BindVertexArray(particleArray_);
    upload(particleBuffer_, particles_);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6,
                            static_cast<GLsizei>(particles_.size() / kParticleFloats));
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

}  // namespace engine

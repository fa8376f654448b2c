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
layout(location = 9) in vec4 vertexColor;
uniform mat4 viewProjection;
out vec2 surfaceUv;
out vec3 worldPosition;
out vec3 worldNormal;
out vec4 surfaceColor;
out float surfaceEmissive;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = normalize(mat3(model) * normal);
    surfaceColor = color * vertexColor;
    surfaceEmissive = emissive;
    surfaceUv = uv;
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
uniform int pointLightCount;
uniform vec3 lightPositions[kMaxPointLights];
uniform vec3 lightColors[kMaxPointLights];
uniform float lightRanges[kMaxPointLights];
out vec4 fragment;
void main() {
    // Two-sided: a plane or a quad seen from behind is lit on the side the camera sees.
    vec3 normal = normalize(worldNormal);
    if (dot(normal, cameraPosition - worldPosition) < 0.0) normal = -normal;
    vec3 light = ambientColor + moonColor * max(dot(normal, -moonDirection), 0.0);
    for (int i = 0; i < pointLightCount; ++i) {
        vec3 toLight = lightPositions[i] - worldPosition;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / lightRanges[i], 0.0, 1.0);
        light += lightColors[i] * falloff * falloff * max(dot(normal, toLight / distance), 0.0);
    }
    vec3 lit = mix(surfaceColor.rgb * light, surfaceColor.rgb, surfaceEmissive);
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
    for (ShapeBatch& batch : shapes_)
        releaseBatch(batch);
    for (auto& [name, model] : models_) {
        if (model.uploaded) releaseBatch(model.batch);
    }
    const GLuint buffers[] = {particleQuad_, particleBuffer_};
    gl::DeleteBuffers(2, buffers);
    gl::DeleteVertexArrays(1, &particleArray_);
}

bool WorldRenderer::initialise(std::string& error) {
    if (!meshProgram_.build(kMeshVertex, kMeshFragment, error) ||
        !particleProgram_.build(kParticleVertex, kParticleFragment, error))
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
    attachInstances(batch);
    gl::BindVertexArray(0);
}

void WorldRenderer::releaseBatch(ShapeBatch& batch) {
    const GLuint buffers[] = {batch.vertexBuffer, batch.indexBuffer, batch.instanceBuffer};
    gl::DeleteBuffers(3, buffers);
    gl::DeleteVertexArrays(1, &batch.vertexArray);
}

// The per-instance attributes every batch shares, from its instance buffer, into the bound
// vertex array.
void WorldRenderer::attachInstances(ShapeBatch& batch) {
    gl::GenBuffers(1, &batch.instanceBuffer);
    gl::BindBuffer(GL_ARRAY_BUFFER, batch.instanceBuffer);
    for (int column = 0; column < 4; ++column)
        gl::floatAttribute(static_cast<GLuint>(2 + column), 4, kInstanceFloats, column * 4, true);
    gl::floatAttribute(6, 4, kInstanceFloats, 16, true);
    gl::floatAttribute(7, 1, kInstanceFloats, 20, true);
}

// A model's triangles into its batch's buffers, made the first time.
void WorldRenderer::uploadModel(ModelBatch& model) {
    ShapeBatch& batch = model.batch;
    const bool first = !model.uploaded;
    if (first) {
        gl::GenVertexArrays(1, &batch.vertexArray);
        gl::GenBuffers(1, &batch.vertexBuffer);
        gl::GenBuffers(1, &batch.indexBuffer);
    }
    gl::BindVertexArray(batch.vertexArray);
    gl::BindBuffer(GL_ARRAY_BUFFER, batch.vertexBuffer);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(model.model->vertices.size() * sizeof(float)),
                   model.model->vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(model.model->indices.size() * sizeof(std::uint32_t)),
                   model.model->indices.data(), GL_STATIC_DRAW);
    batch.indexCount = static_cast<GLsizei>(model.model->indices.size());
    if (first) {
        gl::floatAttribute(0, 3, Model::kVertexFloats, 0, false);
        gl::floatAttribute(1, 3, Model::kVertexFloats, 3, false);
        gl::floatAttribute(8, 2, Model::kVertexFloats, 6, false);
        gl::floatAttribute(9, 4, Model::kVertexFloats, 8, false);
        attachInstances(batch);
    }
    gl::BindVertexArray(0);
    model.uploaded = model.model;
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
    for (auto& [name, model] : models_)
        model.batch.instances.clear();
    particles_.clear();
    atmosphere_ = nightDefaults();
    hasMoon_ = false;
    moonColor_ = glm::vec3(0.f);
    pointLights_.clear();
}

WorldRenderer::Atmosphere WorldRenderer::nightDefaults() {
    static const RenderSettings defaults;
    return {defaults.skyColor, defaults.ambientColor, defaults.fogColor, defaults.fogDensity};
}

void WorldRenderer::setSettings(const RenderSettings& settings) {
    atmosphere_ = {settings.skyColor, settings.ambientColor, settings.fogColor,
                   settings.fogDensity};
}

void WorldRenderer::describe(Hash& frame) const {
    for (const ShapeBatch& batch : shapes_)
        frame.add(batch.instances);
    for (const auto& [name, model] : models_) {
        frame.add(name);
        frame.add(model.batch.instances);
    }
    frame.add(particles_);
    frame.add(pointLights_.size());
    for (const PointLight& light : pointLights_) {
        frame.add(light.position);
        frame.add(light.color);
        frame.add(light.range);
    }
    frame.add(hasMoon_);
    frame.add(moonDirection_);
    frame.add(moonColor_);
    for (const Color& color : {atmosphere_.sky, atmosphere_.ambient, atmosphere_.fog})
        frame.add(color);
    frame.add(atmosphere_.fogDensity);
}

std::vector<float>& WorldRenderer::modelInstances(const Model& model) {
    auto found = models_.find(model.name);
    if (found == models_.end()) {
        found = models_.emplace(model.name, ModelBatch{}).first;
        found->second.batch.instances.reserve(kReservedModelInstances * kInstanceFloats);
    }
    found->second.model = &model;
    return found->second.batch.instances;
}

void WorldRenderer::addMesh(const MeshRenderer& mesh, const glm::mat4& model) {
    std::vector<float>& instances = mesh.mesh
                                        ? modelInstances(*mesh.mesh)
                                        : shapes_[static_cast<std::size_t>(mesh.shape)].instances;
    const float* matrix = glm::value_ptr(model);
    instances.insert(instances.end(), matrix, matrix + 16);
    instances.insert(instances.end(), {mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a,
                                       mesh.emissive ? 1.f : 0.f});
}

void WorldRenderer::addLight(const Light& light, const glm::vec3& position,
                             const glm::vec3& forward) {
    const glm::vec3 color = rgb(light.color) * light.intensity;
    if (light.kind == LightKind::Directional) {
        // One moon: a second directional light is ignored.
        if (hasMoon_) return;
        hasMoon_ = true;
        moonDirection_ = forward;
        moonColor_ = color;
        return;
    }
    if (light.range <= 0.f) return;
    pointLights_.push_back({position, color, light.range});
}

// A level lit by many lamps along its way: those whose reach comes nearest the camera light
// the view, wherever they stand in the scene.
void WorldRenderer::choosePointLights(const glm::vec3& cameraPosition) {
    const auto reachFromCamera = [&](const PointLight& light) {
        return glm::length(light.position - cameraPosition) - light.range;
    };
    const auto chosen = std::min(pointLights_.size(), static_cast<std::size_t>(kMaxPointLights));
    std::partial_sort(pointLights_.begin(), pointLights_.begin() + static_cast<long>(chosen),
                      pointLights_.end(), [&](const PointLight& a, const PointLight& b) {
                          return reachFromCamera(a) < reachFromCamera(b);
                      });
    pointLightCount_ = static_cast<int>(chosen);
    for (std::size_t i = 0; i < chosen; ++i) {
        lightPositions_[i] = pointLights_[i].position;
        lightColors_[i] = pointLights_[i].color;
        lightRanges_[i] = pointLights_[i].range;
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
                         const glm::mat4& view, float aspect) {
    const Atmosphere& settings = atmosphere_;
    gl::ClearColor(settings.sky.r, settings.sky.g, settings.sky.b, 1.f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;
    const glm::mat4 projection =
        glm::perspective(glm::radians(camera->drawnFieldOfView(aspect)), aspect,
                         camera->nearClipPlane(), camera->farClipPlane());
    const glm::mat4 viewProjection = projection * view;
    gl::Enable(GL_DEPTH_TEST);
    meshProgram_.use();
    gl::Uniform3fv(meshProgram_.uniform("ambientColor"), 1, &rgb(settings.ambient)[0]);
    gl::Uniform3fv(meshProgram_.uniform("fogColor"), 1, &rgb(settings.fog)[0]);
    gl::Uniform1f(meshProgram_.uniform("fogDensity"), settings.fogDensity);
    choosePointLights(cameraPosition);
    drawMeshes(viewProjection, cameraPosition);
    drawParticles(viewProjection, view);
    gl::Disable(GL_DEPTH_TEST);
}

void WorldRenderer::setLightUniforms(const glm::vec3& cameraPosition) const {
    gl::Uniform3fv(meshProgram_.uniform("cameraPosition"), 1, &cameraPosition[0]);
    gl::Uniform3fv(meshProgram_.uniform("moonDirection"), 1, &moonDirection_[0]);
    gl::Uniform3fv(meshProgram_.uniform("moonColor"), 1, &moonColor_[0]);
    gl::Uniform1i(meshProgram_.uniform("pointLightCount"), pointLightCount_);
    if (pointLightCount_ == 0) return;
    gl::Uniform3fv(meshProgram_.uniform("lightPositions"), pointLightCount_,
                   &lightPositions_[0][0]);
    gl::Uniform3fv(meshProgram_.uniform("lightColors"), pointLightCount_, &lightColors_[0][0]);
    gl::Uniform1fv(meshProgram_.uniform("lightRanges"), pointLightCount_, lightRanges_.data());
}

void WorldRenderer::drawMeshes(const glm::mat4& viewProjection, const glm::vec3& cameraPosition) {
    gl::UniformMatrix4fv(meshProgram_.uniform("viewProjection"), 1, GL_FALSE,
                         glm::value_ptr(viewProjection));
    setLightUniforms(cameraPosition);
    // The primitives have no colours of their own: white, which leaves the material's.
    gl::VertexAttrib4f(9, 1.f, 1.f, 1.f, 1.f);
    for (ShapeBatch& batch : shapes_)
        drawBatch(batch, GL_UNSIGNED_SHORT);
    for (auto& [name, model] : models_) {
        if (model.batch.instances.empty()) continue;
        if (model.uploaded != model.model) uploadModel(model);
        drawBatch(model.batch, GL_UNSIGNED_INT);
    }
    gl::BindVertexArray(0);
}

void WorldRenderer::drawBatch(ShapeBatch& batch, GLenum indexType) {
    if (batch.instances.empty()) return;
    gl::BindVertexArray(batch.vertexArray);
    upload(batch.instanceBuffer, batch.instances);
    gl::DrawElementsInstanced(GL_TRIANGLES, batch.indexCount, indexType, nullptr,
                              static_cast<GLsizei>(batch.instances.size() / kInstanceFloats));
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

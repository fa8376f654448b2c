#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Color.h"
#include "platform/core/Hash.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/ShadowMap.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class RenderSettings;
class SceneObject;

// The 3D part of a frame: the primitives in their material colours under the scene's lights, in
// exponential fog, and the particles as billboards facing the camera. Meshes of one shape go
// out in one instanced draw whatever their colours; particles in one more. One spot light may
// cast shadows: the same batches are drawn once more from it, into its shadow map, first.
class WorldRenderer {
public:
    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool initialise(std::string& error);

    // What the frame holds, gathered by the renderer's walk of the scene; the lists keep their
    // capacity from frame to frame.
    void beginFrame();
    void addMesh(const MeshRenderer& mesh, const glm::mat4& model);
    // A flame's light wavers with the game's time `now`.
    void addLight(const Light& light, const glm::vec3& position, const glm::vec3& forward,
                  double now);
    void addParticles(const ParticleSystem& particles, const glm::vec3& position,
                      const glm::vec3& forward, double now);
    void setSettings(const RenderSettings& settings);
    // Everything gathered that decides the picture, into the frame's hash.
    void describe(Hash& frame) const;

    // Clears to the sky and draws what was gathered as `camera` (none: the sky alone) sees it,
    // on a `width` x `height` target; with `shadowSize` pixels of shadow map, or none at 0.
    void draw(const Camera* camera, const glm::vec3& cameraPosition, const glm::mat4& view,
              int width, int height, int shadowSize);

private:
    static constexpr int kShapeCount = 5;
    static constexpr int kMaxPointLights = 8;
    static constexpr int kInstanceFloats = 21;    // model matrix, colour, emissive
    static constexpr int kParticleFloats = 8;     // centre, size, colour
    static constexpr int kReservedMeshes = 1024;  // of each shape
    // Particles drawn in one frame, of all systems together: the rest wait for room, so a
    // scene full of effects costs a fixed buffer, never memory without end.
    static constexpr int kMaxParticles = 4096;
    static constexpr int kReservedLights = 64;
    // Fog this deep (distance times density) leaves less than a five-hundredth of what is behind.
    static constexpr float kFogHides = 2.5f;

    struct ShapeBatch {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLuint instanceBuffer = 0;
        GLsizei indexCount = 0;
        std::vector<float> instances;
    };

    void buildShape(ShapeBatch& batch, PrimitiveShape shape);
    void buildParticleQuad();
    void choosePointLights(const glm::vec3& cameraPosition, const glm::mat4& view);
    void setLightUniforms(const glm::vec3& cameraPosition) const;
    void uploadInstances();
    // Every batch's instanced draw, with whichever program is in use.
    void drawBatches() const;
    void drawShadows(int size, int width, int height);
    void drawMeshes(const glm::mat4& viewProjection, const glm::vec3& cameraPosition);
    void drawParticles(const glm::mat4& viewProjection, const glm::mat4& view);

    GlProgram meshProgram_;
    GlProgram shadowedMeshProgram_;
    const GlProgram* lit_ = &meshProgram_;  // the one of the two the frame is drawn with
    GlProgram particleProgram_;
    ShadowMap shadowMap_;
    std::array<ShapeBatch, kShapeCount> shapes_;
    GLuint particleArray_ = 0;
    GLuint particleQuad_ = 0;
    GLuint particleBuffer_ = 0;
    std::vector<float> particles_;

    // The scene's settings as gathered, kept by value: the frame may be drawn after the scene
    // has moved on.
    struct Atmosphere {
        Color sky;
        Color ambient;
        Color fog;
        float fogDensity;
        Color rim;
    };
    static Atmosphere nightDefaults();
    Atmosphere atmosphere_ = nightDefaults();
    bool hasMoon_ = false;
    glm::vec3 moonDirection_{0.f, -1.f, 0.f};
    glm::vec3 moonColor_{0.f};
    struct PointLight {
        glm::vec3 position;
        glm::vec3 color;
        float range;
        glm::vec3 direction;
        float cone;  // the cosine of half a spot's cone; below -1 for a point light
        float coneDegrees;
        bool shadows;
    };
    // Every point light of the frame; the shader takes the kMaxPointLights nearest the camera.
    std::vector<PointLight> pointLights_;
    int pointLightCount_ = 0;
    std::array<glm::vec3, kMaxPointLights> lightPositions_{};
    std::array<glm::vec3, kMaxPointLights> lightColors_{};
    std::array<float, kMaxPointLights> lightRanges_{};
    std::array<glm::vec3, kMaxPointLights> lightDirections_{};
    std::array<float, kMaxPointLights> lightCones_{};
    std::array<float, kMaxPointLights> lightConeRises_{};
    // The chosen light that casts shadows (-1: none) and what it sees, as clip space.
    int shadowLight_ = -1;
    glm::mat4 shadowViewProjection_{1.f};
};

}  // namespace engine

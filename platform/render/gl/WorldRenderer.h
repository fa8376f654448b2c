#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Color.h"
#include "platform/core/Hash.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class RenderSettings;
class SceneObject;

// The 3D part of a frame: the primitives and models in their material colours under the scene's
// lights, in exponential fog, and the particles as billboards facing the camera. Meshes of one
// shape, or of one model, go out in one instanced draw whatever their colours; particles in one
// more.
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
    void addLight(const Light& light, const glm::vec3& position, const glm::vec3& forward);
    void addParticles(const ParticleSystem& particles, const glm::vec3& position,
                      const glm::vec3& forward, double now);
    void setSettings(const RenderSettings& settings);
    // Everything gathered that decides the picture, into the frame's hash.
    void describe(Hash& frame) const;

    // Clears to the sky and draws what was gathered as `camera` (none: the sky alone) sees it.
    void draw(const Camera* camera, const glm::vec3& cameraPosition, const glm::mat4& view,
              float aspect);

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

    struct ShapeBatch {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLuint instanceBuffer = 0;
        GLsizei indexCount = 0;
        std::vector<float> instances;
    };
    // A model's batch, made when a frame first shows the model; its triangles go to GL at the
    // first draw after, and again should the model by that name be loaded anew (another run).
    struct ModelBatch {
        const Model* model = nullptr;
        const Model* uploaded = nullptr;
        ShapeBatch batch;
    };
    static constexpr int kReservedModelInstances = 64;

    void buildShape(ShapeBatch& batch, PrimitiveShape shape);
    static void attachInstances(ShapeBatch& batch);
    std::vector<float>& modelInstances(const Model& model);
    static void uploadModel(ModelBatch& model);
    static void releaseBatch(ShapeBatch& batch);
    static void drawBatch(ShapeBatch& batch, GLenum indexType);
    void buildParticleQuad();
    void choosePointLights(const glm::vec3& cameraPosition);
    void setLightUniforms(const glm::vec3& cameraPosition) const;
    void drawMeshes(const glm::mat4& viewProjection, const glm::vec3& cameraPosition);
    void drawParticles(const glm::mat4& viewProjection, const glm::mat4& view);

    GlProgram meshProgram_;
    GlProgram particleProgram_;
    std::array<ShapeBatch, kShapeCount> shapes_;
    // By the model's name, which a frame looks up for each object that shows one.
    std::map<std::string, ModelBatch, std::less<>> models_;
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
    };
    // Every point light of the frame; the shader takes the kMaxPointLights nearest the camera.
    std::vector<PointLight> pointLights_;
    int pointLightCount_ = 0;
    std::array<glm::vec3, kMaxPointLights> lightPositions_{};
    std::array<glm::vec3, kMaxPointLights> lightColors_{};
    std::array<float, kMaxPointLights> lightRanges_{};
};

}  // namespace engine

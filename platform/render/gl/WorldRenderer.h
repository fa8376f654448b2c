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
#include "platform/render/RenderQuality.h"
#include "platform/render/ViewVolume.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/ShadowMap.h"
#include "platform/render/gl/SurfaceTextures.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class RenderSettings;
class SceneObject;

// The 3D part of a frame: the primitives and models in their material colours and textures under
// the scene's lights, in exponential fog, and the particles as billboards facing the camera.
// Meshes of one shape or model, with one texture and normal map, go out in one instanced draw
// whatever their colours; particles in two more. One spot light may cast shadows: the same
// batches are drawn once more from it, into its shadow map, first.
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
    // on a `width` x `height` target, with as much of the look as `quality` keeps.
    void draw(const Camera* camera, const glm::vec3& cameraPosition, const glm::mat4& view,
              int width, int height, RenderQuality quality);

    // What the last frame's picture sent to be drawn, for the render benchmark: the shadows'
    // pass and the particles aside.
    struct SentCounts {
        int draws = 0;
        std::size_t triangles = 0;
    };
    const SentCounts& sentCounts() const { return sentCounts_; }

private:
    static constexpr int kShapeCount = 5;
    static constexpr int kMaxPointLights = 8;
    // The low quality's pixels loop over the nearest half: each light is most of a pixel's cost.
    static constexpr int kLowPointLights = 4;
    // The lantern's shadow map's side in pixels at the high quality; the low one draws none. The
    // map is read through four blended comparisons, so 512 keeps soft edges at a quarter of
    // 1024's fill.
    static constexpr int kShadowSize = 512;
    static constexpr int kInstanceFloats = 22;           // model matrix, colour, emissive, tiling
    static constexpr int kParticleFloats = 8;            // centre, size, colour
    static constexpr int kReservedMeshes = 1024;         // of each shape without a texture
    static constexpr int kReservedTexturedMeshes = 256;  // of each shape and texture
    static constexpr int kReservedModelInstances = 64;   // of each model and texture
    static constexpr int kReservedBatches = 64;
    // Particles drawn in one frame, of all systems together: the rest wait for room, so a
    // scene full of effects costs a fixed buffer, never memory without end.
    static constexpr int kMaxParticles = 4096;
    static constexpr int kReservedLights = 64;
    // Fog this deep (distance times density) leaves less than a five-hundredth of what is behind.
    static constexpr float kFogHides = 2.5f;

    // The triangles of a shape or a model, in GL's buffers.
    struct Geometry {
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        BoundingSphere bounds;
    };
    // A model's triangles, sent to GL when a frame first shows the model, and again should the
    // model by that name be loaded anew (another run).
    struct ModelGeometry {
        const Model* uploaded = nullptr;
        Geometry geometry;
    };
    // Of a batch's instances, those the pass drawing next may see: a vertex array over the
    // batch's triangles and the instances' own buffer, both made at the first draw.
    struct SentInstances {
        GLuint vertexArray = 0;
        GLuint instanceBuffer = 0;
        GLuint arrayReads = 0;  // the vertex buffer the vertex array was pointed at
        GLsizei count = 0;
    };
    // The meshes of one shape or model drawn with one texture and normal map (either may be
    // none). A batch stays once made, emptied each frame, so a frame like the last makes nothing.
    // Mirrored instances (a left arm placed as a right one scaled by -1) are sent apart: their
    // triangles turn the other way round on the screen, and only the outside is drawn.
    struct MeshBatch {
        PrimitiveShape shape;
        const Model* model;  // none: the shape
        const Texture* texture;
        const Texture* normalMap;
        std::vector<float> instances;
        const Geometry* geometry = nullptr;
        std::array<SentInstances, 2> sent{};  // as placed, and mirrored
    };

    static Geometry buildShape(PrimitiveShape shape);
    const Geometry& geometryOf(const Model& model);
    std::vector<float>& instancesFor(const MeshRenderer& mesh);
    void prepareBatch(MeshBatch& batch, const ViewVolume& seen);
    void pointArray(SentInstances& sent, const Geometry& geometry, bool model);
    // Each batch's instances that `seen` may hold, sent for the pass drawing next.
    void prepareBatches(const ViewVolume& seen);
    // How far the camera sees through the fog; 0 when the fog never hides all.
    float fogReach() const;
    void bindSurfaces(const MeshBatch& batch);
    void buildParticleQuad();
    // The `most` lights that show most, of those gathered.
    void choosePointLights(const glm::vec3& cameraPosition, const glm::mat4& view, int most);
    void setLightUniforms(const glm::vec3& cameraPosition) const;
    void drawBatches(bool withSurfaces);
    bool shadowsReady();
    void drawShadows(int size, int width, int height);
    void drawMeshes(const glm::mat4& viewProjection, const glm::vec3& cameraPosition);
    void drawParticles(const glm::mat4& viewProjection, const glm::mat4& view);
    void drawParticleList(const std::vector<float>& list);

    GlProgram meshProgram_;
    GlProgram shadowedMeshProgram_;
    GlProgram flatMeshProgram_;             // the low quality's: no normal maps, no shadows
    const GlProgram* lit_ = &meshProgram_;  // the one of the three the frame is drawn with
    GlProgram particleProgram_;
    ShadowMap shadowMap_;
    std::array<Geometry, kShapeCount> shapes_;
    // By the model's name, which a frame looks up for each object that shows one.
    std::map<std::string, ModelGeometry, std::less<>> models_;
    std::vector<MeshBatch> batches_;
    std::array<std::vector<float>, 2> sentInstances_;  // a batch's instances in view, as sent
    SentCounts sentCounts_;
    std::size_t preparedTriangles_ = 0;  // the triangles the pass drawing next was sent
    SurfaceTextures surfaces_;
    GLuint particleArray_ = 0;
    GLuint particleQuad_ = 0;
    GLuint particleBuffer_ = 0;
    std::vector<float> particles_;        // glows, added onto what is behind them
    std::vector<float> shadedParticles_;  // smoke, dust and blood, laid over it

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
    bool shadowsBuilt_ = false;  // the shadows' programs tried, at the first frame with shadows
    bool shadowsWork_ = false;
    glm::mat4 shadowViewProjection_{1.f};
};

}  // namespace engine

// The models scenes name: read from content/models/NAME.glb without GL, and refused with the
// model, the file and what is wrong when they cannot be drawn, at scene load and in the content
// check.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/render/Model.h"
#include "tests/prefs/TempDir.h"

namespace engine::testing {
namespace {

void putLittleEndian(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A glTF binary file of `json` and the buffer `bin`, each chunk padded as glTF asks.
std::string glb(std::string json, std::string bin) {
    json.append((4 - json.size() % 4) % 4, ' ');
    bin.append((4 - bin.size() % 4) % 4, '\0');
    std::string bytes = "glTF";
    putLittleEndian(bytes, 2);
    putLittleEndian(bytes, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    putLittleEndian(bytes, static_cast<std::uint32_t>(json.size()));
    bytes += "JSON" + json;
    putLittleEndian(bytes, static_cast<std::uint32_t>(bin.size()));
    bytes += std::string("BIN\0", 4) + bin;
    return bytes;
}

template <class T>
void append(std::string& bin, std::initializer_list<T> values) {
    for (const T value : values) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bin.append(raw, sizeof(T));
    }
}

// One triangle facing +z: positions, normals and three 16-bit indices. `attributes` and
// `positionCount` let a case take the positions away or claim more than the buffer holds.
struct Triangle {
    std::string attributes = R"("POSITION":0,"NORMAL":1)";
    std::uint16_t lastIndex = 2;
    std::uint64_t positionCount = 3;
    bool hasMesh = true;

    std::string bytes() const {
        std::string bin;
        append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        append<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});
        append<std::uint16_t>(bin, {0, 1, lastIndex, 0});
        const std::string mesh =
            hasMesh ? R"(,"meshes":[{"primitives":[{"attributes":{)" + attributes +
                          R"(},"indices":2}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}])"
                    : "";
        const std::string json =
            R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":80}],"bufferViews":[)"
            R"({"buffer":0,"byteOffset":0,"byteLength":36},)"
            R"({"buffer":0,"byteOffset":36,"byteLength":36},)"
            R"({"buffer":0,"byteOffset":72,"byteLength":6}],"accessors":[)"
            R"({"bufferView":0,"componentType":5126,"count":)" +
            std::to_string(positionCount) +
            R"(,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
            R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
            R"({"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}])" +
            mesh + "}";
        return glb(json, bin);
    }
};

TEST(ModelTest, AFilesTrianglesAreReadWithWhiteWhereItHasNoColours) {
    std::string reason;
    const auto model = Model::parse(Triangle{}.bytes(), reason);
    ASSERT_TRUE(model) << reason;
    EXPECT_EQ(model->vertexCount(), 3u);
    EXPECT_EQ(model->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(model->boundsMin, glm::vec3(0.f));
    EXPECT_EQ(model->boundsMax, glm::vec3(1.f, 1.f, 0.f));
    const float* second = &model->vertices[Model::kVertexFloats];
    const std::vector<float> expected = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(std::vector<float>(second, second + Model::kVertexFloats), expected);
}

// What scripts/make_models.py builds keeps to the conventions the prefabs place them by: a
// figure's part hangs from its joint (the leg reaches the ground from the hip, 0.92 m up for the
// lean zombie), a prop stands on its origin, and every model has colours of its own.
TEST(ModelTest, TheGeneratedModelsHaveTheirOriginsWhereThePrefabsPlaceThem) {
    struct Case {
        const char* name;
        float lowest;   // the lowest point's height from the origin
        float highest;  // the highest's
        std::size_t mostTriangles;
        bool doubleSided;  // open hems and sleeves show their inside; a solid stone does not
    };
    const Case cases[] = {
        {"zombie_lean_leg", -0.92f, 0.07f, 300, true},
        {"zombie_lean_arm", -0.78f, 0.07f, 300, true},
        {"zombie_lean_head", -0.01f, 0.38f, 300, true},
        {"gravestone", 0.f, 1.f, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto model = Model::load(std::filesystem::path(GRAVELIGHT_CONTENT_DIR) / "models" /
                                           (std::string(c.name) + ".glb"),
                                       error);
        ASSERT_TRUE(model) << error;
        EXPECT_NEAR(model->boundsMin.y, c.lowest, 0.011f);
        EXPECT_NEAR(model->boundsMax.y, c.highest, 0.011f);
        EXPECT_LE(model->triangleCount(), c.mostTriangles);
        EXPECT_GT(model->triangleCount(), 12u);  // more than a box
        EXPECT_EQ(model->doubleSided, c.doubleSided);
        bool coloured = false;
        for (std::size_t v = 0; v < model->vertexCount(); ++v)
            coloured |= model->vertices[v * Model::kVertexFloats + 8] < 0.99f;
        EXPECT_TRUE(coloured);
    }
}

TEST(ModelTest, AFileThatCannotBeDrawnIsRefusedWithTheModelTheFileAndWhatIsWrong) {
    Triangle noPositions;
    noPositions.attributes = R"("NORMAL":1)";
    Triangle farIndex;
    farIndex.lastIndex = 7;
    Triangle pastItsBuffer;
    pastItsBuffer.positionCount = 30;
    Triangle wrapsRound;  // twelve bytes times this wraps a 64-bit size round to a small one
    wrapsRound.positionCount = std::uint64_t{1} << 62;
    Triangle noMesh;
    noMesh.hasMesh = false;
    const std::string whole = Triangle{}.bytes();
    struct Case {
        const char* label;
        std::string bytes;  // empty: no file at all
        std::string reason;
    };
    const Case cases[] = {
        {"missing", "", "no such file or directory"},
        {"not glTF", "a letter, not a model", ""},
        {"truncated", whole.substr(0, whole.size() / 2), ""},
        {"no mesh", noMesh.bytes(), "it holds no mesh"},
        {"no positions", noPositions.bytes(), "its mesh has no positions"},
        {"index out of range", farIndex.bytes(), "index 7 is past its 3 vertices"},
        {"past its buffer", pastItsBuffer.bytes(),
         "the positions run past the end of their buffer"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file = dir / "thing.glb";
        std::filesystem::remove(file);
        if (!c.bytes.empty()) writeBytes(file, c.bytes);
        std::string error;
        EXPECT_FALSE(Model::load(file, error));
        const std::string heading = "cannot read model \"thing\" from " + file.string() + ": ";
        EXPECT_EQ(error.substr(0, heading.size()), heading);
        EXPECT_GT(error.size(), heading.size() + 4) << error;  // says why, tinygltf's or ours
        if (!c.reason.empty()) {
            EXPECT_EQ(error.substr(heading.size()), c.reason);
        }
    }
}

// A file cut short anywhere (a download or a copy that stopped) is refused, never read past its
// end: under the sanitizers this walks every length of it.
TEST(ModelTest, AFileCutShortAnywhereIsRefused) {
    const std::string whole = Triangle{}.bytes();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::string reason;
        EXPECT_FALSE(Model::parse(whole.substr(0, length), reason)) << length;
        EXPECT_FALSE(reason.empty()) << length;
    }
}

// A scene naming a model that is not there, or one whose file is broken, is bad content: the
// check names the scene and the model, and the broken file on its own as well.
TEST(ModelTest, TheContentCheckReportsAMissingOrBrokenModel) {
    TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "models");
    writeBytes(dir / "models" / "good.glb", Triangle{}.bytes());
    writeBytes(dir / "models" / "broken.glb", "glTF, not really");
    const auto scene = [](const std::string& mesh) {
        return R"({"objects":[{"name":"Stone","components":[{"type":"MeshRenderer","mesh":")" +
               mesh + R"("}]}]})";
    };
    writeBytes(dir / "scenes" / "Good.json", scene("good"));
    writeBytes(dir / "scenes" / "Missing.json", scene("nowhere"));
    writeBytes(dir / "scenes" / "Broken.json", scene("broken"));
    const std::vector<std::string> problems = ContentCheck::problems(dir.path());
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    const auto says = [](const std::string& problem, const std::string& what) {
        return problem.find(what) != std::string::npos;
    };
    // Scenes in the order of their names, then the models folder.
    EXPECT_TRUE(says(problems[0], "Broken.json")) << problems[0];
    EXPECT_TRUE(says(problems[0], "cannot read model \"broken\" from " +
                                      (dir / "models" / "broken.glb").string()))
        << problems[0];
    EXPECT_TRUE(says(problems[1], "Missing.json")) << problems[1];
    EXPECT_TRUE(says(problems[1], "cannot read model \"nowhere\" from " +
                                      (dir / "models" / "nowhere.glb").string() +
                                      ": no such file or directory"))
        << problems[1];
    EXPECT_TRUE(says(problems[2], "cannot read model \"broken\"")) << problems[2];
}

}  // namespace
}  // namespace engine::testing

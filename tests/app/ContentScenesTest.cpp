#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneFormat.h"

namespace {

using engine::SceneObject;

const std::filesystem::path kContent = GRAVELIGHT_CONTENT_DIR;

std::vector<std::filesystem::path> shippedFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kContent / folder)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool isPrefab(const std::filesystem::path& file) {
    return file.parent_path().filename() == "prefabs";
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string numbers(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + engine::formatNumber(values[i]);
    return text;
}

// Everything a built object tree is made of, as text: two trees that read the same run the
// same.
void describe(const SceneObject& object, const std::string& indent, std::string& out) {
    const auto& t = object.transform();
    out += indent + object.name() + " tag " + object.tag() + " layer " +
           std::to_string(object.layer()) + (object.activeSelf() ? " active" : " inactive") +
           " at" + numbers(&t.localPosition().x, 3) + " turned" + numbers(&t.localRotation().x, 4) +
           " scaled" + numbers(&t.localScale().x, 3) + "\n";
    for (const auto& component : object.components()) {
        const engine::ClassInfo* info = component->classInfo();
        out += indent + "  " + info->name + (component->enabled() ? "" : " disabled") + "\n";
        for (const auto& field : info->fields)
            out += indent + "    " + field.name + " = " + field.text(*component) + "\n";
    }
    for (const auto& child : object.children())
        describe(*child, indent + "  ", out);
}

std::string describe(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::string out;
    for (const auto& root : roots)
        describe(*root, "", out);
    return out;
}

std::string build(const std::filesystem::path& file, const std::string& text,
                  engine::Engine& engine) {
    if (!isPrefab(file)) return describe(engine::SceneFile::buildFromText(text, file, engine));
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(engine::SceneFile::buildPrefabFromText(text, file, engine));
    return describe(roots);
}

// Every scene the game ships must load: a typo in content shows up here, not in a player's hands.
TEST(ContentScenesTest, EverySceneLoads) {
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        engine::Engine engine;
        engine::LogCapture log;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(engine.loadSceneNow(name))
            << (log.lines().empty() ? name : log.lines()[0].text);
    }
    EXPECT_GT(scenes, 0);
}

class ShippedFileTest : public ::testing::TestWithParam<std::filesystem::path> {};

// The shipped files are kept in the canonical form, and that form builds exactly what the
// file it came from builds.
TEST_P(ShippedFileTest, IsInTheCanonicalFormThatBuildsTheSameObjects) {
    const std::filesystem::path& file = GetParam();
    engine::Engine engine;
    const std::string original = readText(file);
    const std::string formatted = engine::SceneFormat::formatText(original, file, engine);
    EXPECT_EQ(build(file, formatted, engine), build(file, original, engine));
    EXPECT_EQ(engine::SceneFormat::formatText(formatted, file, engine), formatted);
    EXPECT_TRUE(original == formatted) << "not in the canonical form: run gravelight "
                                          "--format-scene \""
                                       << file.string() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedFileTest, ::testing::ValuesIn(shippedFiles()),
                         [](const auto& info) {
                             std::string name = info.param.parent_path().filename().string() + "_" +
                                                info.param.stem().string();
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace

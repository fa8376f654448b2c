/*
 * Checks that SceneFormat turns scene and prefab files into one canonical text without changing
 * what they build. The first test formats hand-written text, compares it letter by letter and
 * builds a scene from the result; the others format files from the fixtures, one a prefab and one
 * that must be refused.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneFormat.h"

namespace engine::testing {
namespace {

// What a person might write: keys in any order, defaults spelt out, a vector a number per line.
const char* const kHandWritten = R"({"objects": [
  {"children": [], "name": "Player", "active": true, "layer": 0, "tag": "Untagged",
   "transform": {"scale": [1, 1, 1], "position": [
       1.5,
       0,
       -2
     ]}},
  {"prefab": "Pair", "name": "Twins", "active": true,
   "overrides": {"": {"Recorder[1]": {"targets": ["/Player"], "label": "second"}}},
   "components": [{"label": "recorder", "targets": [], "type": "Recorder", "enabled": true,
                   "target": "/Twins"}]}
]}
)";

// Player loses the settings equal to their defaults, such as layer 0 and scale 1, while the placed
// prefab keeps "active": true. The added Recorder keeps just its target, since the label
// "recorder" is the class default.
const char* const kCanonical = R"({
  "objects": [
    {"name": "Player", "transform": {"position": [1.5, 0, -2]}},
    {
      "name": "Twins",
      "prefab": "Pair",
      "active": true,
      "overrides": {"": {"Recorder[1]": {"label": "second", "targets": ["/Player"]}}},
      "components": [
        {"type": "Recorder", "target": "/Twins"}
      ]
    }
  ]
}
)";

TEST(SceneFormatTest, WritesTheCanonicalFormThatBuildsTheSameScene) {
    Engine engine{EngineConfig{fixtures()}};
    const std::string formatted = SceneFormat::formatText(kHandWritten, "hand.json", engine);
    EXPECT_EQ(formatted, kCanonical);
    auto roots = SceneFile::buildFromText(formatted, "canonical.json", engine);
    EXPECT_EQ(roots[0]->transform().localPosition(), glm::vec3(1.5f, 0.f, -2.f));
    const std::vector<Recorder*> twins = roots[1]->getComponents<Recorder>();
    // Two Recorders come from Pair and the third from the placement's own components.
    ASSERT_EQ(twins.size(), 3u);
    EXPECT_EQ(twins[1]->label, "second");
    EXPECT_EQ(twins[1]->targets.at(0).get(), roots[0].get());
    EXPECT_EQ(twins[2]->target.get(), roots[1].get());
}

TEST(SceneFormatTest, PrefabPathsStayRelativeToTheRoot) {
    Engine engine{EngineConfig{fixtures()}};
    // In a prefab "/" is its root and "/Head" the root's child; neither path gains the name
    // Zombie.
    EXPECT_EQ(SceneFormat::format(fixtures() + "/prefabs/Zombie.json", engine),
              R"({
  "name": "Zombie",
  "tag": "Enemy",
  "components": [
    {"type": "Recorder", "label": "zombie", "target": "/Head", "targets": ["/"]}
  ],
  "children": [
    {"name": "Head"}
  ]
}
)");
}

TEST(SceneFormatTest, AFileThatDoesNotLoadIsNotWritten) {
    // The formatter reports by throwing, so a caller gets no text to write.
    Engine engine{EngineConfig{fixtures()}};
    EXPECT_THROW(SceneFormat::format(fixtures() + "/scenes/Broken.json", engine), SceneError);
}

}  // namespace
}  // namespace engine::testing

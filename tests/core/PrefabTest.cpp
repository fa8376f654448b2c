/*
 * Checks that placing prefabs builds the same objects as writing them out by hand, and that edits
 * to prefab files are noticed. The parameterized test builds both forms in one engine, turns each
 * tree into JSON with describe and compares the texts. The cache tests rewrite, break and remove
 * files in a temporary content folder, first through whole scene loads and then on a PrefabCache
 * directly.
 */
#include <gtest/gtest.h>

#include "../prefs/TempDir.h"
#include "Recorder.h"
#include "platform/core/PrefabCache.h"
#include "platform/core/SceneFile.h"

namespace engine::testing {
namespace {

// Names what a built object's settings point at by its path in the built tree, so two builds
// compare setting by setting.
class PathsInTree : public EncodeContext {
public:
    // Two builds hold different objects at different addresses; a path such as "/A/Head" is the
    // same in both.
    std::string path(const SceneObject& object) override { return object.path(); }
};

// Everything a build gives an object and its subtree, as one JSON value: names, tags, layers,
// active flags, poses, and each component's class, enabled flag and every setting.
Json describe(const SceneObject& object) {
    PathsInTree paths;
    Json components = Json::array();
    // Components and children are listed in their stored order, so a build that has the right
    // parts in another order also fails the comparison.
    for (const auto& component : object.components()) {
        Json settings = {{"class", component->classInfo()->name},
                         {"enabled", component->enabled()}};
        // The settings come from the class's reflected fields, so one added to reflect is compared
        // with no change here. A field named "class" or "enabled" would overwrite the entry made
        // above.
        for (const auto& field : component->classInfo()->fields)
            settings[field.name] = field.encode(*component, paths);
        components.push_back(std::move(settings));
    }
    // Local values are enough, because each parent's own pose is described too.
    const Transform& pose = object.transform();
    Json children = Json::array();
    for (const auto& child : object.children())
        children.push_back(describe(*child));
    return {{"name", object.name()},
            {"tag", object.tag()},
            {"layer", object.layer()},
            {"active", object.activeSelf()},
            {"position", {pose.localPosition().x, pose.localPosition().y, pose.localPosition().z}},
            {"rotation",
             {pose.localRotation().w, pose.localRotation().x, pose.localRotation().y,
              pose.localRotation().z}},
            {"scale", {pose.localScale().x, pose.localScale().y, pose.localScale().z}},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

// Describes the roots in the order the build returned them, which makes the order of a scene's top
// objects part of the comparison.
Json describe(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    Json described = Json::array();
    for (const auto& root : roots)
        described.push_back(describe(*root));
    return described;
}

// A content folder of the test's own prefabs.
class PrefabContent {
public:
    // The folder has to exist before write can put a file into it.
    PrefabContent() { std::filesystem::create_directories(folder / "prefabs"); }
    // Writing the same name again replaces the file's text, which is how the cache test edits a
    // prefab between loads.
    void write(const std::string& prefab, const std::string& text) const {
        writeBytes(folder / "prefabs" / (prefab + ".json"), text);
    }

    // Tests declare their PrefabContent before the Engine that reads from it, so the folder object
    // outlives the engine.
    TempDir folder;
};

// The kit the cases place: a zombie with a head, a grave that places the zombie (a prefab
// inside a prefab), and a variant of the grave (a prefab that is a placement of another).
const char* const kZombie = R"({"name": "Zombie", "tag": "Enemy", "layer": 9,
  "transform": {"position": [1, 0, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Recorder", "label": "zombie", "target": "/Head", "targets": ["/"]}],
  "children": [{"name": "Head", "components": [{"type": "Recorder", "label": "head"}]}]})";
// Paths here start at the grave, even in the override on the zombie's head: placed as "Plain", the
// head's "/" becomes "/Plain" and not "/Plain/Risen". The zombie's own "/Head" still starts at the
// zombie and becomes "/Plain/Risen/Head".
const char* const kGrave = R"({"name": "Grave",
  "components": [{"type": "Recorder", "label": "grave", "target": "/Risen/Head"}],
  "children": [{"name": "Risen", "prefab": "Zombie", "transform": {"position": [0, -1, 0]},
                "overrides": {"Head": {"Recorder": {"label": "risen", "target": "/"}}}}]})";
// The override changes only the keys it names: Risen's Recorder is disabled and relabelled but
// keeps the target and targets from the Zombie file. Lid comes after the inherited Risen.
const char* const kOpenGrave = R"({"name": "OpenGrave", "prefab": "Grave", "active": false,
  "transform": {"rotation": [0, 90, 0]},
  "overrides": {"Risen": {"Recorder": {"enabled": false, "label": "awake"}}},
  "children": [{"name": "Lid"}]})";

// What the placements build written out by hand: the zombie, its head...
std::string zombieWrittenOut(const std::string& name, const std::string& position,
                             const std::string& zombieSettings, const std::string& headLabel,
                             const std::string& headTarget) {
    // The pieces go in as raw JSON, so headTarget must be empty or begin with a comma, as in ,
    // "target": "/G". The scale is fixed at [2, 2, 2] because a placement that gives only a
    // position keeps the prefab's scale.
    return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": 9,
      "transform": {"position": )" +
           position + R"(, "scale": [2, 2, 2]},
      "components": [{"type": "Recorder", )" +
           zombieSettings + R"(}],
      "children": [{"name": "Head", "components": [{"type": "Recorder", "label": ")" +
           headLabel + R"(")" + headTarget + "}]}]}";
}

// Both strings are spliced into an "objects" array after the Player object, so each may hold
// several objects separated by commas, with no comma at either end.
struct LaidOverCase {
    const char* what;        // the test's name
    std::string placed;      // the scene's objects placing the kit
    std::string writtenOut;  // the same objects with no prefab
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LaidOverCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LaidOverCase& laidOver, std::ostream* out) {
    *out << laidOver.what;
}

class PrefabLaidOverTest : public ::testing::TestWithParam<LaidOverCase> {};

TEST_P(PrefabLaidOverTest, BuildsTheObjectsTheFileWrittenOutBuilds) {
    // The whole kit is written before anything is built, since OpenGrave needs Grave and Grave
    // needs Zombie.
    PrefabContent content;
    content.write("Zombie", kZombie);
    content.write("Grave", kGrave);
    content.write("OpenGrave", kOpenGrave);
    Engine engine{EngineConfig{content.folder.path()}};
    // Player stands first in both texts because some cases point at "/Player".
    const auto placed = SceneFile::buildFromText(
        R"({"objects": [{"name": "Player"}, )" + GetParam().placed + "]}", "placed.json", engine);
    const auto writtenOut = SceneFile::buildFromText(
        R"({"objects": [{"name": "Player"}, )" + GetParam().writtenOut + "]}", "flat.json", engine);
    // Indented dumps put each value on its own line, so a failure shows which setting of which
    // object differs.
    EXPECT_EQ(describe(placed).dump(2), describe(writtenOut).dump(2));
}

// In the first case C follows the altered B and must match A but for its name and paths, so B's
// keys may not leak into later placements. In the second, the outer override adds targets to a
// head that Grave has already relabelled and retargeted, and all three settings hold. In the
// third, V's position [3, 0, 0] joins the variant's rotation, the empty Lid override changes
// nothing, and added components and children follow the inherited ones. The names must be unique
// and made of letters, digits or underscores, as GoogleTest requires of test names.
INSTANTIATE_TEST_SUITE_P(
    Placements, PrefabLaidOverTest,
    ::testing::Values(
        LaidOverCase{
            "PlacedPlainThenWithItsKeysAndAChildsOverride",
            R"({"prefab": "Zombie", "name": "A"},
               {"prefab": "Zombie", "name": "B", "tag": "Boss", "layer": 3, "active": false,
                "transform": {"position": [5, 6, 7]},
                "overrides": {"Head": {"Recorder": {"label": "bitten", "target": "/Player"}}}},
               {"prefab": "Zombie", "name": "C"})",
            zombieWrittenOut("A", "[1, 0, 0]",
                             R"("label": "zombie", "target": "/A/Head", "targets": ["/A"])", "head",
                             "") +
                "," +
                R"({"name": "B", "tag": "Boss", "layer": 3, "active": false,
                    "transform": {"position": [5, 6, 7], "scale": [2, 2, 2]},
                    "components": [{"type": "Recorder", "label": "zombie", "target": "/B/Head",
                                    "targets": ["/B"]}],
                    "children": [{"name": "Head", "components": [{"type": "Recorder",
                                  "label": "bitten", "target": "/Player"}]}]},)" +
                zombieWrittenOut("C", "[1, 0, 0]",
                                 R"("label": "zombie", "target": "/C/Head", "targets": ["/C"])",
                                 "head", "")},
        LaidOverCase{
            "APrefabPlacingAPrefabWithAnOverrideOfTheInnerOnesChild",
            R"({"prefab": "Grave", "name": "G", "transform": {"position": [0, 0, 9]},
                "overrides": {"Risen/Head": {"Recorder": {"targets": ["/G", "/Player"]}}}})",
            R"({"name": "G", "transform": {"position": [0, 0, 9]},
                "components": [{"type": "Recorder", "label": "grave", "target": "/G/Risen/Head"}],
                "children": [)" +
                zombieWrittenOut("Risen", "[0, -1, 0]",
                                 R"("label": "zombie", "target": "/G/Risen/Head",
                                    "targets": ["/G/Risen"])",
                                 "risen", R"(, "target": "/G", "targets": ["/G", "/Player"])") +
                "]}"},
        LaidOverCase{
            "AVariantPlacedWithATransformOfItsOwnAndAComponentAdded",
            R"({"prefab": "OpenGrave", "name": "V", "transform": {"position": [3, 0, 0]},
                "overrides": {"Lid": {}},
                "components": [{"type": "Recorder", "label": "added", "target": "/V/Lid"}],
                "children": [{"name": "Flowers", "components": [{"type": "Recorder"}]}]},
               {"prefab": "Grave", "name": "Plain"})",
            R"({"name": "V", "active": false,
                "transform": {"position": [3, 0, 0], "rotation": [0, 90, 0]},
                "components": [{"type": "Recorder", "label": "grave", "target": "/V/Risen/Head"},
                               {"type": "Recorder", "label": "added", "target": "/V/Lid"}],
                "children": [)" +
                zombieWrittenOut("Risen", "[0, -1, 0]",
                                 R"("enabled": false, "label": "awake",
                                    "target": "/V/Risen/Head", "targets": ["/V/Risen"])",
                                 "risen", R"(, "target": "/V")") +
                R"(, {"name": "Lid"}, {"name": "Flowers", "components": [{"type": "Recorder"}]}]},
                {"name": "Plain",
                 "components": [{"type": "Recorder", "label": "grave",
                                 "target": "/Plain/Risen/Head"}],
                 "children": [)" +
                zombieWrittenOut("Risen", "[0, -1, 0]",
                                 R"("label": "zombie", "target": "/Plain/Risen/Head",
                                    "targets": ["/Plain/Risen"])",
                                 "risen", R"(, "target": "/Plain")") +
                "]}"}),
    [](const auto& info) { return std::string(info.param.what); });

// The run keeps the prefabs it parsed; a file edited between two loads is still seen at once,
// even when it keeps its size and the file's clock has not moved on.
TEST(PrefabCacheTest, AnEditedPrefabIsSeenOnTheNextLoad) {
    PrefabContent content;
    std::filesystem::create_directories(content.folder / "scenes");
    writeBytes(content.folder / "scenes" / "Yard.json",
               R"({"objects": [{"name": "Z", "prefab": "Zombie"}]})");
    // One engine makes all the loads below, so anything it keeps from one load is there to go
    // stale in the next.
    Engine engine{EngineConfig{content.folder.path()}};
    // Looks the zombie up afresh on each call, because every successful load replaces the object.
    // A missing zombie gives a readable failure instead of a null dereference.
    auto labelNow = [&] {
        SceneObject* zombie = engine.find("/Z");
        return zombie ? zombie->getComponent<Recorder>()->label : "no zombie";
    };

    content.write("Zombie",
                  R"({"name": "Zombie", "components": [{"type": "Recorder", "label": "aaa"}]})");
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    EXPECT_EQ(labelNow(), "aaa");
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    EXPECT_EQ(labelNow(), "aaa") << "the kept prefab builds as the file did";

    // "bbb" is as long as "aaa", so the file's size gives no hint of the edit.
    content.write("Zombie",
                  R"({"name": "Zombie", "components": [{"type": "Recorder", "label": "bbb"}]})");
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    EXPECT_EQ(labelNow(), "bbb");

    // The text stops in the middle of an object, so the parser has to refuse it.
    content.write("Zombie", R"({"name": "Zombie", "components": [{"type": "Recorder", "label": )");
    {
        // Each failing load gets a capture in a block of its own, so the count of one line covers
        // that load alone.
        LogCapture log;
        EXPECT_FALSE(engine.loadSceneNow("Yard")) << "a prefab broken since is refused";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("Zombie.json: malformed JSON"), std::string::npos)
            << log.lines()[0].text;
    }
    std::filesystem::remove(content.folder / "prefabs" / "Zombie.json");
    {
        LogCapture log;
        EXPECT_FALSE(engine.loadSceneNow("Yard")) << "a prefab removed since is missed";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("no prefab \"Zombie\""), std::string::npos);
    }
    // A label not used before shows that the restored file was read, not a copy kept from "aaa" or
    // "bbb".
    content.write("Zombie",
                  R"({"name": "Zombie", "components": [{"type": "Recorder", "label": "ccc"}]})");
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    EXPECT_EQ(labelNow(), "ccc");
}

// A file whose status has settled is parsed once while it stays as it was; a change of its
// size or of its change time is a new file.
TEST(PrefabCacheTest, AKeptPrefabIsParsedAgainOnlyWhenItsFileChanges) {
    PrefabContent content;
    const std::filesystem::path file = content.folder / "prefabs" / "Zombie.json";
    PrefabCache cache;
    cache.setSettledAge(-3600);  // every status settled, as the shipped files' are
    content.write("Zombie", R"({"name": "Zombie"})");
    const std::shared_ptr<const Json> first = cache.parsed(file);
    ASSERT_TRUE(first);
    // Compares addresses, not contents: a second parse would make another Json, and since first
    // still holds the old one, its address cannot be reused.
    EXPECT_EQ(cache.parsed(file).get(), first.get());

    // The text grows from 18 to 34 bytes, so the size alone gives the edit away even if the file's
    // clock has not moved on.
    content.write("Zombie", R"({"name": "Zombie", "tag": "Enemy"})");
    const std::shared_ptr<const Json> edited = cache.parsed(file);
    ASSERT_TRUE(edited);
    // The empty default turns a missing tag into a failed comparison rather than an exception.
    EXPECT_EQ(edited->value("tag", ""), "Enemy");
    EXPECT_EQ((*first)["name"], "Zombie") << "a build still holding the old one keeps it whole";

    // Once the file is gone the result is null, even though the test still holds both earlier
    // parses.
    std::filesystem::remove(file);
    EXPECT_FALSE(cache.parsed(file));
}

}  // namespace
}  // namespace engine::testing

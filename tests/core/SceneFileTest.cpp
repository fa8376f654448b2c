/*
 * Checks that scene text either builds a complete scene or is refused with one exact message and
 * no effect on the running scene. Small helpers wrap JSON fragments in a scene, a table feeds the
 * broken ones to SceneFile::buildFromText, and single tests cover loading by name, prefab
 * overrides, unreadable files and event bindings. buildFromText and build report failure by
 * throwing SceneError, while Engine::loadSceneNow returns false and logs a line. Tests that read
 * the Recorder journal clear it first, as it is shared by the whole process.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneFile.h"

namespace engine::testing {
namespace {

// A control with the two kinds of scene-configured event, and a whole number.
class TestControl : public Behaviour {
public:
    SceneEvent onClick;
    // invoke() takes a number, which goes to the operations whose binding has no "arg" of its own.
    ValueEvent onChange;
    // An int, so the table can offer values that are whole but too large for it, such as
    // 4294967386.
    int order = 0;
    // The strings are the setting names used in the JSON. The error table spells them out, as in
    // TestControl.order, so a rename here changes the expected messages.
    static void reflect(Reflector<TestControl>& r) {
        r.field("onClick", &TestControl::onClick)
            .field("onChange", &TestControl::onChange)
            .field("order", &TestControl::order);
    }
};
REGISTER_BEHAVIOUR(TestControl);

// Panel is the first root and A the second, so messages about the components start with /A. The
// text closes A before more is added, so more has to begin with a comma and hold further root
// objects.
std::string sceneWith(const std::string& components, const std::string& more = "") {
    return R"({"objects": [ {"name": "Panel"}, {"name": "A", "components": [)" + components + "]}" +
           more + "]}";
}

// A carries a Recorder beside the control, which makes "/A" a valid target for Recorder
// operations, while Panel has none. The binding becomes entry 0 of onClick, hence
// TestControl.onClick[0] in the expected messages.
std::string controlWith(const std::string& binding) {
    return sceneWith(R"({"type": "Recorder"}, {"type": "TestControl", "onClick": [)" + binding +
                     "]}");
}

// Writes all the openings, then as many closings, so depth 2 with brackets gives [[]]. The deep
// rows of the table are therefore balanced JSON, and depth is the reason to refuse them.
std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Player is root 0 and the prefab placed as Z is root 1. The overrides argument is a raw JSON
// object, keyed first by an object in the prefab and then by a component such as Recorder[1].
std::string placementOf(const std::string& prefab, const std::string& overrides) {
    return R"({"objects": [{"name": "Player"}, {"prefab": ")" + prefab +
           R"(", "name": "Z", "overrides": )" + overrides + "}]}";
}

// Zombies placed side by side, each the prefab's two objects.
std::string zombies(int count) {
    // The names count from Z0, and the comma goes before each entry but the first, as JSON allows
    // none after the last. At two objects each, Z0 to Z49999 make exactly 100000, so with 50'001
    // placements Z50000 is the first to pass the limit.
    std::string objects;
    for (int i = 0; i < count; ++i)
        objects += std::string(i ? ", " : "") + R"({"prefab": "Zombie", "name": "Z)" +
                   std::to_string(i) + "\"}";
    return R"({"objects": [)" + objects + "]}";
}

// Long enough to show that a message quotes just the first 60 characters of a name and then gives
// its length.
const std::string kMillionCharacters(1'000'000, 'x');

struct BrokenFile {
    // Doubles as the test's name once characters other than letters and digits become underscores,
    // so it must stay unique after that change.
    const char* what;
    std::string text;
    // The complete text of the exception: the file name, then where the fault lies if it has a
    // place, then the reason.
    std::string message;
};

class BrokenSceneTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenSceneTest, IsRefusedWithOneClearMessage) {
    // A new engine for each row, with the fixtures as content folder, so the rows that place
    // Zombie, Pair or Untyped can find their prefabs.
    Engine engine{EngineConfig{fixtures()}};
    try {
        SceneFile::buildFromText(GetParam().text, "bad.json", engine);
        // FAIL records the failure and returns from the test body, which works because that body
        // returns void.
        FAIL() << "accepted";
    } catch (const SceneError& error) {
        // Equality, not a search, so a change to the wording, the path or a limit in the loader
        // shows up here. An exception of another type is not caught and fails the test too.
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// The place in a message narrows from the file to the object path, the component, the setting and
// the array index, as in /A: Recorder.targets[1]. Several rows sit just past a limit: layer 32 is
// one above 31, and -2147483649 is one below the smallest int. Others would pass if the value were
// narrowed before the check: 4294967296 is 2^32 and would wrap to layer 0, and 4294967386 would
// wrap to 90. An object whose name is unusable appears as ? in the path.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSceneTest,
    ::testing::Values(
        BrokenFile{"malformed", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}",
                   "bad.json: malformed JSON at line 2, column 16: syntax error while parsing "
                   "object key - unexpected ','; expected string literal"},
        BrokenFile{"not a scene", "[1, 2]",
                   "bad.json: a scene file holds an object {\"objects\": [...]}"},
        BrokenFile{"unknown top key", R"({"objects": [], "lights": 1})",
                   "bad.json: unknown key \"lights\""},
        BrokenFile{"nameless", R"({"objects": [{"tag": "x"}]})",
                   "bad.json: /?: an object needs a non-empty \"name\""},
        BrokenFile{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
                   "bad.json: /A: unknown key \"colour\""},
        BrokenFile{"layer",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": 32}]}]})",
                   "bad.json: /A/B: \"layer\" must be an integer in 0..31, got 32"},
        BrokenFile{
            "transform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
            "bad.json: /A: transform.position: expected an array of 3 numbers, got an array [1,2]"},
        BrokenFile{"unknown behaviour", sceneWith(R"({"type": "Nope"})"),
                   "bad.json: /A: unknown behaviour \"Nope\""},
        BrokenFile{"unknown setting", sceneWith(R"({"type": "Recorder", "lable": "x"})"),
                   "bad.json: /A: Recorder.lable: unknown setting"},
        BrokenFile{"wrong type", sceneWith(R"({"type": "Recorder", "label": 3})"),
                   "bad.json: /A: Recorder.label: expected a string, got an integer 3"},
        BrokenFile{"dangling reference", sceneWith(R"({"type": "Recorder", "target": "/Nowhere"})"),
                   "bad.json: /A: Recorder.target: no object at path \"/Nowhere\""},
        BrokenFile{"bad array entry", sceneWith(R"({"type": "Recorder", "targets": ["/A", 5]})"),
                   "bad.json: /A: Recorder.targets[1]: expected an object path or null, got an "
                   "integer 5"},
        BrokenFile{"relative path", sceneWith(R"({"type": "Recorder", "target": "A"})"),
                   "bad.json: /A: Recorder.target: object path \"A\" must start with /"},
        BrokenFile{"missing prefab", R"({"objects": [{"prefab": "Ghost", "name": "G"}]})",
                   "bad.json: /G: no prefab \"Ghost\" (" + fixtures() + "/prefabs/Ghost.json)"},
        BrokenFile{"number beyond a double",
                   "{\"objects\": [\n  {\"name\": \"A\", \"layer\": 1e400}]}",
                   "bad.json: malformed JSON at line 2, column 26: number overflow parsing "
                   "'1e400' (a number must fit a double)"},
        BrokenFile{"huge fraction for an integer",
                   sceneWith(R"({"type": "TestControl", "order": 1e300})"),
                   "bad.json: /A: TestControl.order: expected an integer in "
                   "-2147483648..2147483647, got a number 1e+300"},
        BrokenFile{"integer beyond an int",
                   sceneWith(R"({"type": "TestControl", "order": 4294967386})"),
                   "bad.json: /A: TestControl.order: expected an integer in "
                   "-2147483648..2147483647, got an integer 4294967386"},
        BrokenFile{"layer that wraps to 0", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                   "bad.json: /A: \"layer\" must be an integer in 0..31, got 4294967296"},
        BrokenFile{"argument beyond an int",
                   controlWith(R"({"target": "/A", "op": "Recorder.Count", "arg": -2147483649})"),
                   "bad.json: /A: TestControl.onClick[0].arg: expected an integer argument in "
                   "-2147483648..2147483647, got an integer -2147483649"},
        BrokenFile{"hidden key of a component",
                   sceneWith(R"({"type": "Recorder", "$fieldBases": 5})"),
                   "bad.json: /A: Recorder.$fieldBases: unknown setting"},
        BrokenFile{"hidden key of an override",
                   placementOf("Zombie", R"({"": {"Recorder": {"$fieldBases": 5}}})"),
                   "bad.json: /Z: Recorder.$fieldBases: unknown setting"},
        BrokenFile{"prefab component without a type name",
                   placementOf("Untyped", R"({"": {"Recorder": {"label": "x"}}})"),
                   "bad.json: /Z: a component needs a \"type\""},
        BrokenFile{"override past the last of a class",
                   placementOf("Pair", R"({"": {"Recorder[2]": {"label": "x"}}})"),
                   "bad.json: /Z: no Recorder[2] in prefab \"Pair\": the object has 2 Recorders, "
                   "counted from [0]"},
        BrokenFile{"override selector", placementOf("Pair", R"({"": {"Recorder[x]": {}}})"),
                   "bad.json: /Z: \"Recorder[x]\": a component is \"Class\" or \"Class[N]\", "
                   "the Nth of its class from 0"},
        BrokenFile{"override of no object", placementOf("Zombie", R"({"Tail": {}})"),
                   "bad.json: /Z: no object \"Tail\" in prefab \"Zombie\""},
        BrokenFile{"siblings of one name",
                   R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"},
                       {"name": "B"}]}]})",
                   "bad.json: /A: children [0] and [2] are both named \"B\"; a path reaches only "
                   "the first"},
        BrokenFile{"roots of one name", R"({"objects": [{"name": "A"}, {"name": "A"}]})",
                   "bad.json: /: objects [0] and [1] are both named \"A\"; a path reaches only "
                   "the first"},
        BrokenFile{"a placement's child named like the prefab's",
                   R"({"objects": [{"prefab": "Zombie", "name": "Z",
                       "children": [{"name": "Head"}]}]})",
                   "bad.json: /Z: children [0] and [1] are both named \"Head\"; a path reaches "
                   "only the first"},
        BrokenFile{"name with a slash",
                   R"({"objects": [{"name": "A", "children": [{"name": "b/c"}]}]})",
                   "bad.json: /A/?: the name \"b/c\" contains \"/\", so no path could reach it"},
        BrokenFile{"name of a million characters",
                   R"({"objects": [{"name": ")" + kMillionCharacters + R"("}]})",
                   "bad.json: /?: the name \"" + std::string(60, 'x') +
                       "...(1000000 characters)\" is longer than 100 characters"},
        BrokenFile{
            "unknown key of a million characters",
            R"({"objects": [{"name": "A", ")" + kMillionCharacters + R"(": 1}]})",
            "bad.json: /A: unknown key \"" + std::string(60, 'x') + "...(1000000 characters)\""},
        BrokenFile{
            "setting nested ten thousand deep",
            sceneWith(R"({"type": "Recorder", "targets": )" + nested("[", "]", 10'000) + "}"),
            "bad.json: arrays and objects nested deeper than 256 levels"},
        BrokenFile{
            "children nested ten thousand deep",
            R"({"objects": [)" + nested(R"({"name": "A", "children": [)", "]}", 10'000) + "]}",
            "bad.json: arrays and objects nested deeper than 256 levels"},
        BrokenFile{"more objects than a scene may build", zombies(50'001),
                   "bad.json: /Z50000: the file builds more than 100000 objects (prefabs placing "
                   "many prefabs?)"},
        BrokenFile{"prefab by an absolute path", placementOf("/etc/passwd", "{}"),
                   "bad.json: /Z: prefab name \"/etc/passwd\" must not be an absolute path: it "
                   "names a file inside the content folder"},
        BrokenFile{"prefab outside the prefabs", placementOf("../scenes/Plain", "{}"),
                   "bad.json: /Z: prefab name \"../scenes/Plain\" must stay inside the content "
                   "folder (no \"..\", \".\" or empty step)"},
        BrokenFile{"unknown operation", controlWith(R"({"target": "/A", "op": "Recorder.Pong"})"),
                   "bad.json: /A: TestControl.onClick[0].op: unknown operation \"Recorder.Pong\""},
        BrokenFile{"operation of an absent behaviour",
                   controlWith(R"({"target": "/Panel", "op": "Recorder.Ping"})"),
                   "bad.json: /A: TestControl.onClick[0].op: no Recorder on /Panel"},
        BrokenFile{"unknown class in binding",
                   controlWith(R"({"target": "/A", "op": "Menu.Ping"})"),
                   "bad.json: /A: TestControl.onClick[0].op: unknown behaviour \"Menu\""},
        BrokenFile{
            "missing argument", controlWith(R"({"target": "/A", "op": "Recorder.Count"})"),
            "bad.json: /A: TestControl.onClick[0].arg: Recorder.Count needs an argument (int)"},
        BrokenFile{"wrong argument",
                   controlWith(R"({"target": "/A", "op": "Recorder.Count", "arg": 1.5})"),
                   "bad.json: /A: TestControl.onClick[0].arg: expected an integer argument in "
                   "-2147483648..2147483647, got a number 1.5"},
        BrokenFile{"argument to none",
                   controlWith(R"({"target": "/A", "op": "Recorder.Ping", "arg": 1})"),
                   "bad.json: /A: TestControl.onClick[0].arg: Recorder.Ping takes no argument"},
        BrokenFile{"set active without argument",
                   controlWith(R"({"target": "/Panel", "op": "SetActive"})"),
                   "bad.json: /A: TestControl.onClick[0].arg: SetActive needs an argument (bool)"},
        BrokenFile{"dangling binding target",
                   controlWith(R"({"target": "/Gone", "op": "SetActive", "arg": true})"),
                   "bad.json: /A: TestControl.onClick[0].target: no object at path \"/Gone\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in such a name, so "not a scene"
        // becomes not_a_scene.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast matters because isalnum is undefined for most negative values, which a
            // plain char can hold outside ASCII.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// A refused load leaves the running scene as it was. Broken holds a valid object ahead of the
// faulty one, so an empty journal shows that no hook runs until the whole file has been built.
TEST(SceneFileTest, NoHalfLoadedSceneEverRuns) {
    Recorder::journal.clear();
    Engine engine{EngineConfig{fixtures()}};
    // Plain must be active first, or the checks below would have no scene to find intact.
    ASSERT_TRUE(engine.loadSceneNow("Plain"));
    // Drops whatever loading Plain wrote, so a line found later comes from the broken load.
    Recorder::journal.clear();
    LogCapture log;
    EXPECT_FALSE(engine.loadSceneNow("Broken"));
    EXPECT_TRUE(Recorder::journal.empty()) << "the valid object before the error never woke";
    EXPECT_EQ(engine.activeSceneName(), "Plain");
    EXPECT_NE(engine.find("/Other"), nullptr);
    // ASSERT stops the test if the count is wrong, as the next check indexes the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("Broken.json: /Bad: Recorder.label: expected a string"),
              std::string::npos);
}

// Pair holds two Recorders on one object, and the selector Recorder[1] counts from 0, so the
// second changes while the first keeps its label and its empty targets. The override leaves target
// out, so that setting still comes from the prefab.
TEST(SceneFileTest, AnOverrideReachesTheSecondComponentOfAClass) {
    Engine engine{EngineConfig{fixtures()}};
    // The roots come back to the test and are not attached to the engine here; their references
    // are already resolved at this point.
    auto roots = SceneFile::buildFromText(
        placementOf("Pair",
                    R"({"": {"Recorder[1]": {"label": "changed", "targets": ["/Player"]}}})"),
        "pair.json", engine);
    const std::vector<Recorder*> recorders = roots[1]->getComponents<Recorder>();
    // Later lines index both entries, so a wrong count has to stop the test.
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0]->label, "first");
    EXPECT_EQ(recorders[1]->label, "changed");
    // In the prefab a path starts at the prefab's root, which is Z here; in an override it starts
    // at the scene, where Player is root 0.
    EXPECT_EQ(recorders[1]->target.get(), roots[1].get()) << "the prefab's own layer still holds";
    EXPECT_EQ(recorders[1]->targets.at(0).get(), roots[0].get())
        << "override paths are the scene's";
    EXPECT_TRUE(recorders[0]->targets.empty());
}

TEST(SceneFileTest, NamesReachingOutsideTheContentFolderAreRefused) {
    Engine engine{EngineConfig{fixtures()}};
    // In turn: a climb out of the folder, an absolute path, a dot step, an empty step and an empty
    // name.
    for (const std::string name : {"../scenes/Plain", "/etc/passwd", "./Plain", "a//b", ""}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(engine.loadSceneNow(name));
        ASSERT_EQ(log.lines().size(), 1u);
        // The line has to blame the scene name; without this check an ordinary message about a
        // missing file would pass as well.
        EXPECT_NE(log.lines()[0].text.find("scene name"), std::string::npos) << log.lines()[0].text;
    }
    // The same engine still loads a good name after the five refusals.
    EXPECT_TRUE(engine.loadSceneNow("Plain"));
}

TEST(SceneFileTest, AFileThatCannotBeReadSaysWhy) {
    struct Case {
        std::string file;
        std::string reason;
    };
    // Merely opening the file would not sort these out: /dev/null opens and reads as empty, so the
    // kind of file has to be checked.
    for (const Case& c : {Case{fixtures() + "/scenes/Missing.json", "no such file or directory"},
                          Case{fixtures() + "/scenes", "it is a folder"},
                          Case{"/dev/null", "it is not a regular file (a pipe or a device)"}}) {
        // The paths are complete, so this engine is given no content folder.
        Engine engine;
        try {
            SceneFile::build(c.file, engine);
            // ADD_FAILURE goes on to the next case, where FAIL would leave the loop.
            ADD_FAILURE() << c.file << " was read";
        } catch (const SceneError& error) {
            EXPECT_EQ(std::string(error.what()), c.file + ": cannot read the file: " + c.reason);
        }
    }
}

TEST(SceneFileTest, BindingsCallOperationsInOrderWithTheirArguments) {
    Recorder::journal.clear();
    Engine engine;
    // Panel carries no Recorder, so SetActive leaves no line in the journal and is checked through
    // activeSelf instead.
    const std::string text = sceneWith(
        R"({"type": "Recorder", "label": "r"}, {"type": "TestControl",
            "onClick": [{"target": "/A", "op": "Recorder.Ping"},
                        {"target": "/A", "op": "Recorder.Count", "arg": 3},
                        {"target": "/Panel", "op": "SetActive", "arg": false}],
            "onChange": [{"target": "/A", "op": "Recorder.Volume"},
                         {"target": "/A", "op": "Recorder.Volume", "arg": 0.25}]})");
    // buildFromText hands over detached roots; attach takes each of them by move, after which find
    // can reach them by path.
    for (auto& root : SceneFile::buildFromText(text, "events.json", engine))
        engine.attach(std::move(root));
    auto* control = engine.find("/A")->getComponent<TestControl>();
    // Drops any hook lines written while attaching, so the comparison below sees the operations
    // alone.
    Recorder::journal.clear();

    control->onClick.invoke();
    // The first binding has no arg and receives the 0.75 passed here; the second keeps its own
    // 0.25 whatever the event carries.
    control->onChange.invoke(0.75f);
    EXPECT_EQ(Recorder::journal,
              (std::vector<std::string>{"r.Ping", "r.Count 3", "r.Volume 0.75", "r.Volume 0.25"}));
    EXPECT_FALSE(engine.find("/Panel")->activeSelf());
}

}  // namespace
}  // namespace engine::testing

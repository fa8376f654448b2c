#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneFile.h"

namespace engine::testing {
namespace {

// A control with the two kinds of scene-configured event.
class TestControl : public Behaviour {
public:
    SceneEvent onClick;
    ValueEvent onChange;
    static void reflect(Reflector<TestControl>& r) {
        r.field("onClick", &TestControl::onClick).field("onChange", &TestControl::onChange);
    }
};
REGISTER_BEHAVIOUR(TestControl);

std::string sceneWith(const std::string& components, const std::string& more = "") {
    return R"({"objects": [ {"name": "Panel"}, {"name": "A", "components": [)" + components + "]}" +
           more + "]}";
}

std::string controlWith(const std::string& binding) {
    return sceneWith(R"({"type": "Recorder"}, {"type": "TestControl", "onClick": [)" + binding +
                     "]}");
}

struct BrokenFile {
    const char* what;
    std::string text;
    std::string message;
};

class BrokenSceneTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenSceneTest, IsRefusedWithOneClearMessage) {
    Engine engine;
    try {
        SceneFile::buildFromText(GetParam().text, "bad.json", engine);
        FAIL() << "accepted";
    } catch (const SceneError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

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
                   "bad.json: /G: no prefab \"Ghost\" (" GRAVELIGHT_CONTENT_DIR
                   "/prefabs/Ghost.json)"},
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
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(SceneFileTest, NoHalfLoadedSceneEverRuns) {
    Recorder::journal.clear();
    Engine engine{EngineConfig{fixtures()}};
    ASSERT_TRUE(engine.loadSceneNow("Plain"));
    Recorder::journal.clear();
    LogCapture log;
    EXPECT_FALSE(engine.loadSceneNow("Broken"));
    EXPECT_TRUE(Recorder::journal.empty()) << "the valid object before the error never woke";
    EXPECT_EQ(engine.activeSceneName(), "Plain");
    EXPECT_NE(engine.find("/Other"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("Broken.json: /Bad: Recorder.label: expected a string"),
              std::string::npos);
}

TEST(SceneFileTest, BindingsCallOperationsInOrderWithTheirArguments) {
    Recorder::journal.clear();
    Engine engine;
    const std::string text = sceneWith(
        R"({"type": "Recorder", "label": "r"}, {"type": "TestControl",
            "onClick": [{"target": "/A", "op": "Recorder.Ping"},
                        {"target": "/A", "op": "Recorder.Count", "arg": 3},
                        {"target": "/Panel", "op": "SetActive", "arg": false}],
            "onChange": [{"target": "/A", "op": "Recorder.Volume"},
                         {"target": "/A", "op": "Recorder.Volume", "arg": 0.25}]})");
    for (auto& root : SceneFile::buildFromText(text, "events.json", engine))
        engine.attach(std::move(root));
    auto* control = engine.find("/A")->getComponent<TestControl>();
    Recorder::journal.clear();

    control->onClick.invoke();
    control->onChange.invoke(0.75f);
    EXPECT_EQ(Recorder::journal,
              (std::vector<std::string>{"r.Ping", "r.Count 3", "r.Volume 0.75", "r.Volume 0.25"}));
    EXPECT_FALSE(engine.find("/Panel")->activeSelf());
}

}  // namespace
}  // namespace engine::testing

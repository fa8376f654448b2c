/*
 * Runs a real Engine to check that copies remap their references, that delayed destruction follows
 * scaled time, and that scenes and prefabs load as expected. The first tests build their objects
 * in code; those on SceneLoadTest load scenes from the fixtures folder and look objects up by
 * path. Ref handles show whether an object outlived a load, and the static Recorder::journal
 * records which keeper became the instance.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Singleton.h"

namespace engine::testing {
namespace {

// A singleton that lives for the whole run, as the audio managers and the ad manager do.
class TestKeeper : public Behaviour, public KeptSingleton<TestKeeper> {
public:
    std::string label;
    void awake() override {
        // A keeper that fails to claim the instance leaves here, so the journal gets a line only
        // from a successful claim. The load test counts those lines.
        if (!claimInstance(*this)) return;
        Recorder::journal.push_back(label + " became the instance");
    }
    static void reflect(Reflector<TestKeeper>& r) { r.field("label", &TestKeeper::label); }
};
REGISTER_BEHAVIOUR(TestKeeper);

TEST(CopyTest, ReferencesInsideTheTemplatePointInsideTheCopy) {
    Engine engine;
    SceneObject& outside = engine.createObject("Outside");
    SceneObject& enemy = engine.createObject("Enemy");
    SceneObject& eyes = engine.createObject("Eyes", &enemy);
    auto& brain = enemy.addComponent<Recorder>();
    brain.label = "brain";
    brain.target = &eyes;
    // One target lies outside the template and one is the template's own root, so the copy has to
    // keep the first and remap the second.
    brain.targets = {&outside, &enemy};
    enemy.setTag("Enemy");
    enemy.transform().setLocalPosition({4.f, 0.f, 1.f});

    SceneObject& copy = engine.instantiate(enemy);
    auto* copiedBrain = copy.getComponent<Recorder>();
    ASSERT_NE(copiedBrain, nullptr);
    EXPECT_NE(&copy, &enemy);
    EXPECT_EQ(copiedBrain->label, "brain");
    EXPECT_EQ(copiedBrain->target.get(), copy.child(0)) << "inner reference remapped";
    EXPECT_EQ(copiedBrain->targets[0].get(), &outside) << "outer reference kept";
    EXPECT_EQ(copiedBrain->targets[1].get(), &copy);
    EXPECT_EQ(copy.tag(), "Enemy");
    EXPECT_EQ(copy.transform().position(), glm::vec3(4.f, 0.f, 1.f));
    EXPECT_EQ(brain.target.get(), &eyes) << "the template is untouched";
}

TEST(CopyTest, DestroyAfterADelayInScaledTime) {
    Engine engine;
    SceneObject& shell = engine.createObject("Shell");
    Ref<SceneObject> ref = &shell;
    engine.destroy(shell, 1.f);
    Time::setTimeScale(0.f);
    // At scale 0 these hundred ticks pass 10 seconds of real time but no scaled time, so the 1
    // second delay has not begun to run out.
    for (int i = 0; i < 100; ++i)
        engine.tick(0.1);
    EXPECT_TRUE(ref);
    Time::setTimeScale(1.f);
    // Ten ticks of 0.1 at scale 1 make up the whole delay of 1 second.
    for (int i = 0; i < 10; ++i)
        engine.tick(0.1);
    EXPECT_FALSE(ref);
}

class SceneLoadTest : public ::testing::Test {
protected:
    // The journal is static and outlives each test's engine, so lines from an earlier test would
    // otherwise upset the counts.
    void SetUp() override { Recorder::journal.clear(); }
    Engine engine{EngineConfig{fixtures()}};
};

TEST_F(SceneLoadTest, KeptObjectsSurviveTwoLoadsAndALaterSingletonCopyDestroysItself) {
    ASSERT_TRUE(engine.loadSceneNow("First"));
    EXPECT_EQ(engine.activeSceneName(), "First");
    ASSERT_NE(engine.find("/Keeper"), nullptr);
    // Refs rather than plain pointers: they turn false once their object is destroyed, so they can
    // still be tested after the loads below.
    Ref<SceneObject> keeper = engine.find("/Keeper");
    Ref<SceneObject> leaves = engine.find("/Leaves");

    engine.loadScene("Second");
    EXPECT_EQ(engine.activeSceneName(), "First") << "a load takes effect after the frame";
    engine.tick(0.1);
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_FALSE(leaves);
    EXPECT_TRUE(keeper);
    EXPECT_NE(engine.find("/Keeper/Panel"), nullptr) << "the kept object's children come along";
    EXPECT_EQ(engine.find("/Other")->getComponent<Recorder>()->target.get(), keeper.get())
        << "a scene can refer to a kept object";

    engine.loadScene("First");  // which holds another keeper
    engine.tick(0.1);
    EXPECT_TRUE(keeper);
    ASSERT_EQ(engine.keptObjects().size(), 1u);
    EXPECT_EQ(TestKeeper::instance->label, "first");
    EXPECT_EQ(
        std::count(Recorder::journal.begin(), Recorder::journal.end(), "first became the instance"),
        1);
    EXPECT_NE(engine.find("/Leaves"), nullptr);
}

TEST_F(SceneLoadTest, ABrokenSceneIsRefusedAndTheCurrentOneKeepsRunning) {
    ASSERT_TRUE(engine.loadSceneNow("Plain"));
    // Capturing starts after the good load, so the single line expected below can only come from
    // the failed one.
    LogCapture log;
    engine.loadScene("Missing");
    engine.tick(0.1);
    EXPECT_EQ(engine.activeSceneName(), "Plain");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("cannot load scene \"Missing\""), std::string::npos);
}

TEST_F(SceneLoadTest, PrefabsArePlacedWithOverridesAndPathsRelativeToTheirRoot) {
    ASSERT_TRUE(engine.loadSceneNow("Prefabbed"));
    SceneObject* left = engine.find("/Group/Left Zombie");
    SceneObject* right = engine.find("/Group/Right Zombie");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    auto* leftBrain = left->getComponent<Recorder>();
    auto* rightBrain = right->getComponent<Recorder>();
    EXPECT_EQ(leftBrain->label, "zombie");
    EXPECT_EQ(rightBrain->label, "big zombie");
    EXPECT_EQ(leftBrain->target.get(), left->find("Head"));
    EXPECT_EQ(rightBrain->target.get(), right->find("Head"));
    EXPECT_EQ(rightBrain->targets.at(0).get(), engine.find("/Player"))
        << "override paths are the scene's";
    EXPECT_EQ(right->transform().localPosition(), glm::vec3(5.f, 0.f, 0.f));
    EXPECT_EQ(right->getComponents<Recorder>().size(), 2u) << "a placement may add components";
}

}  // namespace
}  // namespace engine::testing

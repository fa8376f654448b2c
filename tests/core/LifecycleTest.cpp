/*
 * Pins down the order in which the engine calls hooks, from an object's first activation through
 * the phases of a frame to its destruction. Recorder components and NotingSystem write each call
 * into one static journal; tests clear it before the part they check and mostly compare it whole,
 * so a missing, extra or misplaced hook fails. Further tests cover how much time a long frame
 * counts for, the transform's conventions, and systems that are added while a frame is running.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::journal.clear(); }
    Recorder& recorder(SceneObject& object, const std::string& label) {
        auto& r = object.addComponent<Recorder>();
        r.label = label;
        return r;
    }
    Engine engine;
};

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButStartsOnlyOnceEnabled) {
    // Built outside the engine, so the component is already disabled when its object comes in.
    // Awake runs all the same, while enable and start wait.
    auto made = std::make_unique<SceneObject>("Holder");
    Recorder& r = recorder(*made, "r");
    r.setEnabled(false);
    engine.attach(std::move(made));
    // A millisecond is far below a fixed step, so no r.fixed line enters the journal.
    engine.tick(0.001);
    EXPECT_EQ(Recorder::journal, (Journal{"r.awake"}));

    Recorder::journal.clear();
    r.setEnabled(true);
    engine.tick(0.001);
    EXPECT_EQ(Recorder::journal, (Journal{"r.enable", "r.start", "r.update", "r.late"}));

    Recorder::journal.clear();
    // No tick follows: both hooks run inside setEnabled itself.
    r.setEnabled(false);
    r.setEnabled(true);
    EXPECT_EQ(Recorder::journal, (Journal{"r.disable", "r.enable"})) << "start runs only once";
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto made = std::make_unique<SceneObject>("Sleeper");
    // An inactive object holds back awake as well, unlike a disabled component on an active
    // object.
    made->setActive(false);
    recorder(*made, "s");
    SceneObject& sleeper = engine.attach(std::move(made));
    engine.tick(0.001);
    EXPECT_TRUE(Recorder::journal.empty());

    sleeper.setActive(true);
    engine.tick(0.001);
    EXPECT_EQ(Recorder::journal, (Journal{"s.awake", "s.enable", "s.start", "s.update", "s.late"}));
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInOrderAndBehavioursInSceneOrder) {
    SceneObject& root = engine.createObject("Root");
    SceneObject& child = engine.createObject("Child", &root);
    SceneObject& second = engine.createObject("Second");
    // Components are added in the order c, a, b, so the expected a, b, c can only come from the
    // scene: a root, then its child, then the next root.
    recorder(second, "c");
    recorder(root, "a");
    recorder(child, "b");
    engine.tick(0.0);  // the start frame, with no fixed step yet
    Recorder::journal.clear();

    engine.tick(Clock::fixedStep);
    EXPECT_EQ(Recorder::journal, (Journal{"a.fixed", "b.fixed", "c.fixed", "a.update", "b.update",
                                          "c.update", "a.late", "b.late", "c.late"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    SceneObject& object = engine.createObject("Stepper");
    recorder(object, "f");
    auto fixedSteps = [&] {
        return std::count(Recorder::journal.begin(), Recorder::journal.end(), "f.fixed");
    };
    // A frame of 0.0167 s is shorter than a step of 0.02 s, so some frames take no step. What is
    // left over must carry into the next frame, or the sixty of them would not add up to 50 steps.
    for (int i = 0; i < 60; ++i)
        engine.tick(1.0 / 60.0);
    EXPECT_EQ(fixedSteps(), 50) << "one second of game time is 50 fixed steps";

    Recorder::journal.clear();
    Time::setTimeScale(0.f);
    for (int i = 0; i < 60; ++i)
        engine.tick(1.0 / 60.0);
    EXPECT_EQ(fixedSteps(), 0);
}

TEST_F(LifecycleTest, AStalledFrameCountsAsAThirdOfASecondAndALongBacklogIsDropped) {
    SceneObject& object = engine.createObject("Stepper");
    recorder(object, "f");
    auto fixedSteps = [&] {
        return std::count(Recorder::journal.begin(), Recorder::journal.end(), "f.fixed");
    };
    engine.tick(0.0);
    Recorder::journal.clear();
    // The frame is cut to a third of a second, and 0.3333 / 0.02 is 16.7, so 16 whole steps fit.
    engine.tick(5.0);  // a window dragged for five seconds
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 3.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 3.f);
    EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(fixedSteps(), 16) << "a third of a second holds 16 whole fixed steps";

    Recorder::journal.clear();
    // Three times a third of a second is a full second of game time, the 50 steps due below, yet
    // one frame runs no more than 16.
    Time::setTimeScale(3.f);
    engine.tick(1.0 / 3.0);  // 50 steps of game time are due
    EXPECT_EQ(fixedSteps(), 16);
    Recorder::journal.clear();
    // A frame of no length adds no time, so a step here could only come from the backlog.
    engine.tick(0.0);
    EXPECT_EQ(fixedSteps(), 0) << "the rest of the backlog was dropped";
}

TEST_F(LifecycleTest, DestroyRunsDisableAndDestroyOnceAndEmptiesReferences) {
    SceneObject& parent = engine.createObject("Parent");
    SceneObject& child = engine.createObject("Child", &parent);
    recorder(child, "c");
    Ref<SceneObject> ref = &child;
    engine.tick(0.001);
    Recorder::journal.clear();

    engine.destroy(parent);
    // A second call on the same object must do nothing, and the object's memory must last at least
    // until it returns. Destroying the parent has already run the child's hooks, without waiting
    // for a tick.
    engine.destroy(parent);
    EXPECT_EQ(Recorder::journal, (Journal{"c.disable", "c.destroy"}));
    // The reference points at the child, which went only because its parent did.
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.find("/Parent"), nullptr);
    engine.tick(0.001);
    EXPECT_EQ(Recorder::journal.size(), 2u) << "no hook after destruction";
}

TEST_F(LifecycleTest, BehaviourDestroyingItsOwnObjectMidFrameStopsItsHooks) {
    struct SelfDestroyer : Behaviour {
        void update() override {
            Recorder::journal.push_back("x.update");
            // The object goes while its own update is running, so its memory has to outlast this
            // call. What must stop is the rest of its hooks, beginning with lateUpdate in this
            // same frame.
            engine::destroy(object());
        }
        void lateUpdate() override { Recorder::journal.push_back("x.late"); }
    };
    SceneObject& doomed = engine.createObject("Doomed");
    doomed.addComponent<SelfDestroyer>();
    recorder(engine.createObject("After"), "after");
    engine.tick(0.001);
    // This is the first frame, so the start-up hooks are filtered out. The object after the
    // destroyed one must still get both its update and its late update.
    EXPECT_EQ(journalWithout({"awake", "enable", "start"}),
              (Journal{"x.update", "after.update", "after.late"}));
}

TEST(TransformTest, FollowsTheLookConventions) {
    Engine engine;
    SceneObject& view = engine.createObject("View");
    // The sine of 30 degrees is 0.5, so forward.y should be about -0.5; the bound of -0.49 leaves
    // room for rounding.
    view.transform().setLocalEulerAngles({30.f, 0.f, 0.f});
    EXPECT_LT(view.transform().forward().y, -0.49f) << "a positive x rotation tilts the view down";
    view.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
    EXPECT_NEAR(view.transform().forward().x, 1.f, 1e-5f) << "a positive y rotation turns right";

    // Angles read back between 0 and 360: -10 becomes 350 and 370 becomes 10.
    view.transform().setLocalEulerAngles({-10.f, 370.f, 0.f});
    const glm::vec3 angles = view.transform().localEulerAngles();
    EXPECT_NEAR(angles.x, 350.f, 1e-3f);
    EXPECT_NEAR(angles.y, 10.f, 1e-3f);

    SceneObject& child = engine.createObject("Child", &view);
    child.transform().setLocalPosition({0.f, 0.f, 2.f});
    // Turned right by 90 degrees, the parent's z axis points along world x. The child, 2 units
    // ahead, therefore lands at 1 + 2 = 3.
    view.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
    view.transform().setLocalPosition({1.f, 0.f, 0.f});
    EXPECT_NEAR(child.transform().position().x, 3.f, 1e-5f);

    // The target lies straight along negative z from the child at (3, 0, 0). It is a world
    // position, so the parent's turn must not affect the result.
    child.transform().lookAt({3.f, 0.f, -5.f});
    EXPECT_NEAR(child.transform().forward().z, -1.f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A system added from inside another system's hook (a first collider made by a click, say).
struct LateSystem : System {
    static constexpr SystemOrder order = SystemOrder::Renderer;
    int frames = 0;
    void render() override { ++frames; }
};
struct AddingSystem : System {
    static constexpr SystemOrder order = SystemOrder::Input;
    // Changes the engine's set of systems while the engine is going through it for the input
    // phase, eight times in one hook.
    void input() override {
        for (int i = 0; i < 8; ++i)
            Engine::current().addSystem<LateSystem>();
    }
};

// Notes the phase hooks it is given, as "name.phase", in the recorders' journal.
template <SystemOrder Order>
struct NotingSystem : System {
    // The order is a static constant of the type, so it has to be a template argument. Each order
    // thus makes a separate type, which system<T>() can look up.
    static constexpr SystemOrder order = Order;
    explicit NotingSystem(std::string name) : name(std::move(name)) {}
    void input() override { note("input"); }
    void fixedStep() override { note("fixed"); }
    void update() override { note("update"); }
    void animate() override { note("animate"); }
    void playAudio() override { note("audio"); }
    void render() override { note("render"); }
    void note(const char* phase) { Recorder::journal.push_back(name + "." + phase); }
    std::string name;
};

// Brings the physics system in from its first update, as a first collider would.
struct FirstColliderMaker : Behaviour {
    void update() override {
        using Physics = NotingSystem<SystemOrder::Physics>;
        // The check keeps later frames from adding the system a second time.
        if (!Engine::current().system<Physics>()) Engine::current().addSystem<Physics>("physics");
    }
};

TEST(SystemsTest, AFrameRunsItsPhasesInTheDeclaredOrderWhateverOrderSystemsCameIn) {
    Recorder::journal.clear();
    Engine engine;
    // The systems go in out of order, so the sequence expected below can only come from their
    // order constants.
    engine.addSystem<NotingSystem<SystemOrder::Renderer>>("renderer");
    engine.addSystem<NotingSystem<SystemOrder::Audio>>("audio");
    engine.addSystem<NotingSystem<SystemOrder::EnemyAi>>("ai");
    engine.addSystem<NotingSystem<SystemOrder::Ui>>("ui");
    engine.addSystem<NotingSystem<SystemOrder::Animation>>("animation");
    engine.addSystem<NotingSystem<SystemOrder::Input>>("input");
    engine.createObject("Maker").addComponent<FirstColliderMaker>();
    auto& behaviour = engine.createObject("B").addComponent<Recorder>();
    behaviour.label = "b";
    engine.tick(0.0);  // physics comes in during the update phase
    Recorder::journal.clear();

    behaviour.invoke("Ping", 0.f);
    engine.tick(Clock::fixedStep);
    // Each system notes every phase hook; the frame calls each hook in every system.
    const std::vector<std::string> systems{"input",     "ui",    "physics", "ai",
                                           "animation", "audio", "renderer"};
    // Physics stands third in the list although it was added last and in the middle of a frame.
    // Each call of phase adds one line for each of the seven systems.
    std::vector<std::string> expected;
    const auto phase = [&](const char* hook) {
        for (const std::string& name : systems)
            expected.push_back(name + "." + hook);
    };
    phase("input");
    // In the fixed and update phases behaviours run before the systems, so a system's hook finds
    // what the behaviours have just set.
    expected.push_back("b.fixed");
    phase("fixed");
    expected.push_back("b.update");
    phase("update");
    expected.push_back("b.Ping");  // scheduled operations after the systems' update
    expected.push_back("b.late");
    phase("animate");
    phase("audio");
    phase("render");
    EXPECT_EQ(Recorder::journal, expected);
}

TEST(SystemsTest, ASystemAddedDuringAHookJoinsSafely) {
    Engine engine;
    engine.addSystem<AddingSystem>();
    engine.tick(0.01);
    ASSERT_NE(engine.system<LateSystem>(), nullptr);
    // Added during the input phase, the system still renders in this same frame, and exactly once.
    EXPECT_EQ(engine.system<LateSystem>()->frames, 1);
}

}  // namespace
}  // namespace engine::testing

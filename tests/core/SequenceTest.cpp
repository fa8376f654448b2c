/*
 * Checks coroutine sequences that a behaviour starts and the engine resumes during its ticks.
 * Sequencer writes its progress beside its own update and lateUpdate lines, so the journal shows
 * in which frame, and at which point of it, a sequence went on. Further tests cover time scale,
 * several sequences at once, and how deactivating or destroying an object ends them.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

// Starts timed sequences that write to the recorder journal as they pass their waits.
class Sequencer : public Behaviour {
public:
    void update() override { Recorder::journal.push_back("update"); }
    void lateUpdate() override { Recorder::journal.push_back("late"); }

    // The name is taken by value because the coroutine outlives the call that makes it; a
    // reference to a temporary string would dangle after the first wait.
    Sequence steps(std::string name, double scaled, double real) {
        Recorder::journal.push_back(name + " begins");
        co_await wait(scaled);
        Recorder::journal.push_back(name + " after scaled wait");
        co_await waitReal(real);
        Recorder::journal.push_back(name + " after real wait");
    }
    Sequence realFirst(std::string name, double real) {
        co_await waitReal(real);
        Recorder::journal.push_back(name + " after real wait");
    }
    // The line comes before the wait, so frame 0 is written at the start and 3 frames need just 2
    // ticks to show.
    Sequence everyFrame(int frames) {
        for (int i = 0; i < frames; ++i) {
            Recorder::journal.push_back("frame " + std::to_string(i));
            co_await nextFrame();
        }
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::journal.clear();
        object = &engine.createObject("Sequencer");
        sequencer = &object->addComponent<Sequencer>();
        // One tick of zero length gets the first frame over, and the clear after it drops the
        // lines that frame wrote.
        engine.tick(0.0);
        Recorder::journal.clear();
    }
    void run(double seconds, double step = 0.1) {
        // The steps add up inexactly: ten times 0.1 gives slightly less than 1.0, which would
        // cause an eleventh tick without the 1e-9.
        for (double t = 0.0; t < seconds - 1e-9; t += step)
            engine.tick(step);
    }
    bool logged(const std::string& line) const {
        return std::find(Recorder::journal.begin(), Recorder::journal.end(), line) !=
               Recorder::journal.end();
    }

    Engine engine;
    SceneObject* object = nullptr;
    Sequencer* sequencer = nullptr;
};

TEST_F(SequenceTest, RunsAtOnceToItsFirstWaitThenResumesBetweenUpdateAndLate) {
    sequencer->startSequence(sequencer->steps("s", 0.2, 0.0));
    EXPECT_EQ(Recorder::journal, (Journal{"s begins"}));
    Recorder::journal.clear();
    // Two ticks of 0.1 fill the 0.2 wait, so the sequence resumes in the second. The real wait of
    // 0.0 that follows is not over within that same frame, as no line for it is expected.
    engine.tick(0.1);
    engine.tick(0.1);
    EXPECT_EQ(Recorder::journal,
              (Journal{"update", "late", "update", "s after scaled wait", "late"}));
}

TEST_F(SequenceTest, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsRunOn) {
    sequencer->startSequence(sequencer->steps("scaled", 1.0, 0.0));
    sequencer->startSequence(sequencer->realFirst("real", 1.0));
    Time::setTimeScale(0.f);
    run(5.0);
    EXPECT_FALSE(logged("scaled after scaled wait"));
    EXPECT_TRUE(logged("real after real wait"));

    Time::setTimeScale(1.f);
    // Ten ticks cover the scaled wait; the two spare ones let the zero real wait finish in a later
    // frame.
    run(1.2);
    EXPECT_TRUE(logged("scaled after scaled wait"));
    EXPECT_TRUE(logged("scaled after real wait"));
}

TEST_F(SequenceTest, SeveralRunSideBySide) {
    sequencer->startSequence(sequencer->steps("long", 1.0, 0.0));
    sequencer->startSequence(sequencer->steps("short", 0.3, 0.0));
    run(0.5);
    EXPECT_TRUE(logged("short after scaled wait"));
    EXPECT_FALSE(logged("long after scaled wait"));
    run(0.6);
    EXPECT_TRUE(logged("long after scaled wait"));
}

TEST_F(SequenceTest, EndsForGoodWhenItsObjectIsDeactivated) {
    sequencer->startSequence(sequencer->steps("s", 0.5, 0.0));
    run(0.2);
    // No tick falls between the two calls, so deactivating must end the sequence itself; looking
    // at the flag in the next tick would miss it.
    object->setActive(false);
    object->setActive(true);
    run(2.0);
    EXPECT_FALSE(logged("s after scaled wait"));

    Recorder::journal.clear();
    sequencer->startSequence(sequencer->steps("again", 0.2, 0.0));
    run(0.3);
    EXPECT_TRUE(logged("again after scaled wait")) << "a new sequence runs after reactivation";
}

TEST_F(SequenceTest, EndsWhenAnAncestorIsDeactivatedOrItsObjectDestroyed) {
    SceneObject& parent = engine.createObject("Parent");
    SceneObject& child = engine.createObject("Child", &parent);
    auto& inner = child.addComponent<Sequencer>();
    inner.startSequence(inner.steps("inner", 0.5, 0.0));
    sequencer->startSequence(sequencer->steps("outer", 0.5, 0.0));
    // The child's own active flag is untouched; its sequence has to end because of the parent.
    parent.setActive(false);
    engine.destroy(*object);
    run(1.0);
    EXPECT_FALSE(logged("inner after scaled wait"));
    EXPECT_FALSE(logged("outer after scaled wait"));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    sequencer->startSequence(sequencer->everyFrame(3));
    engine.tick(0.1);
    engine.tick(0.1);
    EXPECT_EQ(journalWithout({}),
              (Journal{"frame 0", "update", "frame 1", "late", "update", "frame 2", "late"}));
}

TEST_F(SequenceTest, CannotStartOnAnInactiveObject) {
    LogCapture log;
    object->setActive(false);
    // steps() is called before startSequence can refuse, so the missing "never begins" shows that
    // the body does not run until a sequence is started.
    sequencer->startSequence(sequencer->steps("never", 0.0, 0.0));
    EXPECT_FALSE(logged("never begins"));
    EXPECT_TRUE(log.contains("a timed sequence cannot start on inactive object /Sequencer"));
}

}  // namespace
}  // namespace engine::testing

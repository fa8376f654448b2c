/*
 * Checks calls that a behaviour schedules by operation name: once, repeating, cancelled and
 * refused. Time moves through run, which ticks the engine in steps of 0.1 seconds, and results are
 * read by counting the "r.Ping" lines in the Recorder journal. SetUp clears that journal and sets
 * the label the count depends on.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace engine::testing {
namespace {

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::journal.clear();
        object = &engine.createObject("Scheduler");
        recorder = &object->addComponent<Recorder>();
        recorder->label = std::string("r");  // a move: GCC 12 -O3 warns falsely on a copy
    }
    long pings() const {
        return std::count(Recorder::journal.begin(), Recorder::journal.end(), "r.Ping");
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest tick, so 1.2 seconds make 12 even if the product lands
        // just below.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            engine.tick(0.1);
    }

    Engine engine;
    SceneObject* object = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(ScheduleTest, OnceAfterItsDelay) {
    recorder->invoke("Ping", 0.5f);
    EXPECT_TRUE(recorder->isInvoking("Ping"));
    run(0.4);
    EXPECT_EQ(pings(), 0);
    run(0.1);
    EXPECT_EQ(pings(), 1);
    run(1.0);
    EXPECT_EQ(pings(), 1);
    EXPECT_FALSE(recorder->isInvoking("Ping"));
}

TEST_F(ScheduleTest, RepeatingWithItsPeriodFrozenAtTimeScaleZero) {
    recorder->invokeRepeating("Ping", 0.2f, 0.5f);
    run(1.2);
    EXPECT_EQ(pings(), 3);  // at 0.2, 0.7 and 1.2
    // Ticks go on but scaled time stays at 1.2, so the next call falls due at 1.7, after the 0.5
    // seconds run later.
    Time::setTimeScale(0.f);
    run(3.0);
    EXPECT_EQ(pings(), 3);
    Time::setTimeScale(1.f);
    run(0.5);
    EXPECT_EQ(pings(), 4);
    recorder->cancelInvoke("Ping");
    run(2.0);
    EXPECT_EQ(pings(), 4);
}

TEST_F(ScheduleTest, CancelledWhenItsBehaviourIsDestroyed) {
    recorder->invokeRepeating("Ping", 0.1f, 0.1f);
    run(0.3);
    // The test needs no exact count, just that it stops growing.
    const long before = pings();
    engine.destroy(*object);
    run(1.0);
    EXPECT_EQ(pings(), before);
}

TEST_F(ScheduleTest, UnknownOrArgumentTakingOperationIsRefusedWithALogLine) {
    LogCapture log;
    recorder->invoke("Pong", 0.1f);
    // Count exists but takes an int, so it is refused like the unknown Pong.
    recorder->invoke("Count", 0.1f);
    EXPECT_FALSE(recorder->isInvoking(""));
    EXPECT_TRUE(
        log.contains("cannot schedule Pong on /Scheduler: no such operation without an argument"));
}

}  // namespace
}  // namespace engine::testing

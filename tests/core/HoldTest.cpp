/*
 * Tests the hold, meaning frames that pass while something covers the game or the application is
 * in the background. The first part ticks one second in each state and compares how far the game,
 * live, service and real clocks moved. The second part starts the same wait and the same delayed
 * call on a game behaviour and on one that counts time through the hold, then reads the shared
 * journal to see which of them finished.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Application.h"

namespace engine::testing {
namespace {

// What one second of frames does to the clocks, held or not.
struct HoldCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* name;
    bool covered;
    bool background;
    float timeScale;
    double game;     // game time passed
    double live;     // live time passed
    double service;  // service time passed
};

class ClockHoldTest : public ::testing::TestWithParam<HoldCase> {
protected:
    void TearDown() override {
        Application::setPaused(false);
        Time::setTimeScale(1.f);
    }
    Engine engine;
};

TEST_P(ClockHoldTest, AHeldFramePassesNoGameOrLiveTimeAndLeavesTheTimeScale) {
    const HoldCase& c = GetParam();
    engine.tick(0.1);
    const int cover = 0;
    // The address identifies the cover; the value behind it does not matter. In the rows without a
    // cover this lowers one that was never raised, which must leave the engine running.
    engine.setCovered(&cover, c.covered);
    Application::setPaused(c.background);
    Time::setTimeScale(c.timeScale);
    // A copy, because the engine's clock goes on changing; with a reference, as used for after,
    // each difference would be zero.
    const Clock before = engine.clock();
    for (int i = 0; i < 10; ++i)
        engine.tick(0.1);
    const Clock& after = engine.clock();
    EXPECT_EQ(after.held, c.covered || c.background);
    EXPECT_NEAR(after.gameTime - before.gameTime, c.game, 1e-6);
    EXPECT_NEAR(after.liveTime - before.liveTime, c.live, 1e-6);
    EXPECT_NEAR(after.serviceTime - before.serviceTime, c.service, 1e-6);
    EXPECT_NEAR(after.realTime - before.realTime, 1.0, 1e-6);
    // The ten frames are equal, so the last one holds a tenth of the game time: 0.1 s when
    // running, 0 when held.
    EXPECT_FLOAT_EQ(after.frameTime, static_cast<float>(c.game / 10));
    EXPECT_FLOAT_EQ(after.timeScale, c.timeScale);
}

// A hold stops game and live time whatever the time scale. A time scale of zero stops game and
// service time but not live time. Service time is real time multiplied by the scale, so one second
// in the background at half speed gives 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockHoldTest,
    ::testing::Values(HoldCase{"Running", false, false, 1.f, 1.0, 1.0, 1.0},
                      HoldCase{"Paused", false, false, 0.f, 0.0, 1.0, 0.0},
                      HoldCase{"UnderAnAd", true, false, 1.f, 0.0, 0.0, 1.0},
                      HoldCase{"PausedUnderAnAd", true, false, 0.f, 0.0, 0.0, 0.0},
                      HoldCase{"InTheBackground", false, true, 1.f, 0.0, 0.0, 1.0},
                      HoldCase{"HalfSpeedInTheBackground", false, true, 0.5f, 0.0, 0.0, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// A service that counts time through the hold beside a game behaviour that does not.
class Waiter : public Behaviour {
public:
    bool service = false;
    bool countsTimeThroughHold() const override { return service; }
    // The name is taken by value because the body goes on after the caller's temporary string is
    // gone; a reference would dangle by the time the wait ends.
    Sequence waitOneSecond(std::string name) {
        co_await wait(1.0);
        Recorder::journal.push_back(name + " waited");
    }
    void Ping() {
        Recorder::journal.push_back(std::string(service ? "service" : "game") + " Ping");
    }
    // Registers the name that invoke("Ping", ...) looks up.
    static void reflect(Reflector<Waiter>& r) { r.op("Ping", &Waiter::Ping); }
};
REGISTER_BEHAVIOUR(Waiter);

class HoldWaitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is static and would still hold the lines of an earlier test.
        Recorder::journal.clear();
        game = &engine.createObject("Game").addComponent<Waiter>();
        service = &engine.createObject("Service").addComponent<Waiter>();
        service->service = true;
        // A frame of no length brings both behaviours in while game time stays at 0, which a later
        // test checks.
        engine.tick(0.0);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            engine.tick(0.1);
    }
    bool logged(const std::string& line) const {
        return std::find(Recorder::journal.begin(), Recorder::journal.end(), line) !=
               Recorder::journal.end();
    }

    Engine engine;
    Waiter* game = nullptr;
    Waiter* service = nullptr;
};

TEST_F(HoldWaitsTest, OnlyTheServiceCountsItsWaitsUnderACoverAndTheGameGoesOnAfterIt) {
    const int ad = 0;
    engine.setCovered(&ad, true);
    engine.setCovered(&ad, true);  // raised twice, one lowering ends it
    game->startSequence(game->waitOneSecond("game"));
    service->startSequence(service->waitOneSecond("service"));
    game->invoke("Ping", 1.f);
    service->invoke("Ping", 1.f);
    run(3.0);
    EXPECT_TRUE(logged("service waited"));
    EXPECT_TRUE(logged("service Ping"));
    EXPECT_FALSE(logged("game waited"));
    EXPECT_FALSE(logged("game Ping"));
    engine.setCovered(&ad, false);
    // The game's wait of 1 s has now counted 0.9 s. Had any real part of the 3 s under the cover
    // counted, it would be over; the next 0.2 s makes 1.1 s and ends it.
    run(0.9);
    EXPECT_FALSE(logged("game waited"));
    run(0.2);
    EXPECT_TRUE(logged("game waited"));
    EXPECT_TRUE(logged("game Ping"));
}

TEST_F(HoldWaitsTest, TheServiceStillStandsStillAtTimeScaleZero) {
    Time::setTimeScale(0.f);
    const int ad = 0;
    engine.setCovered(&ad, true);
    service->startSequence(service->waitOneSecond("service"));
    run(3.0);
    EXPECT_FALSE(logged("service waited"));
    Time::setTimeScale(1.f);
    run(1.1);
    EXPECT_TRUE(logged("service waited"));
    // The cover is still up, so the 1.1 s at normal speed counted as service time only.
    EXPECT_DOUBLE_EQ(engine.clock().gameTime, 0.0);
}

}  // namespace
}  // namespace engine::testing

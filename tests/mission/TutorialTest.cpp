#include "MissionRig.h"
#include "flow/Progress.h"
#include "mission/TutorialManager.h"
#include "platform/core/Time.h"

namespace mission::testing {
namespace {

// The tutorial gun's press and the tutorial's two controls, by the time scale they leave.
class TutorialTest : public MissionRig {
protected:
    TutorialTest() {
        tutorial = &controls->addComponent<TutorialManager>();
        engine::SceneObject& gunVolume = volume("TutorialCheck");
        enter(gunVolume);
        press();
    }

    float scale() const { return engine::Time::timeScale(); }

    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialTest, TheGunsPressWritesNewGameAtOnceAndFreezesFiveSecondsLater) {
    EXPECT_EQ(progress::store().getInt(progress::kNewGame), 1);
    EXPECT_FALSE(lantern->activeSelf());
    EXPECT_TRUE(zombie->activeSelf());
    run(4.98);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(scale(), 1.f);
    run(0.04);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_EQ(scale(), 0.f);
}

TEST_F(TutorialTest, APauseHoldsTheWait) {
    run(2.0);
    engine::Time::setTimeScale(0.f);
    run(10.0);
    EXPECT_FALSE(controls->activeSelf());
    engine::Time::setTimeScale(1.f);
    run(2.98);
    EXPECT_FALSE(controls->activeSelf());
    run(0.04);
    EXPECT_TRUE(controls->activeSelf());
}

// The shoot control lets the game run for one second of game time; a completion within it does
// not cancel the freeze that ends it.
TEST_F(TutorialTest, EachShotRunsTheGameForASecond) {
    run(5.02);
    ASSERT_EQ(scale(), 0.f);
    tutorial->StartShootTutorial();
    EXPECT_EQ(scale(), 1.f);
    run(0.5);
    tutorial->TutorialComplete();
    EXPECT_EQ(scale(), 1.f);
    run(0.48);
    EXPECT_EQ(scale(), 1.f);
    run(0.04);
    EXPECT_EQ(scale(), 0.f);
    tutorial->TutorialComplete();
    run(2.0);
    EXPECT_EQ(scale(), 1.f);
}

// Two shots within the second: the first wait to end freezes the game, which holds the second;
// the second shot's wait freezes it again once the game has run out the rest of its second.
TEST_F(TutorialTest, TwoShotsWithinTheSecondRunTwoWaits) {
    run(5.02);
    tutorial->StartShootTutorial();
    run(0.4);
    tutorial->StartShootTutorial();
    run(0.62);
    EXPECT_EQ(scale(), 0.f);
    run(3.0);
    EXPECT_EQ(scale(), 0.f);
    tutorial->TutorialComplete();
    run(0.38);
    EXPECT_EQ(scale(), 1.f);
    run(0.04);
    EXPECT_EQ(scale(), 0.f);
}

}  // namespace
}  // namespace mission::testing

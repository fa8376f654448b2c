/*
 * Drives Tween components through a real Engine, one tick at a time, and checks where they leave
 * the objects. The fixture keeps a door with one Tween; a test hands it TweenSettings through
 * setTweens, starts them with play, lets time pass with run and then reads the transform or
 * isPlaying. Since play works on the tweens already set, setTweens comes first. Later tests hang a
 * Tween on other objects of the same engine, or build one from scene text. The expected numbers
 * follow from the frame length, a tenth of a second unless a test gives another.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::testing {
namespace {

// Leaves ease, loop and ignoreTimeScale at their defaults, and the tests count on those being
// linear, unlooped and on game time: one unit over a second must read 0.1 after one frame of 0.1.
TweenSettings moveBy(glm::vec3 offset, float duration, float delay = 0.f, std::string id = "") {
    TweenSettings tween;
    tween.id = std::move(id);
    tween.kind = TweenKind::Move;
    tween.mode = TweenMode::By;
    tween.value = offset;
    tween.duration = duration;
    tween.delay = delay;
    return tween;
}

class TweenTest : public ::testing::Test {
protected:
    // The tick of no length runs one frame before the test body without using up any tween time,
    // so the first run(1) of a test covers exactly one step.
    TweenTest() {
        object = &engine.createObject("Door");
        tween = &object->addComponent<Tween>();
        engine.tick(0.0);
    }
    // The time that passes is frames times step, in seconds: run(5) is half a second.
    void run(int frames, double step = 0.1) {
        for (int i = 0; i < frames; ++i)
            engine.tick(step);
    }
    float y() const { return object->transform().localPosition().y; }

    // Owns what object and tween point at; neither pointer is ever freed here.
    Engine engine;
    SceneObject* object = nullptr;
    Tween* tween = nullptr;
};

// Reads the door's height in the frame's update and late update.
class HeightWatch : public Behaviour {
public:
    SceneObject* door = nullptr;
    // No height of the door in this test is -1, so a hook that never ran cannot pass for one that
    // saw 0.
    float inUpdate = -1.f;
    float inLateUpdate = -1.f;
    void update() override { inUpdate = door->transform().localPosition().y; }
    void lateUpdate() override { inLateUpdate = door->transform().localPosition().y; }
};

// A frame's behaviours all see where the tween left the door at the end of the last frame: it
// moves in the animation phase, after every late update, whatever the order of the objects.
TEST_F(TweenTest, MovesAfterTheLateUpdatesOfItsFrame) {
    auto& watch = engine.createObject("Watch").addComponent<HeightWatch>();
    watch.door = object;
    tween->setTweens({moveBy({0.f, 1.f, 0.f}, 1.f)});
    tween->play();
    // One unit over a second is 0.1 a frame. After the first frame both hooks still hold 0 while
    // the door is at 0.1; after the second they hold that 0.1 and the door is at 0.2.
    run(1);
    EXPECT_NEAR(watch.inUpdate, 0.f, 1e-5);
    EXPECT_NEAR(watch.inLateUpdate, 0.f, 1e-5);
    EXPECT_NEAR(y(), 0.1f, 1e-5) << "moved after the late update";
    run(1);
    EXPECT_NEAR(watch.inUpdate, 0.1f, 1e-5);
    EXPECT_NEAR(watch.inLateUpdate, 0.1f, 1e-5);
    EXPECT_NEAR(y(), 0.2f, 1e-5);
}

// In steps of 0.1, three frames stay inside the delay of 0.5 and two more end it. The next five
// cover half the duration, so the height is 1 + 2 * 0.5 = 2, and the last five bring it to 3.
TEST_F(TweenTest, WaitsItsDelayThenTakesItsDurationFromWhereTheObjectIsThen) {
    tween->setTweens({moveBy({0.f, 2.f, 0.f}, 1.f, 0.5f)});
    tween->play();
    run(3);
    EXPECT_FLOAT_EQ(y(), 0.f);
    // Moved during the delay: the offset counts from here.
    object->transform().setLocalPosition({0.f, 1.f, 0.f});
    run(2);
    EXPECT_FLOAT_EQ(y(), 1.f) << "delay just over";
    run(5);
    EXPECT_NEAR(y(), 2.f, 1e-5) << "halfway";
    EXPECT_TRUE(tween->isPlaying());
    run(5);
    EXPECT_FLOAT_EQ(y(), 3.f);
    EXPECT_FALSE(tween->isPlaying());
    run(3);
    EXPECT_FLOAT_EQ(y(), 3.f) << "a finished tween lets the object be";
}

// A sixtieth has no exact binary form, so sixty of them need not add up to exactly 1. The tween
// must still be running after frame 59 and be done on frame 60, not one frame later.
TEST_F(TweenTest, SixtyFramesOfASixtiethFinishAOneSecondTween) {
    tween->setTweens({moveBy({0.f, 1.f, 0.f}, 1.f)});
    tween->play();
    run(59, 1.0 / 60.0);
    EXPECT_TRUE(tween->isPlaying());
    run(1, 1.0 / 60.0);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_FLOAT_EQ(y(), 1.f);
}

TEST_F(TweenTest, PlayByIdPlaysOnlyTheTweensOfThatId) {
    TweenSettings fall = moveBy({0.f, -1.f, 0.f}, 0.5f, 0.f, "Move");
    // Copied from the fall, so it has the same duration and would finish within the same five
    // frames if play started it by mistake.
    TweenSettings tip = fall;
    tip.id = "Rotate";
    tip.kind = TweenKind::Rotate;
    tip.value = {0.f, 0.f, 90.f};
    TweenSettings slide = moveBy({0.f, 0.f, 1.f}, 0.5f, 0.f, "Move");
    tween->setTweens({fall, tip, slide});

    tween->play("Nothing");
    EXPECT_FALSE(tween->isPlaying());
    tween->play("Move");
    EXPECT_TRUE(tween->isPlaying("Move"));
    EXPECT_FALSE(tween->isPlaying("Rotate"));
    run(5);
    EXPECT_FLOAT_EQ(y(), -1.f);
    EXPECT_FLOAT_EQ(object->transform().localPosition().z, 1.f) << "every tween of the id plays";
    EXPECT_NEAR(object->transform().localEulerAngles().z, 0.f, 1e-4);

    // Starting one id must not start the finished moves again: the height has to stay at -1 while
    // the angle goes to 90.
    tween->play("Rotate");
    run(5);
    EXPECT_NEAR(object->transform().localEulerAngles().z, 90.f, 1e-3);
    EXPECT_FLOAT_EQ(y(), -1.f);
}

// The first half second leaves the door at 0.5. The second play takes that as its new start and
// runs the full second, which ends at 1.5; carrying on with the old run would end at 1.
TEST_F(TweenTest, PlayingAgainStartsOverFromWhereTheObjectIs) {
    tween->setTweens({moveBy({0.f, 1.f, 0.f}, 1.f)});
    tween->play();
    run(5);
    tween->play();
    run(10);
    EXPECT_FLOAT_EQ(y(), 1.5f);
}

// Compared with EXPECT_EQ, without tolerance: the last frame has to leave the very value asked
// for, free of rounding from the steps or from the curve.
TEST_F(TweenTest, EveryEaseEndsExactlyOnTheValue) {
    for (const auto& [name, ease] : EnumNames<Ease>::names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(applyEase(ease, 0.f), 0.f);
        EXPECT_EQ(applyEase(ease, 1.f), 1.f);
        TweenSettings scale;
        scale.kind = TweenKind::Scale;
        scale.mode = TweenMode::To;
        scale.value = {2.f, 3.f, 0.5f};
        scale.duration = 0.7f;
        scale.ease = ease;
        // Put back for each ease, or every pass after the first would start on its own end value
        // and prove nothing.
        object->transform().setLocalScale({1.f, 1.f, 1.f});
        tween->setTweens({scale});
        tween->play();
        run(7);
        EXPECT_EQ(object->transform().localScale(), glm::vec3(2.f, 3.f, 0.5f));
    }
}

TEST_F(TweenTest, EasesShapeTheWayBetween) {
    // The quadratic and cubic values are 0.5 squared and cubed, or 1 less those. The bounce is in
    // its second arc at 0.5: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const std::pair<Ease, float> halfway[] = {
        {Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f},     {Ease::InOutSine, 0.5f},
        {Ease::InOutQuad, 0.5f}, {Ease::OutBounce, 0.765625f},
    };
    for (auto [ease, expected] : halfway)
        EXPECT_NEAR(applyEase(ease, 0.5f), expected, 1e-5) << static_cast<int>(ease);
    // The result of an ease must not be clamped to 0..1, or both Back curves would lose what sets
    // them apart.
    EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.f) << "Back overshoots the end";
    EXPECT_LT(applyEase(Ease::InBack, 0.2f), 0.f) << "and pulls back before the start";
}

// From 350 to 10 degrees is 20 through 360, so halfway is 0 and forward is +z. Blending the plain
// numbers would pass through 180 and face -z.
TEST_F(TweenTest, RotatingToAnAngleTurnsTheShortWay) {
    object->transform().setLocalEulerAngles({0.f, 350.f, 0.f});
    TweenSettings turn;
    turn.kind = TweenKind::Rotate;
    turn.mode = TweenMode::To;
    turn.value = {0.f, 10.f, 0.f};
    turn.duration = 1.f;
    tween->setTweens({turn});
    tween->play();
    run(5);
    const glm::vec3 forward = object->transform().forward();
    EXPECT_NEAR(forward.x, 0.f, 1e-5) << "halfway is straight ahead, not round the back";
    EXPECT_NEAR(forward.z, 1.f, 1e-5);
    run(5);
    EXPECT_NEAR(object->transform().localEulerAngles().y, 10.f, 1e-3);
}

// At scale 0 only the menu's tween gets time: five frames take it to 0.5. At scale 0.5 four frames
// give the other one 0.2 seconds, hence a height of 0.2.
TEST_F(TweenTest, GameTimeTweensHoldWhilePausedAndRealTimeOnesRunOn) {
    TweenSettings menu = moveBy({1.f, 0.f, 0.f}, 1.f);
    menu.ignoreTimeScale = true;
    tween->setTweens({moveBy({0.f, 1.f, 0.f}, 1.f), menu});
    tween->play();
    Time::setTimeScale(0.f);
    run(5);
    EXPECT_FLOAT_EQ(y(), 0.f);
    EXPECT_NEAR(object->transform().localPosition().x, 0.5f, 1e-5);
    Time::setTimeScale(0.5f);
    run(4);
    EXPECT_NEAR(y(), 0.2f, 1e-5);
}

// Thirteen frames are 1.3 seconds, one full pass and 0.3 of the next. Restart begins again at the
// bottom and stands at 0.3; PingPong comes back down from 1 and stands at 0.7.
TEST_F(TweenTest, LoopsRestartOrSwingBack) {
    TweenSettings restart = moveBy({0.f, 1.f, 0.f}, 1.f);
    restart.loop = TweenLoop::Restart;
    tween->setTweens({restart});
    tween->play();
    run(13);
    EXPECT_NEAR(y(), 0.3f, 1e-4);
    EXPECT_TRUE(tween->isPlaying());

    // The offset counts from where the object is at play, so the swing needs the door back at 0.
    object->transform().setLocalPosition({0.f, 0.f, 0.f});
    TweenSettings swing = restart;
    swing.loop = TweenLoop::PingPong;
    tween->setTweens({swing});
    tween->play();
    run(13);
    EXPECT_NEAR(y(), 0.7f, 1e-4);
    tween->stop();
    run(3);
    EXPECT_NEAR(y(), 0.7f, 1e-4) << "stopped where it was";
}

TEST_F(TweenTest, AFadeChangesTheAlphaOfTheImageAndTheTextOnTheObject) {
    SceneObject& button = engine.createObject("RateButton");
    auto& image = button.addComponent<Image>();
    auto& label = button.addComponent<Text>();
    image.color = {1.f, 0.5f, 0.f, 1.f};
    auto& fade = button.addComponent<Tween>();
    TweenSettings out;
    out.kind = TweenKind::Fade;
    out.mode = TweenMode::By;
    out.alpha = -0.6f;
    out.duration = 1.f;
    TweenSettings below = out;
    // Its delay equals the first fade's duration, so it starts from the 0.4 left there. Another
    // -0.6 would give -0.2, which has to be held at 0.
    below.delay = 1.f;
    fade.setTweens({out, below});
    fade.play();
    run(10);
    EXPECT_NEAR(image.color.a, 0.4f, 1e-5);
    EXPECT_NEAR(label.color.a, 0.4f, 1e-5);
    EXPECT_EQ(image.color.r, 1.f);
    EXPECT_EQ(image.color.g, 0.5f) << "only the alpha fades";
    run(10);
    EXPECT_EQ(image.color.a, 0.f) << "kept within 0..1";
}

// The x and y of the offset go to the anchored position, 10 + 100 and 20 - 20; the z of 5 has no
// place there and must not reach the transform either.
TEST_F(TweenTest, AMoveOfAUiElementMovesItsAnchoredPosition) {
    SceneObject& panel = engine.createObject("Panel");
    auto& rect = panel.addComponent<RectTransform>();
    rect.anchoredPosition = {10.f, 20.f};
    auto& slide = panel.addComponent<Tween>();
    slide.setTweens({moveBy({100.f, -20.f, 5.f}, 0.5f)});
    slide.play();
    run(5);
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(110.f, 0.f));
    EXPECT_EQ(panel.transform().localPosition(), glm::vec3(0.f));
}

// The object starts inactive, so attaching it is not yet the enable under test. Only Raise has
// playOnEnable. The second enable starts it again from the height of 2 it had reached, which gives
// 4.
TEST_F(TweenTest, ASceneConfiguresTheTweensAndPlayOnEnableStartsThemOnEachEnable) {
    const std::string scene = R"({"objects": [{"name": "Bucket", "active": false, "components": [
        {"type": "Tween", "tweens": [
          {"id": "Raise", "kind": "Move", "mode": "By", "value": [0, 2, 0], "duration": 1,
           "ease": "OutQuad", "playOnEnable": true},
          {"id": "Spin", "kind": "Rotate", "value": [0, 90, 0], "duration": 1}]}]}]})";
    auto built = SceneFile::buildFromText(scene, "bucket.json", engine);
    SceneObject& bucket = engine.attach(std::move(built.front()));
    auto* raise = bucket.getComponent<Tween>();
    ASSERT_TRUE(raise);
    ASSERT_EQ(raise->tweens().size(), 2u);
    EXPECT_EQ(raise->tweens()[0].ease, Ease::OutQuad);

    bucket.setActive(true);
    EXPECT_TRUE(raise->isPlaying("Raise"));
    EXPECT_FALSE(raise->isPlaying("Spin"));
    run(10);
    EXPECT_FLOAT_EQ(bucket.transform().localPosition().y, 2.f);
    bucket.setActive(false);
    bucket.setActive(true);
    run(10);
    EXPECT_FLOAT_EQ(bucket.transform().localPosition().y, 4.f);
}

// The message has to lead to the wrong value by its path and list the names allowed, for which
// OutBounce stands as a sample. FAIL is reached only if the build throws nothing.
TEST_F(TweenTest, AnUnknownEaseInASceneIsRefusedWithTheNames) {
    const std::string scene = R"({"objects": [{"name": "Door", "components": [
        {"type": "Tween", "tweens": [{"kind": "Move", "ease": "Wobbly"}]}]}]})";
    try {
        SceneFile::buildFromText(scene, "door.json", engine);
        FAIL() << "accepted";
    } catch (const SceneError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("tweens[0].ease"), std::string::npos) << message;
        EXPECT_NE(message.find("\"OutBounce\""), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine::testing

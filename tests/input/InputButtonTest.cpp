#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/input/InputButton.h"
#include "platform/input/InputSystem.h"

namespace engine::testing {
namespace {

// A jump button (holds "Jump") and a reload button (holds R) side by side on the 1280 x 720
// screen, centred at (540, 360) and (740, 360).
class InputButtonTest : public ::testing::Test {
protected:
    static constexpr glm::vec2 kJump{540.f, 360.f};
    static constexpr glm::vec2 kReload{740.f, 360.f};

    void SetUp() override {
        auto built = SceneFile::buildFromText(R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Jump", "components": [
              {"type": "RectTransform", "anchoredPosition": [-100, 0]},
              {"type": "InputButton", "button": "Jump"}]},
            {"name": "Reload", "components": [
              {"type": "RectTransform", "anchoredPosition": [100, 0]},
              {"type": "InputButton", "key": "R"}]}]}]})",
                                              "buttons.json", engine);
        for (auto& root : built)
            engine.attach(std::move(root));
        engine.tick(0.1);
    }

    // A finger reaches the button in the next frame's UI events, and what the button holds is
    // taken in as input in the frame after, as a key pressed at that moment would be.
    void afterTheTap() {
        engine.tick(0.1);
        engine.tick(0.1);
    }

    Engine engine;
    InputSystem& input = InputSystem::current();
};

// Held from the press to the lift of the finger that pressed it, pressed and released as a
// keyboard's would be.
TEST_F(InputButtonTest, AFingerOnItHoldsItsButtonOrKeyUntilThatFingerLifts) {
    input.touchDown(0, kJump);
    input.touchDown(1, kReload);
    afterTheTap();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_TRUE(Input::getKeyDown(Key::R));

    input.touchDown(2, kJump);  // a second finger on the held jump button
    input.touchUp(2, kJump);
    afterTheTap();
    EXPECT_TRUE(Input::getButton("Jump")) << "only the finger that pressed it lets go";
    EXPECT_FALSE(Input::getButtonDown("Jump"));

    input.touchUp(0, kJump);
    input.touchMove(1, {1000.f, 100.f});  // slid off the button, still down
    afterTheTap();
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_TRUE(Input::getKey(Key::R));
}

TEST_F(InputButtonTest, HidingAHeldButtonLetsGo) {
    input.touchDown(0, kReload);
    engine.tick(0.1);
    engine.find("/Canvas/Reload")->setActive(false);
    engine.tick(0.1);
    EXPECT_TRUE(Input::getKeyUp(Key::R));
    EXPECT_FALSE(Input::getKey(Key::R));
}

}  // namespace
}  // namespace engine::testing

/*
 * Checks how long the state behind the static calls lives. An engine made with no context around
 * it starts from defaults, and its changes go when it is dropped. Engines made inside a Context
 * share its settings and log, which outlast them. The newest live engine is the current one, and
 * dropping it makes the one before current again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine::testing {
namespace {

// A type of its own, so the lookup by type and name can only meet the asset added here.
struct Note : Asset {};

// What one test leaves behind when it changes everything a behaviour can reach statically.
void changeEverything(Engine& engine) {
    Application::setIdentifier("com.gravelight.left.behind");
    Application::setPlatform(PlatformKind::IPhone);
    Application::openURL("https://example.org/left-behind");
    Application::setPaused(true);
    // Added after the pause above, which would otherwise call it at once. It can fail a test only
    // if it outlives its engine and hears a later pause.
    Application::addStateListener([](bool) { FAIL() << "a listener of a dropped engine"; });
    Log::setStderr(false);
    auto note = std::make_unique<Note>();
    note->name = "left behind";
    Assets::current().add(typeid(Note), std::move(note));
    Time::setTimeScale(0.f);
    engine.quit();
}

TEST(ContextTest, AnEngineBuiltAfterAnotherWasDroppedStartsFromDefaults) {
    {
        Engine first;
        changeEverything(first);
        EXPECT_EQ(&Engine::current(), &first);
    }
    EXPECT_EQ(Engine::currentOrNull(), nullptr) << "no engine outlives its own";
    Engine second;
    EXPECT_EQ(&Engine::current(), &second);
    EXPECT_EQ(Application::identifier(), Application::kDefaultIdentifier);
    EXPECT_EQ(Application::platform(), PlatformKind::Desktop);
    EXPECT_EQ(Application::lastOpenedURL(), "");
    EXPECT_FALSE(Application::isPaused());
    Application::setPaused(true);  // the first engine's listener is gone with it
    EXPECT_EQ(Assets::current().find<Note>("left behind"), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(second.quitRequested());
}

TEST(ContextTest, EnginesMadeInOneContextShareItAndTheNewestIsCurrent) {
    Context run;
    Application::setIdentifier("com.gravelight.run");
    LogCapture log;
    {
        Engine outer;
        {
            Engine inner;
            EXPECT_EQ(&Engine::current(), &inner);
            EXPECT_EQ(Application::identifier(), "com.gravelight.run");
            Log::info("from the inner engine");
        }
        EXPECT_EQ(&Engine::current(), &outer) << "the one before is current again";
    }
    // The capture was made before both engines and is read after both are gone, so the line must
    // have gone to the context's log and not to an engine's.
    EXPECT_TRUE(log.contains("from the inner engine")) << "one log for the whole context";
    EXPECT_EQ(Application::identifier(), "com.gravelight.run") << "the context outlives them";
}

}  // namespace
}  // namespace engine::testing

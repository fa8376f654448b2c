#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Every scene the game ships must load: a typo in content shows up here, not in a player's hands.
TEST(ContentScenesTest, EverySceneLoads) {
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(GRAVELIGHT_CONTENT_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        engine::Engine engine;
        engine::LogCapture log;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(engine.loadSceneNow(name))
            << (log.lines().empty() ? name : log.lines()[0].text);
    }
    EXPECT_GT(scenes, 0);
}

}  // namespace

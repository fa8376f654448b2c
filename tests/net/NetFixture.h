#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "LoopbackServer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequests.h"

namespace engine::testing {

// An engine whose frames wait on the network between them, so a test runs frames until the
// loopback server has answered without spinning; a test that never sees its answer stops after
// a few seconds of the wall clock instead of hanging.
class NetFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;
    static constexpr auto kGiveUpAfter = std::chrono::seconds(5);

    NetFixture() { Log::setStderr(false); }
    ~NetFixture() override { Log::setStderr(true); }

    void frame() {
        WebRequests::current().waitForActivity(5);
        engine.tick(kFrame);
    }
    bool runUntil(const std::function<bool()>& holds) {
        const auto start = std::chrono::steady_clock::now();
        while (!holds()) {
            if (std::chrono::steady_clock::now() - start > kGiveUpAfter) return false;
            frame();
        }
        return true;
    }

    Engine engine{EngineConfig{GRAVELIGHT_TEST_DATA "/fixtures"}};
    LoopbackServer server;
};

}  // namespace engine::testing

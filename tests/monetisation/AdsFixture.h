#pragma once

#include <gtest/gtest.h>

#include "monetisation/AdsManagerR.h"
#include "platform/ads/SimulatedAdsSdk.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"

// An engine on the fixtures' content, whose ads.json has one ready adapter, every format filled
// and every answer in the next frame; an ad manager with its three panels, enabled as after the
// privacy acceptance. Frames are 0.02 s.
class AdsFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    AdsFixture() {
        engine::Log::setStderr(false);
        sdk = &engine.ensureSystem<engine::ads::SimulatedAdsSdk>();
    }

    ~AdsFixture() override { engine::Log::setStderr(true); }

    AdsManagerR& makeManager() {
        engine::SceneObject& object = engine.createObject("AdsManager");
        loadingPanel = &makePanel(object, "LoadingAdPanel");
        noAdPanel = &makePanel(object, "NoAdPanel");
        backImage = &makePanel(object, "BannerBackImage");
        AdsManagerR& ads = object.addComponent<AdsManagerR>();
        ads.loadingAdPanel = loadingPanel;
        ads.noAdAvailablePanel = noAdPanel;
        ads.BannerBackImage = backImage;
        return ads;
    }

    void fill(engine::ads::AdFormat format, engine::ads::Fill value) {
        sdk->config().setFill(format, value);
    }
    void frame() { engine.tick(kFrame); }
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            frame();
    }
    // Frames until `holds`, at most `seconds`; whether it came to hold.
    template <class Condition>
    bool runUntil(Condition holds, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            if (holds()) return true;
            frame();
        }
        return holds();
    }
    double now() const { return engine.clock().realTime; }

    engine::Engine engine{engine::EngineConfig{GRAVELIGHT_TEST_DATA "/fixtures"}};
    engine::ads::SimulatedAdsSdk* sdk = nullptr;
    engine::SceneObject* loadingPanel = nullptr;
    engine::SceneObject* noAdPanel = nullptr;
    engine::SceneObject* backImage = nullptr;

private:
    engine::SceneObject& makePanel(engine::SceneObject& parent, const char* name) {
        engine::SceneObject& panel = engine.createObject(name, &parent);
        panel.setActive(false);
        return panel;
    }
};

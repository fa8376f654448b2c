#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../prefs/TempDir.h"
#include "monetisation/CrossPromo.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

// A content folder of its own with the publisher's files under promo/ (the scene's default
// addresses), an engine on it, a store of preferences in memory and a cross-promotion component
// with its icon, as the first scene holds it. Frames are 0.02 s.
class PromoFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    PromoFixture() {
        engine::Log::setStderr(false);
        engine::Prefs::setActive(&prefs);
        std::filesystem::create_directories(content / "promo/games");
    }
    ~PromoFixture() override {
        engine::Prefs::setActive(nullptr);
        engine::Log::setStderr(true);
    }

    void serve(const std::string& settings, const std::string& apps) {
        engine::testing::writeBytes(content / "promo/settings.txt", settings);
        engine::testing::writeBytes(content / "promo/apps.txt", apps);
    }
    // Every app of the list gets the same small icon.
    void serveIcons(const std::vector<std::string>& lines) {
        const std::string icon = engine::testing::readBytes(
            std::filesystem::path(GRAVELIGHT_TEST_DATA) / "../ui/fixtures/sprites/Star.png");
        for (const std::string& line : lines)
            engine::testing::writeBytes(content / "promo/games" / line, icon);
    }

    CrossPromo& makePromo() {
        engine::SceneObject& object = engine.createObject("CrossPromo");
        icon = &engine.createObject("Icon", &object);
        icon->addComponent<engine::Button>();
        icon->addComponent<engine::Animator>();
        picture = &engine.createObject("Picture", icon).addComponent<engine::Image>();
        icon->setActive(false);
        CrossPromo& promo = object.addComponent<CrossPromo>();
        promo.CrossPromoGO = icon;
        promo.cpIcon = picture;
        return promo;
    }

    void frame() { engine.tick(kFrame); }
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            frame();
    }
    int counter(const std::string& app) const { return prefs.getInt(app); }
    int gameToShow() const { return prefs.getInt(CrossPromo::kGameToShow); }
    bool iconShown() const { return icon->activeSelf() && picture->object().activeSelf(); }

    engine::testing::TempDir content;
    engine::Engine engine{engine::EngineConfig{content.path()}};
    engine::Prefs prefs;
    engine::SceneObject* icon = nullptr;
    engine::Image* picture = nullptr;
};

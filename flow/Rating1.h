#pragma once

#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Sprite.h"

// The rate-us prompt: one to five stars, then a rate button that opens the store page. It lives
// for the whole run, so the menu and the completion panels share one prompt.
class Rating1 : public engine::Behaviour, public engine::KeptSingleton<Rating1> {
public:
    engine::Ref<engine::SceneObject> rateUs;
    std::vector<engine::Ref<engine::SceneObject>> Stars;
    const engine::Sprite* filled = nullptr;
    const engine::Sprite* Empty = nullptr;
    const engine::Sprite* white = nullptr;
    engine::Ref<engine::SceneObject> rateUsButton;

    void awake() override;

    void StarSelected(int i);
    void RateUs();
    void CloseRateUs();

    static void reflect(engine::Reflector<Rating1>& r);

private:
    void DisableAllStars();
    void setStarSprite(std::size_t star, const engine::Sprite* sprite);
    void setPanelAnimation(bool enabled);
};

/*
 * Drives the rating prompt by swapping star sprites and showing or hiding its objects. Choosing a
 * star reveals the rate button and stops the panel's animator; closing the prompt, directly or
 * through rating, puts both back for the next showing.
 */
#include "flow/Rating1.h"

#include "monetisation/AdsManagerR.h"
#include "monetisation/CrossPromo.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/ui/Image.h"

REGISTER_BEHAVIOUR(Rating1);

void Rating1::reflect(engine::Reflector<Rating1>& r) {
    r.field("rateUs", &Rating1::rateUs)
        .field("Stars", &Rating1::Stars)
        .field("filled", &Rating1::filled)
        .field("Empty", &Rating1::Empty)
        .field("white", &Rating1::white)
        .field("rateUsButton", &Rating1::rateUsButton)
        .op("StarSelected", &Rating1::StarSelected)
        .op("RateUs", &Rating1::RateUs)
        .op("CloseRateUs", &Rating1::CloseRateUs);
}

void Rating1::awake() {
    claimInstance(*this);
}

// `i` counts from 0 and is included: 2 fills the first three stars. A negative one fills none, and
// one past the end fills them all.
void Rating1::StarSelected(int i) {
    engine::show(rateUsButton, true);
    if (rateUsButton) {
        if (auto* tween = rateUsButton->getComponent<engine::Tween>()) tween->play();
    }
    setPanelAnimation(false);
    // Emptying every star first lets a lower choice replace a higher one.
    DisableAllStars();
    for (int star = 0; star <= i && star < static_cast<int>(Stars.size()); ++star) {
        setStarSprite(static_cast<std::size_t>(star), filled);
    }
}

void Rating1::RateUs() {
    withAds([](AdsManagerR& ads) { ads.RateUs(); });
    CloseRateUs();
}

void Rating1::CloseRateUs() {
    engine::show(rateUsButton, false);
    engine::show(rateUs, false);
    setPanelAnimation(true);
    // The prompt's resting look is two filled stars and the rest white.
    for (std::size_t star = 0; star < Stars.size(); ++star) {
        setStarSprite(star, star < 2 ? filled : white);
    }
    CrossPromo::ShowCrossPromotionIcon();
}

void Rating1::DisableAllStars() {
    for (std::size_t star = 0; star < Stars.size(); ++star)
        setStarSprite(star, Empty);
    // Stars from the third on also get their tint reset, so that their sprite shows in its own
    // colours.
    for (std::size_t star = 2; star < Stars.size(); ++star) {
        if (auto* image = Stars[star] ? Stars[star]->getComponent<engine::Image>() : nullptr) {
            image->color = engine::Color::white();
        }
    }
}

void Rating1::setStarSprite(std::size_t star, const engine::Sprite* sprite) {
    // List entries left unset are skipped.
    if (star >= Stars.size() || !Stars[star]) return;
    if (auto* image = Stars[star]->getComponent<engine::Image>()) image->sprite = sprite;
}

void Rating1::setPanelAnimation(bool enabled) {
    if (!rateUs) return;
    if (auto* animator = rateUs->getComponent<engine::Animator>()) animator->setEnabled(enabled);
}

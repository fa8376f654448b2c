#include "monetisation/CrossPromo.h"

REGISTER_BEHAVIOUR(CrossPromo);

void CrossPromo::reflect(engine::Reflector<CrossPromo>& r) {
    r.field("iconShown", &CrossPromo::iconShown);
}

void CrossPromo::awake() {
    engine::claimKeptInstance(*this, i);
}

void CrossPromo::ShowCrossPromotionIcon() {
    if (CrossPromo* promo = i.get()) promo->iconShown = true;
}

void CrossPromo::HideCrossPromotionIcon() {
    if (CrossPromo* promo = i.get()) promo->iconShown = false;
}

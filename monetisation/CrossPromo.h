#pragma once

#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"

// The cross-promotion icon for the publisher's other apps. The component outlives scene loads;
// callers use only the two class-level operations, which find the live component themselves.
// For now it keeps whether the icon is wanted; the rotating icon comes later.
class CrossPromo : public engine::Behaviour {
public:
    bool iconShown = false;

    static void ShowCrossPromotionIcon();
    static void HideCrossPromotionIcon();

    void awake() override;

    static void reflect(engine::Reflector<CrossPromo>& r);

private:
    static inline engine::Ref<CrossPromo> i;
};

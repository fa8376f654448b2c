#pragma once

#include "platform/ads/ConsentForm.h"
#include "platform/ads/SdkLink.h"

namespace engine::ads {

// The simulated consent service's form: shown, it covers the screen for the configured time,
// then the user's choice sets the consent status and the form reports its dismissal.
class SimulatedConsentForm : public ConsentForm {
public:
    explicit SimulatedConsentForm(SimulatedAdsSdk& sdk) : link_(sdk) {}

    void show(Dismissed dismissed) override;

private:
    SdkLink link_;
};

}  // namespace engine::ads

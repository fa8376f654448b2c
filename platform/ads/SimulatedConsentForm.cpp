/*
 * Runs the consent form from show to dismissal, reporting both a refusal and the user's answer
 * through posted callbacks.
 */
#include "platform/ads/SimulatedConsentForm.h"

namespace engine::ads {

void SimulatedConsentForm::show(Dismissed dismissed) {
    SimulatedAdsSdk* sdk = link_.sdk();
    if (!sdk) return;
    const AdsConfig::Consent& consent = sdk->config().consent;
    if (!consent.showError.empty() || sdk->isConsentFormOnScreen()) {
        const FormError error{
            2, consent.showError.empty() ? "A consent form is on screen." : consent.showError};
        link_.post(0.0, [dismissed, error] { dismissed(error); });
        return;
    }
    sdk->countConsentFormShow();
    sdk->setConsentFormOnScreen(true);
    // Holds the link, not the form, so the answer arrives even if the game has dropped the form.
    link_.post(consent.formSeconds, [link = link_, dismissed] {
        SimulatedAdsSdk* live = link.sdk();
        if (!live) return;
        // Set before `dismissed` runs, so its handler reads the new status.
        live->config().consent.status = live->config().consent.choice;
        live->setConsentFormOnScreen(false);
        dismissed(std::nullopt);
    });
}

}  // namespace engine::ads

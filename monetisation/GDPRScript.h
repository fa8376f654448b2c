#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Registry.h"

// The consent prompt: when its scene starts it asks the ads SDK's consent service whether the
// user's consent to personalised ads is needed, and shows the service's form while it is. After
// each choice the form is loaded again, so the status is read afresh. It stands alone: the ad
// manager does not wait for it.
class GDPRScript : public engine::Behaviour {
public:
    // The device the consent service treats as a test device: a 32-digit hexadecimal hash.
    std::string testDeviceId = "3F9A6C21D4E87B05A1C3E92F6D8B4071";

    void start() override;

    void OnConsentInfoUpdated(const std::optional<engine::ads::FormError>& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<engine::ads::ConsentForm> consentForm,
                           const std::optional<engine::ads::FormError>& error);
    void OnShowForm(const std::optional<engine::ads::FormError>& error);

    static void reflect(engine::Reflector<GDPRScript>& r);

private:
    engine::ads::ConsentRequestParameters requestParameters() const;
    static bool logged(const std::optional<engine::ads::FormError>& error);

    std::shared_ptr<engine::ads::ConsentForm> _consentForm;
};

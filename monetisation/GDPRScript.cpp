/*
 * Runs the consent exchange as a chain of callbacks: start asks for updated consent information, a
 * usable answer loads a form, and the loaded form is shown only while consent is still required.
 * Closing the form loads the next one, so the chain loops until the status changes, an error
 * arrives or no form is given.
 */
#include "monetisation/GDPRScript.h"

#include "platform/core/Log.h"

REGISTER_BEHAVIOUR(GDPRScript);

using engine::ads::AdsSdk;
using engine::ads::FormError;

void GDPRScript::reflect(engine::Reflector<GDPRScript>& r) {
    r.field("testDeviceId", &GDPRScript::testDeviceId)
        .op("LoadConsentForm", &GDPRScript::LoadConsentForm);
}

// Built at the time of the request, so it carries the value testDeviceId has when the component
// starts.
engine::ads::ConsentRequestParameters GDPRScript::requestParameters() const {
    engine::ads::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugSettings.geography = engine::ads::DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = {testDeviceId};
    return parameters;
}

void GDPRScript::start() {
    // The answer arrives later through a callback, so the reference is tested there before the
    // component is used.
    engine::Ref<GDPRScript> self(this);
    AdsSdk::current().requestConsentInfoUpdate(requestParameters(),
                                               [self](const std::optional<FormError>& error) {
                                                   if (self) self->OnConsentInfoUpdated(error);
                                               });
}

// Every error of the consent service ends the sequence with one line at error level.
bool GDPRScript::logged(const std::optional<FormError>& error) {
    // True tells the calling step to return at once, which is why each step tests this first.
    if (!error) return false;
    engine::Log::error(error->message);
    return true;
}

void GDPRScript::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    if (logged(error)) return;
    if (AdsSdk::current().isConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    engine::Ref<GDPRScript> self(this);
    AdsSdk::current().loadConsentForm([self](std::shared_ptr<engine::ads::ConsentForm> form,
                                             const std::optional<FormError>& error) {
        if (self) self->OnLoadConsentForm(std::move(form), error);
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<engine::ads::ConsentForm> consentForm,
                                   const std::optional<FormError>& error) {
    if (logged(error)) return;
    // The member shares ownership of the form while it is on screen; storing the next one lets go
    // of the previous one.
    _consentForm = std::move(consentForm);
    if (!_consentForm) return;
    if (AdsSdk::current().consentStatus() != engine::ads::ConsentStatus::Required) return;
    engine::Ref<GDPRScript> self(this);
    _consentForm->show([self](const std::optional<FormError>& showError) {
        if (self) self->OnShowForm(showError);
    });
}

void GDPRScript::OnShowForm(const std::optional<FormError>& error) {
    if (logged(error)) return;
    LoadConsentForm();
}

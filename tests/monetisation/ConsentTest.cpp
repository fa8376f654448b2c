/*
 * Runs the consent prompt against a simulated consent service and counts how often the form is
 * loaded and shown. The service's answers are set before the prompt is created, and the flow then
 * plays out over plain frames. One group of cases varies the status and the player's choice,
 * another makes a single step fail, and the last test reads back the parameters that were sent.
 */
#include <functional>
#include <ostream>

#include "AdsFixture.h"
#include "monetisation/GDPRScript.h"

namespace {

using engine::ads::ConsentStatus;

// `consent` edits the simulated service's configuration before the run; the two counts are what
// the flow should have reached by its end.
struct ConsentCase {
    const char* name;
    std::function<void(engine::ads::AdsConfig::Consent&)> consent;
    int formLoads;
    int formShows;
};

// Found by GoogleTest through argument-dependent lookup, so failures name the case; the
// std::function inside would otherwise print as bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentFlowTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

// What the consent service answers decides how often the form is loaded and shown; the flow is
// over well within the time these frames cover.
TEST_P(ConsentFlowTest, TheFormIsShownWhileConsentIsRequired) {
    engine::ads::AdsConfig::Consent& consent = sdk->config().consent;
    // The time the form stays up before it is dismissed. The repeating case depends on it: at 1 s
    // a form, six fit into the 6 s run.
    consent.formSeconds = 1.0;
    GetParam().consent(consent);
    engine.createObject("GDPR").addComponent<GDPRScript>();
    runFor(6.0);
    EXPECT_EQ(sdk->consentFormLoads(), GetParam().formLoads);
    EXPECT_EQ(sdk->consentFormShows(), GetParam().formShows);
}

// NotRequired still loads the form once, since the status only decides whether it is shown, while
// an unavailable form is not even loaded.
INSTANTIATE_TEST_SUITE_P(
    ServiceAnswers, ConsentFlowTest,
    ::testing::Values(
        ConsentCase{"NotRequired", [](auto& c) { c.status = ConsentStatus::NotRequired; }, 1, 0},
        ConsentCase{"NoFormAvailable",
                    [](auto& c) {
                        c.status = ConsentStatus::Required;
                        c.formAvailable = false;
                    },
                    0, 0},
        // After the choice the form is loaded once more, and not shown: consent is obtained.
        ConsentCase{"RequiredThenObtained", [](auto& c) { c.status = ConsentStatus::Required; }, 2,
                    1},
        // While the status stays required the form comes back after each dismissal: each is
        // dismissed 1 s after it shows and the next shows a few frames later, six in 6 s.
        ConsentCase{"StaysRequired",
                    [](auto& c) {
                        c.status = ConsentStatus::Required;
                        c.choice = ConsentStatus::Required;
                    },
                    6, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// `error` is a pointer to member that picks the step to fail. Update fails before any load, so it
// counts 0. Load and Show count 1, as a failed load is still counted as a load.
struct ConsentErrorCase {
    const char* name;
    std::string engine::ads::AdsConfig::Consent::*error;
    int formLoads;
};

void PrintTo(const ConsentErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentErrorTest : public AdsFixture,
                         public ::testing::WithParamInterface<ConsentErrorCase> {};

TEST_P(ConsentErrorTest, AnErrorIsLoggedAtErrorLevelAndEndsTheFlow) {
    engine::ads::AdsConfig::Consent& consent = sdk->config().consent;
    // With consent required the flow goes on as far as showing the form; otherwise the Show case
    // would not reach its error.
    consent.status = ConsentStatus::Required;
    consent.*GetParam().error = "the consent service is down";
    engine::LogCapture log;
    engine.createObject("GDPR").addComponent<GDPRScript>();
    runFor(3.0);
    EXPECT_EQ(sdk->consentFormLoads(), GetParam().formLoads);
    EXPECT_EQ(sdk->consentFormShows(), 0);
    // Stops the test when the line is missing, because the loop below would then check nothing and
    // pass.
    ASSERT_TRUE(log.contains("the consent service is down"));
    for (const auto& line : log.lines()) {
        if (line.text == "the consent service is down") {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, ConsentErrorTest,
    ::testing::Values(ConsentErrorCase{"Update", &engine::ads::AdsConfig::Consent::updateError, 0},
                      ConsentErrorCase{"Load", &engine::ads::AdsConfig::Consent::loadError, 1},
                      ConsentErrorCase{"Show", &engine::ads::AdsConfig::Consent::showError, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, TheConsentRequestCarriesTheDebugSettings) {
    auto& prompt = engine.createObject("GDPR").addComponent<GDPRScript>();
    // Set after addComponent but before the first frame, which is early enough: the parameters
    // sent carry it.
    prompt.testDeviceId = "0123456789ABCDEF0123456789ABCDEF";
    frame();
    const engine::ads::ConsentRequestParameters& sent = sdk->lastConsentParameters();
    EXPECT_FALSE(sent.tagForUnderAgeOfConsent);
    EXPECT_EQ(sent.debugSettings.geography, engine::ads::DebugGeography::EEA);
    EXPECT_EQ(sent.debugSettings.testDeviceHashedIds,
              std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
}

}  // namespace

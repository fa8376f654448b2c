// The commands that change how the simulated ads SDK behaves during a run: the fill of each
// format, the adapters' readiness, the user closing a full-screen ad, and the consent status.

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "platform/ads/SimulatedAdsSdk.h"

namespace gravelight {
namespace {

using engine::ads::AdFormat;
using engine::ads::SimulatedAdsSdk;

// Each word serves twice, as the second word of a command name ("ads banner") and as the text
// parseFormat turns into the format, so a word added here has to be one parseFormat knows.
constexpr std::array<const char*, 5> kFormatWords{"banner", "mrec", "interstitial", "rewarded",
                                                  "appopen"};

// Called when a step runs, not when commands are registered: at registration there is no scenario
// to take the SDK from.
SimulatedAdsSdk& sdkOf(Scenario& scenario) {
    return scenario.engine().ensureSystem<SimulatedAdsSdk>();
}

// Relies on fail not returning, so a fill is only handed back once its word has been parsed.
engine::ads::Fill fillFrom(const std::string& word) {
    engine::ads::Fill fill{};
    if (!engine::ads::parseFill(word, fill))
        fail("the fill is fill, nofill or failshow, not \"" + word + "\"");
    return fill;
}

void addAdsCommands(CommandTable& table) {
    for (const char* word : kFormatWords) {
        AdFormat format{};
        engine::ads::parseFormat(word, format);
        // The handler stays in the table long after the loop ends, so it captures format by value.
        table.add(std::string("ads ") + word, "fill|nofill|failshow",
                  [format](Scenario& scenario, const CommandArgs& args) {
                      sdkOf(scenario).config().setFill(format, fillFrom(args.text(0)));
                  });
    }
    table.add("ads all", "fill|nofill|failshow", [](Scenario& scenario, const CommandArgs& args) {
        // Parsed once, before the loop, so a bad word fails the step with no format's fill
        // changed.
        const engine::ads::Fill fill = fillFrom(args.text(0));
        for (engine::ads::Fill& each : sdkOf(scenario).config().fill)
            each = fill;
    });
    table.add("ads adapters", "ready|notready", [](Scenario& scenario, const CommandArgs& args) {
        const std::string& state = args.text(0);
        // Both words are checked by name; otherwise a misspelt "raedy" would pass for notready in
        // the comparison below.
        if (state != "ready" && state != "notready")
            fail("the adapters are ready or notready, not \"" + state + "\"");
        sdkOf(scenario).setAdaptersReady(state == "ready");
    });
    table.add("ads close", "", [](Scenario& scenario, const CommandArgs&) {
        if (!sdkOf(scenario).isFullScreenAdOnScreen()) fail("no full-screen ad is on the screen");
        sdkOf(scenario).closeFullScreenAd();
    });
    table.add(
        "consent", "required|notrequired|obtained",
        [](Scenario& scenario, const CommandArgs& args) {
            engine::ads::ConsentStatus status{};
            const std::string& word = args.text(0);
            // "unknown" is refused before the parser sees it, so a step can set only the three
            // statuses its usage lists.
            if (word == "unknown" || !engine::ads::parseConsentStatus(word, status))
                fail("the consent is required, notrequired or obtained, not \"" + word + "\"");
            sdkOf(scenario).config().consent.status = status;
        });
}
REGISTER_SCENARIO_COMMANDS(addAdsCommands);

}  // namespace
}  // namespace gravelight

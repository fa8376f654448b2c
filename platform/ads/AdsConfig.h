#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace engine::ads {

// What a load of one format comes to in the simulated SDK: an ad, no ad, or an ad that loads
// but then fails to show.
enum class Fill { Fill, NoFill, FailShow };

// How the simulated SDK behaves, read from a JSON file (content/ads.json unless the launch names
// another):
//   {
//     "adapters": [{"name": "Lanternfly", "state": "ready"}],   ready or notready, in order
//     "initialiseSeconds": 0.25,      until the initialisation reports
//     "loadSeconds": 0.5,             until a load reports
//     "fill": {"banner": "fill", "mrec": "nofill", ...},   fill, nofill or failshow per format
//     "fullScreenSeconds": 5,         how long a full-screen ad stays up before it closes
//     "consent": {"status": "obtained", "formAvailable": true, "choice": "obtained",
//                 "formSeconds": 2, "updateError": "", "loadError": "", "showError": ""}
//   }
// Every key may be left out; its default is the value above. Times are real seconds.
struct AdsConfig {
    struct Consent {
        ConsentStatus status = ConsentStatus::Obtained;
        bool formAvailable = true;
        // What the user's choice in the form leaves the status at.
        ConsentStatus choice = ConsentStatus::Obtained;
        double formSeconds = 2.0;
        // Non-empty: that step reports this error.
        std::string updateError;
        std::string loadError;
        std::string showError;
    };

    std::vector<AdapterStatus> adapters{{"Lanternfly", AdapterState::Ready, ""}};
    double initialiseSeconds = 0.25;
    double loadSeconds = 0.5;
    std::array<Fill, 5> fill{Fill::Fill, Fill::Fill, Fill::Fill, Fill::Fill, Fill::Fill};
    double fullScreenSeconds = 5.0;
    Consent consent;

    Fill fillOf(AdFormat format) const { return fill[static_cast<std::size_t>(format)]; }
    void setFill(AdFormat format, Fill value) { fill[static_cast<std::size_t>(format)] = value; }

    // The configuration in `file`; empty, with the file and the bad key in `error`, when the file
    // cannot be read or a value does not fit.
    static std::optional<AdsConfig> load(const std::filesystem::path& file, std::string& error);
    // The same from JSON text; `source` names it in errors.
    static std::optional<AdsConfig> parse(std::string_view text, const std::string& source,
                                          std::string& error);
};

// The words of the config file and the scenario commands.
bool parseFormat(std::string_view word, AdFormat& out);
bool parseFill(std::string_view word, Fill& out);
bool parseConsentStatus(std::string_view word, ConsentStatus& out);

}  // namespace engine::ads

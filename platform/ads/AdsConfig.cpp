/*
 * Turns JSON settings into an AdsConfig by laying the values given over the struct's defaults.
 * load reads the file and hands its text to parse, which passes each section to a reader of its
 * own. The readers throw BadValue with the full key; parse catches it, puts the source's name in
 * front and returns empty, so a caller gets a whole configuration or none. The word tables serve
 * both the JSON readers and the public parse functions, which therefore accept the same words.
 */
#include "platform/ads/AdsConfig.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneJson.h"

namespace engine::ads {
namespace {

using Json = nlohmann::json;

// A value that does not fit, with the key it sits under.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Compares whole words with case, so "Fill" does not match "fill". On a miss `out` keeps the value
// it had.
template <class T, std::size_t N>
bool lookUp(const std::array<std::pair<std::string_view, T>, N>& words, std::string_view word,
            T& out) {
    for (const auto& [name, value] : words) {
        if (name == word) {
            out = value;
            return true;
        }
    }
    return false;
}

// The order of a table's entries is also the order in which oneOf lists the choices in its error.
constexpr std::array<std::pair<std::string_view, AdFormat>, 5> kFormats{{
    {"banner", AdFormat::Banner},
    {"mrec", AdFormat::MRec},
    {"interstitial", AdFormat::Interstitial},
    {"rewarded", AdFormat::Rewarded},
    {"appopen", AdFormat::AppOpen},
}};
constexpr std::array<std::pair<std::string_view, Fill>, 3> kFills{{
    {"fill", Fill::Fill},
    {"nofill", Fill::NoFill},
    {"failshow", Fill::FailShow},
}};
constexpr std::array<std::pair<std::string_view, ConsentStatus>, 4> kStatuses{{
    {"unknown", ConsentStatus::Unknown},
    {"notrequired", ConsentStatus::NotRequired},
    {"required", ConsentStatus::Required},
    {"obtained", ConsentStatus::Obtained},
}};

// Null means the key is absent. A key written with a JSON null is still found, so the readers
// refuse it as the wrong type instead of falling back to the default. The pointer leads into
// `object` and lasts no longer than it.
const Json* member(const Json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// `where` is the prefix of the key in errors: "consent." with "formSeconds" reports
// "consent.formSeconds". Zero is accepted, -1 is refused, and an absent key gives `fallback`, for
// which the callers pass the value the configuration already holds.
double seconds(const Json& object, const char* key, double fallback, const std::string& where) {
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_number() || value->get<double>() < 0.0)
        throw BadValue(where + key + " must be a number of seconds of 0 or more");
    return value->get<double>();
}

std::string word(const Json& value, const std::string& key) {
    if (!value.is_string()) throw BadValue(key + " must be a word");
    return value.get<std::string>();
}

// The error spells out the choices: "full" under fill.banner gives: fill.banner must be one of
// fill, nofill, failshow, not "full".
template <class T, std::size_t N>
T oneOf(const Json& value, const std::string& key,
        const std::array<std::pair<std::string_view, T>, N>& words) {
    T out{};
    const std::string text = word(value, key);
    if (lookUp(words, text, out)) return out;
    std::string choices;
    for (const auto& entry : words)
        choices += (choices.empty() ? "" : ", ") + std::string(entry.first);
    throw BadValue(key + " must be one of " + choices + ", not \"" + text + "\"");
}

void readAdapters(const Json& list, AdsConfig& config) {
    if (!list.is_array()) throw BadValue("adapters must be a list");
    // A given list replaces the default adapter instead of adding to it, so an empty list leaves
    // no adapters at all.
    config.adapters.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string key = "adapters[" + std::to_string(i) + "]";
        const Json& entry = list[i];
        // Both keys are checked before the lookups below, because operator[] on a const JSON
        // object requires the key to exist.
        if (!entry.is_object() || !member(entry, "name") || !member(entry, "state"))
            throw BadValue(key + " must have a name and a state");
        const std::string state = word(entry["state"], key + ".state");
        if (state != "ready" && state != "notready")
            throw BadValue(key + ".state must be ready or notready, not \"" + state + "\"");
        config.adapters.push_back({word(entry["name"], key + ".name"),
                                   state == "ready" ? AdapterState::Ready : AdapterState::NotReady,
                                   ""});
    }
}

// Formats not named keep their default. An unknown name fails the whole parse, so a misspelt
// format is reported instead of silently having no effect.
void readFill(const Json& fill, AdsConfig& config) {
    if (!fill.is_object()) throw BadValue("fill must be an object");
    for (const auto& [name, value] : fill.items()) {
        AdFormat format{};
        if (!parseFormat(name, format)) throw BadValue("fill." + name + " is not an ad format");
        config.setFill(format, oneOf(value, "fill." + name, kFills));
    }
}

// An absent key and an empty string come to the same: no error is simulated at that step.
std::string optionalWord(const Json& object, const char* key, const std::string& where) {
    const Json* value = member(object, key);
    return value ? word(*value, where + key) : std::string();
}

void readConsent(const Json& consent, AdsConfig::Consent& out) {
    if (!consent.is_object()) throw BadValue("consent must be an object");
    if (const Json* status = member(consent, "status"))
        out.status = oneOf(*status, "consent.status", kStatuses);
    // The choice takes the same four words as the status, so a form can also be set to leave
    // consent at "required" or "unknown".
    if (const Json* choice = member(consent, "choice"))
        out.choice = oneOf(*choice, "consent.choice", kStatuses);
    if (const Json* available = member(consent, "formAvailable")) {
        if (!available->is_boolean()) throw BadValue("consent.formAvailable must be true or false");
        out.formAvailable = available->get<bool>();
    }
    out.formSeconds = seconds(consent, "formSeconds", out.formSeconds, "consent.");
    out.updateError = optionalWord(consent, "updateError", "consent.");
    out.loadError = optionalWord(consent, "loadError", "consent.");
    out.showError = optionalWord(consent, "showError", "consent.");
}

}  // namespace

bool parseFormat(std::string_view word, AdFormat& out) {
    return lookUp(kFormats, word, out);
}

bool parseFill(std::string_view word, Fill& out) {
    return lookUp(kFills, word, out);
}

bool parseConsentStatus(std::string_view word, ConsentStatus& out) {
    return lookUp(kStatuses, word, out);
}

// Malformed text and a root that is not an object are turned away before any key is looked up.
// Other root keys than the six read here are ignored, unlike unknown names inside "fill".
std::optional<AdsConfig> AdsConfig::parse(std::string_view text, const std::string& source,
                                          std::string& error) {
    Json root;
    try {
        root = parseSceneJson(std::string(text), source);
    } catch (const SceneError& malformed) {
        error = malformed.what();
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = source + ": the settings must be a JSON object, not " + root.type_name();
        return std::nullopt;
    }
    // Starts from the defaults and is filled in place. When a reader throws halfway, this local is
    // dropped, so no half-read settings get out.
    AdsConfig config;
    try {
        if (const Json* adapters = member(root, "adapters")) readAdapters(*adapters, config);
        config.initialiseSeconds = seconds(root, "initialiseSeconds", config.initialiseSeconds, "");
        config.loadSeconds = seconds(root, "loadSeconds", config.loadSeconds, "");
        config.fullScreenSeconds = seconds(root, "fullScreenSeconds", config.fullScreenSeconds, "");
        if (const Json* fill = member(root, "fill")) readFill(*fill, config);
        if (const Json* consent = member(root, "consent")) readConsent(*consent, config.consent);
    } catch (const BadValue& bad) {
        error = source + ": " + bad.what();
        return std::nullopt;
    }
    return config;
}

std::optional<AdsConfig> AdsConfig::load(const std::filesystem::path& file, std::string& error) {
    // A page of settings; more is a wrong file, not a configuration.
    constexpr std::size_t kMaxBytes = 1 << 20;
    std::string text;
    std::string reason;
    const FileFault fault = readRegularFile(file, kMaxBytes, text, reason);
    // A missing file is reported by its path alone; any other fault adds the reason the read gave.
    if (fault != FileFault::None) {
        error = "cannot read the ads configuration " + file.string() +
                (fault == FileFault::Missing ? "" : ": " + reason);
        return std::nullopt;
    }
    return parse(text, file.string(), error);
}

}  // namespace engine::ads

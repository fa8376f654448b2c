#include "flow/Progress.h"

#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"

namespace progress {
namespace {

void warnKept(std::string_view key, const std::string& stored, const char* expected,
              const std::string& kept) {
    engine::Log::warning("the preferences file \"" + store().file().string() + "\" holds " +
                         stored + " for \"" + std::string(key) + "\", expected " + expected +
                         "; keeping " + kept);
}

void keepIntInRange(std::string_view key, int kept, const char* expected) {
    if (store().typeOf(key) != engine::PrefsType::Int) return;
    const int stored = store().getInt(key);
    if (stored == kept) return;
    warnKept(key, std::to_string(stored), expected, std::to_string(kept));
    store().setInt(key, kept);
}

void keepVolumeInRange(std::string_view key) {
    if (store().typeOf(key) != engine::PrefsType::Float) return;
    const float stored = store().getFloat(key);
    const float kept = volume(key, stored);
    if (stored == kept) return;
    warnKept(key, engine::formatNumber(stored), "0 to 1", engine::formatNumber(kept));
    store().setFloat(key, kept);
}

}  // namespace

void keepInRange() {
    keepIntInRange(kLevelLocked, levelLocked(), "0 to 6");
    keepIntInRange(kMissionSelected, missionSelected(), "0 to 5");
    keepVolumeInRange(kMusic);
    keepVolumeInRange(kSound);
}

}  // namespace progress

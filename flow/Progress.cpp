/*
 * Finds stored progress values that lie outside their range by comparing each raw value with what
 * its reader in Progress.h makes of it, and logs those that differ.
 */
#include "flow/Progress.h"

#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"

namespace progress {
namespace {

void warnOutOfRange(std::string_view key, const std::string& stored, const char* expected) {
    engine::Log::warning("the preferences file \"" + store().file().string() + "\" holds " +
                         stored + " for \"" + std::string(key) + "\", expected " + expected);
}

void warnIntOutOfRange(std::string_view key, int read, const char* expected) {
    // A key not held as an int is skipped, with no warning.
    if (store().typeOf(key) != engine::PrefsType::Int) return;
    const int stored = store().getInt(key);
    // A stored 9 for the unlocked level is read as 6, so the two differ and 9 is reported.
    if (stored != read) warnOutOfRange(key, std::to_string(stored), expected);
}

void warnVolumeOutOfRange(std::string_view key) {
    if (store().typeOf(key) != engine::PrefsType::Float) return;
    const float stored = store().getFloat(key);
    // A stored 1.5 is clamped to 1 and so reported.
    if (stored != volume(key, stored)) warnOutOfRange(key, engine::formatNumber(stored), "0 to 1");
}

}  // namespace

void warnOutOfRange() {
    warnIntOutOfRange(kLevelLocked, levelLocked(), "0 to 6");
    warnIntOutOfRange(kMissionSelected, missionSelected(), "0 to 5");
    warnVolumeOutOfRange(kMusic);
    warnVolumeOutOfRange(kSound);
}

}  // namespace progress

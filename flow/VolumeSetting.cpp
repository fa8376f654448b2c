/*
 * Keeps one audio source at its own base volume scaled by a stored setting, read again every frame
 * so that slider changes carry through.
 */
#include "flow/VolumeSetting.h"

#include "flow/Progress.h"
#include "platform/core/Log.h"

REGISTER_BEHAVIOUR(VolumeSetting);

void VolumeSetting::reflect(engine::Reflector<VolumeSetting>& r) {
    r.field("setting", &VolumeSetting::setting).field("volume", &VolumeSetting::volume);
}

// A setting of another name would silently play at full: say so, and follow the sounds'.
void VolumeSetting::awake() {
    source = getComponent<engine::AudioSource>();
    if (setting != progress::kMusic && setting != progress::kSound) {
        engine::Log::error("VolumeSetting on " + object().path() + ": no volume setting \"" +
                           setting + "\" (\"Music\" or \"Sound\"); it follows \"Sound\"");
        setting = progress::kSound;
    }
    // Applied at once, so the source need not wait for the first lateUpdate.
    apply();
}

void VolumeSetting::lateUpdate() {
    apply();
}

void VolumeSetting::apply() {
    // A base volume of 0.5 with a stored 0.8 plays at 0.4.
    if (source) source->setVolume(volume * progress::volume(setting, 1.f));
}

/*
 * Gives scenario steps something to act on and read. Each behaviour publishes fields and
 * operations by name through reflect; the operations change the engine, the store or a counter, or
 * write a log line. Probe's awake takes one snapshot of the store, the application and the screen,
 * and its update then copies input, pause state and transform into fields each frame. Later only
 * records a due time in laterAt_, and update does the work once that time has come.
 */
#include "Probe.h"

#include <cmath>
#include <csignal>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace gravelight::testing {

// The strings are the names a step uses, so renaming a member here must keep its string or the
// steps that use it must follow. laterAt_ stays unlisted, being state between Later and update
// alone.
void Probe::reflect(engine::Reflector<Probe>& r) {
    r.field("panel", &Probe::panel)
        .field("title", &Probe::title)
        .field("items", &Probe::items)
        .field("keep", &Probe::keep)
        .field("savesOnWake", &Probe::savesOnWake)
        .field("horizontal", &Probe::horizontal)
        .field("vertical", &Probe::vertical)
        .field("strongestHorizontal", &Probe::strongestHorizontal)
        .field("eHeld", &Probe::eHeld)
        .field("jumpPresses", &Probe::jumpPresses)
        .field("mouseX", &Probe::mouseX)
        .field("paused", &Probe::paused)
        .field("where", &Probe::where)
        .field("yaw", &Probe::yaw)
        .field("count", &Probe::count)
        .op("Say", &Probe::Say)
        .op("Count", &Probe::Count)
        .op("Volume", &Probe::Volume)
        .op("Twin", &Probe::Twin)
        .op("Later", &Probe::Later)
        .op("Pause", &Probe::Pause)
        .op("LoadSecond", &Probe::LoadSecond)
        .op("OpenLink", &Probe::OpenLink)
        .op("Quit", &Probe::Quit)
        .field("appId", &Probe::appId)
        .field("platform", &Probe::platform)
        .field("screen", &Probe::screen)
        .field("levelAtWake", &Probe::levelAtWake)
        .op("SavePrefs", &Probe::SavePrefs)
        .op("Raise", &Probe::Raise)
        .op("LogStore", &Probe::LogStore);
}
REGISTER_BEHAVIOUR(Probe);

void Dormant::reflect(engine::Reflector<Dormant>& r) {
    r.field("pokes", &Dormant::pokes)
        .field("started", &Dormant::started)
        .op("Poke", &Dormant::Poke);
}
REGISTER_BEHAVIOUR(Dormant);

void Doubled::reflect(engine::Reflector<Doubled>& r) {
    r.field("pokes", &Doubled::pokes).field("target", &Doubled::target).op("Poke", &Doubled::Poke);
}
REGISTER_BEHAVIOUR(Doubled);

void Doorbell::onTriggerEnter(engine::Collider& other) {
    engine::Log::info("entered " + other.object().name());
}
void Doorbell::onTriggerExit(engine::Collider& other) {
    engine::Log::info("left " + other.object().name());
}
// Nothing to publish: a Doorbell's results are its log lines.
void Doorbell::reflect(engine::Reflector<Doorbell>&) {}
REGISTER_BEHAVIOUR(Doorbell);

void Absent::reflect(engine::Reflector<Absent>& r) {
    r.field("target", &Absent::target).op("Poke", &Absent::Poke);
}
REGISTER_BEHAVIOUR(Absent);

void Probe::awake() {
    if (keep) engine::keepAcrossLoads(object());
    // Read before SavePrefs below can write 3, so the field shows what an earlier run left in the
    // store, not this run's own save.
    levelAtWake = engine::Prefs::active().getInt("Level");
    appId = engine::Application::identifier();
    platform = engine::FieldCodec<engine::PlatformKind>::text(engine::Application::platform());
    const engine::UiSystem& ui = engine::UiSystem::current();
    screen = {static_cast<float>(engine::Screen::width()), ui.screenSize().y};
    if (savesOnWake) {
        SavePrefs();
        // Logged after the setters have returned, so once this line appears the values are set in
        // the store.
        engine::Log::info("saved, not flushed");
    }
}

void Probe::update() {
    horizontal = engine::Input::getAxisRaw("Horizontal");
    vertical = engine::Input::getAxisRaw("Vertical");
    // Compares sizes but keeps the sign: 0.5 and then -1 leaves -1, and a later 1 does not replace
    // it because the test is strict.
    if (std::fabs(horizontal) > std::fabs(strongestHorizontal)) strongestHorizontal = horizontal;
    eHeld = engine::Input::getKey(engine::Key::E);
    if (engine::Input::getButtonDown("Jump")) ++jumpPresses;
    // A running sum, unlike the axes above, so it holds the total travel since the start.
    mouseX += engine::Input::getAxis("Mouse X");
    paused = engine::Application::isPaused();
    where = transform().position();
    yaw = transform().eulerAngles().y;
    // A negative laterAt_ means nothing is pending. The small tolerance lets a frame that rounding
    // leaves just short of the due time, such as 1.9999995 for 2.0, still count.
    if (laterAt_ >= 0.0 && engine::Time::time() + 1e-6 >= laterAt_) {
        // Cleared first, so one call to Later fires once.
        laterAt_ = -1.0;
        if (panel) panel->setActive(true);
        // A title is optional, but one that is set must carry a Text component.
        if (title) title->getComponent<engine::Text>()->text = "Later";
        engine::Log::info("later");
    }
}

void Probe::Say(std::string line) {
    engine::Log::info(line);
}

void Probe::Count(int by) {
    count += by;
}

void Probe::Volume(float value) {
    engine::Log::info("volume " + engine::formatNumber(value));
}

void Probe::Twin() {
    engine::Log::info("twin");
}

// After `seconds` of game time: the panel shows, the title reads "Later", "later" is logged.
void Probe::Later(float seconds) {
    // One slot only: a second call before the first is due replaces it.
    laterAt_ = engine::Time::time() + seconds;
}

void Probe::Pause() {
    engine::Time::setTimeScale(0.f);
}

void Probe::LoadSecond() {
    engine::loadScene("Second");
}

void Probe::OpenLink(std::string url) {
    engine::Application::openURL(url);
}

void Probe::Quit() {
    engine::Application::quit();
}

// Sets values without a flush, which savesOnWake relies on. Level 3 is what levelAtWake reads in a
// later run if the save lasted.
void Probe::SavePrefs() {
    engine::Prefs& prefs = engine::Prefs::active();
    prefs.setInt("Level", 3);
    prefs.setFloat("Music", 0.25f);
    prefs.setString("Name", "ash");
}

// What the system does to the process from outside: a shutdown, a closed terminal, Ctrl-C.
void Probe::Raise(int signal) {
    // If a handler is installed, raise returns only after it has run.
    std::raise(signal);
}

void Probe::LogStore() {
    engine::Log::info("store in " + engine::Prefs::active().file().parent_path().string());
}

}  // namespace gravelight::testing

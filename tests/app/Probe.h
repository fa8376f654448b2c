#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace gravelight::testing {

// The fixture scenes' one behaviour: operations for the scenario steps to call (through buttons
// or `call`), and settings that mirror what the game can read of the input, the application and
// its own transform every frame, for `expect field` to check.
class Probe : public engine::Behaviour {
public:
    // References, for @Probe.panel and @Probe.items[i].
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> title;
    std::vector<engine::Ref<engine::SceneObject>> items;
    bool keep = false;  // kept across scene loads
    // Saves when it wakes, without a flush, as a setting changed just before the game is stopped.
    bool savesOnWake = false;

    // What the last frame saw.
    float horizontal = 0.f;
    float vertical = 0.f;
    float strongestHorizontal = 0.f;
    bool eHeld = false;
    int jumpPresses = 0;
    float mouseX = 0.f;
    bool paused = false;
    glm::vec3 where{0.f};
    float yaw = 0.f;
    int count = 0;
    // What the application, the screen and the store said when the probe woke.
    int levelAtWake = 0;
    std::string appId;
    std::string platform;
    glm::vec2 screen{0.f};

    void awake() override;
    void update() override;

    void Say(std::string line);
    void Count(int by);
    void Volume(float value);
    void Twin();
    void Later(float seconds);
    void Pause();
    void LoadSecond();
    void OpenLink(std::string url);
    void Quit();
    void SavePrefs();
    void Raise(int signal);
    void LogStore();

    static void reflect(engine::Reflector<Probe>& r);

private:
    double laterAt_ = -1.0;
};

// A class the fixture places on an inactive object, where the lookups still reach it, and on
// the second scene's object, where it shows whether that scene has run a frame.
class Dormant : public engine::Behaviour {
public:
    int pokes = 0;
    bool started = false;
    void start() override { started = true; }
    void Poke() { ++pokes; }
    static void reflect(engine::Reflector<Dormant>& r);
};

// A class the fixture places on two running objects: the lookups refuse to pick one.
class Doubled : public engine::Behaviour {
public:
    int pokes = 0;
    engine::Ref<engine::SceneObject> target;
    void Poke() { ++pokes; }
    static void reflect(engine::Reflector<Doubled>& r);
};

// On the fixture player: logs "entered NAME" and "left NAME" for the volumes it walks in and
// out of.
class Doorbell : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void reflect(engine::Reflector<Doorbell>& r);
};

// A class no fixture places, for the lookups that find no live behaviour.
class Absent : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    void Poke() {}
    static void reflect(engine::Reflector<Absent>& r);
};

}  // namespace gravelight::testing

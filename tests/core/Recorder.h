/*
 * Gives the core tests a behaviour that turns engine hooks and its own operations into text lines,
 * so that a test can compare the order of calls with a list. The lines of every Recorder go to one
 * static journal, which nothing here clears, so a test empties it before the part it measures. The
 * helpers filter that journal and name the folder of test content.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace engine::testing {

// Writes every hook it meets, as "name.hook", to one shared journal.
class Recorder : public Behaviour {
public:
    static inline std::vector<std::string> journal;

    std::string label = "recorder";
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> targets;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void fixedUpdate() override { note("fixed"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Ping() { note("Ping"); }
    void Count(int n) { note("Count " + std::to_string(n)); }
    void Volume(float v) { note("Volume " + formatNumber(v)); }

    static void reflect(Reflector<Recorder>& r);

private:
    void note(const std::string& hook) { journal.push_back(label + "." + hook); }
};

// The journal without the every-frame noise, for tests that look at the rest.
inline std::vector<std::string> journalWithout(std::initializer_list<std::string> hooks) {
    // A hook matches as the end of a line after a dot: "Ping" drops "r.Ping", but "Count" keeps
    // "r.Count 3". An empty list keeps the whole journal.
    std::vector<std::string> kept;
    for (const std::string& line : Recorder::journal) {
        bool drop = false;
        for (const std::string& hook : hooks)
            drop = drop || line.ends_with("." + hook);
        if (!drop) kept.push_back(line);
    }
    return kept;
}

inline std::string fixtures() {
    return std::string(GRAVELIGHT_TEST_DATA) + "/fixtures";
}

}  // namespace engine::testing

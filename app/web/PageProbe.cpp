/*
 * Answers the page's questions about the running game as JSON text. The exported C function has no
 * game object to call on, so it goes through a file-level pointer that the constructor sets and
 * the destructor clears. With the pointer set, the path is resolved in the session's engine and
 * the object's state is gathered, UI fields only where the components exist.
 */
#include "app/web/PageProbe.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "app/SceneLookup.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

const PageProbe* probe = nullptr;

nlohmann::json vector3(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

PageProbe::PageProbe(GameSession& session, Display& display)
    : session_(session), display_(display) {
    probe = this;
}

PageProbe::~PageProbe() {
    probe = nullptr;
}

std::string PageProbe::describe(const std::string& path) const {
    nlohmann::json out;
    try {
        // With no player found, "@Player" goes on to findObject like an ordinary path.
        const engine::SceneObject& object = path == "@Player" && findPlayer(session_.engine())
                                                ? *findPlayer(session_.engine())
                                                : findObject(session_.engine(), path);
        out["found"] = true;
        out["active"] = object.activeInHierarchy();
        out["position"] = vector3(object.transform().position());
        out["forward"] = vector3(object.transform().forward());
        if (const auto* rect = object.getComponent<engine::RectTransform>()) {
            // Drawable pixels from the bottom, as the UI lays out, to the page's CSS pixels
            // from the top, as a touch is sent.
            const engine::ScreenRect area = rect->screenRect();
            const engine::Window& window = display_.window();
            // Points per drawable pixel: 1280 points over 2560 pixels gives 0.5. The max keeps a
            // zero-sized window from dividing by zero.
            const float sx = static_cast<float>(window.pointWidth()) /
                             static_cast<float>(std::max(window.width(), 1));
            const float sy = static_cast<float>(window.pointHeight()) /
                             static_cast<float>(std::max(window.height(), 1));
            const float height = static_cast<float>(window.height());
            // Left, top, width, height. The top comes from max.y because the axis flips: height
            // 1440, max.y 1400 and sy 0.5 give 20.
            out["rect"] = {area.min.x * sx, (height - area.max.y) * sy,
                           (area.max.x - area.min.x) * sx, (area.max.y - area.min.y) * sy};
            // The centre stays in unscaled layout pixels here. A different receiver there, even a
            // child, makes this false.
            out["reachable"] = object.activeInHierarchy() &&
                               engine::UiSystem::current().receiverAt(area.center()) == &object;
        }
        if (const auto* slider = object.getComponent<engine::Slider>())
            out["value"] = slider->value();
    } catch (const std::exception& error) {
        // Replaces the whole object, so fields set before the throw are dropped.
        out = {{"found", false}, {"why", error.what()}};
    }
    return out.dump();
}

}  // namespace gravelight

// The JSON of PageProbe::describe, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gravelight_probe(const char* path) {
    static std::string answer;
    answer = gravelight::probe ? gravelight::probe->describe(path)
                               : R"({"found": false, "why": "the game has not started"})";
    return answer.c_str();
}

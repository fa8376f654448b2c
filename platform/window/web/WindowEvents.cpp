#include "platform/window/WindowEvents.h"

namespace engine {

// No window, no events: the web build's headless runner takes its input from the scenario.
void WindowEvents::poll(glm::vec2 /*size*/, glm::vec2 /*windowSize*/, Frame& frame) {
    frame.input.clear();
    frame.closeRequested = false;
    frame.resized = false;
}

}  // namespace engine

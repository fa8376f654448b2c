#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

// A line of text on the UI. Texts are labels, so unlike images they let the pointer through
// unless the scene turns raycastTarget on: a message line over the shoot button must not
// swallow the press. An outline (clear: none) rims the letters, so a line reads over the
// brightest of scenes: a lamp's glow, the lit gate.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    Color outline = Color::clear();

    Text() { raycastTarget = false; }

    static void reflect(Reflector<Text>& r);
};

}  // namespace engine

#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

// A line of text on the UI. Texts are labels, so unlike images they let the pointer through
// unless the scene turns raycastTarget on: a message line over the shoot button must not
// swallow the press.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;

    Text() { raycastTarget = false; }

    static void reflect(Reflector<Text>& r);
};

}  // namespace engine

#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace firstPerson {

// Types a dialogue line into a text element, one character every `TimeToWrite` seconds of game
// time, the first on the frame after it is set up; a long frame writes all the characters it
// covers. The element always shows a prefix of the line. Done, it lets go of the element and
// logs "DialogEnd".
class TextWriter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> TextElement;  // none while idle

    void update() override;

    // The time left over from the previous line carries into this one.
    void AddWriter(std::string text, engine::Text* element, float timePerCharacter);

    static void reflect(engine::Reflector<TextWriter>& r);

private:
    std::string TextToWrite;
    float TimeToWrite = 0.f;
    float timer = 0.f;
    int Index = 0;
};

}  // namespace firstPerson

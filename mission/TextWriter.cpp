/*
 * Spreads one line of dialogue over successive frames. AddWriter stores the line and rewinds the
 * count, then update works off the elapsed time; a set TextElement is what marks a line as in
 * progress.
 */
#include "mission/TextWriter.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(TextWriter);

void TextWriter::reflect(engine::Reflector<TextWriter>& r) {
    r.field("TextElement", &TextWriter::TextElement)
        .field("TextToWrite", &TextWriter::TextToWrite)
        .field("TimeToWrite", &TextWriter::TimeToWrite);
}

void TextWriter::AddWriter(std::string text, engine::Text* element, float timePerCharacter) {
    TextToWrite = std::move(text);
    TextElement = element;
    TimeToWrite = timePerCharacter;
    Index = 0;
}

// An empty line counts as written at the first character: it ends at once.
void TextWriter::update() {
    if (!TextElement) return;
    timer -= engine::Time::deltaTime();
    // At 0.05 s per character, a 0.12 s frame takes the timer from 0 to -0.12, then through -0.07
    // and -0.02 to 0.03: three characters.
    while (timer < 0.f) {
        timer += TimeToWrite;
        ++Index;
        const std::size_t written = static_cast<std::size_t>(Index);
        TextElement->text = TextToWrite.substr(0, written);
        if (written >= TextToWrite.size()) {
            TextElement = nullptr;
            engine::Log::info("DialogEnd");
            return;
        }
    }
}

}  // namespace firstPerson

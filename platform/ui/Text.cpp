/*
 * Exposes a label's text, font size and outline to reflection, after the graphic's fields.
 */
#include "platform/ui/Text.h"

namespace engine {

void Text::reflect(Reflector<Text>& r) {
    reflectGraphic(r);
    r.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("outline", &Text::outline);
}
REGISTER_BEHAVIOUR(Text);

}  // namespace engine

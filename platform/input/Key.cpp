/*
 * Converts between keys and names by scanning one table in either direction; "None" is refused as
 * input but returned for a value the table lacks.
 */
#include "platform/input/Key.h"

namespace engine {

std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& [keyName, key] : EnumNames<Key>::names) {
        if (name == keyName && key != Key::None) return key;
    }
    return std::nullopt;
}

std::string_view keyName(Key key) {
    for (const auto& [name, value] : EnumNames<Key>::names) {
        if (value == key) return name;
    }
    return "None";
}

}  // namespace engine

/*
 * Names argument types and turns text into a typed argument, refusing text that does not fit the
 * type exactly.
 */
#include "platform/core/OpArg.h"

#include <charconv>
#include <string>

namespace engine {

std::string_view argTypeName(ArgType type) {
    switch (type) {
        case ArgType::None:
            return "no argument";
        case ArgType::Bool:
            return "bool";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::String:
            return "string";
    }
    return "no argument";
}

// Relies on ArgType listing its values in the order of the variant's alternatives: a float has
// index 3, which is ArgType::Float. A change to one list needs the same change in the other.
ArgType argTypeOf(const OpArg& arg) {
    return static_cast<ArgType>(arg.index());
}

std::optional<OpArg> parseOpArg(ArgType type, std::string_view text) {
    switch (type) {
        case ArgType::None:
            if (text.empty()) return OpArg{};
            return std::nullopt;
        case ArgType::Bool:
            if (text == "true") return OpArg{true};
            if (text == "false") return OpArg{false};
            return std::nullopt;
        case ArgType::Int: {
            int value = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // Parsing must use up the whole text: "3x" stops at the x, while an empty text or
            // 99999999999 sets an error, and each gives nullopt.
            if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
            return OpArg{value};
        }
        case ArgType::Float: {
            float value = 0.f;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
            return OpArg{value};
        }
        case ArgType::String:
            return OpArg{std::string(text)};
    }
    return std::nullopt;
}

}  // namespace engine

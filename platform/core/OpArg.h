#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The argument of a public operation called by name: none, or one bool, int, float or string.
enum class ArgType { None, Bool, Int, Float, String };
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

std::string_view argTypeName(ArgType type);
ArgType argTypeOf(const OpArg& arg);
// Reads an argument from text ("true", "3", "0.5", "any text"); empty when it does not fit.
std::optional<OpArg> parseOpArg(ArgType type, std::string_view text);

}  // namespace engine

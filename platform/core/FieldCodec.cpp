/*
 * Turns numbers and colours into scene-file JSON and readable text, and builds the errors for
 * settings that do not fit. Colour decoding checks the JSON's shape before touching its target and
 * reports a mismatch through the shared throwing helper, which the header's codecs call too.
 * Encoding sends each channel through the float conversion, while text uses the shorter six-digit
 * form.
 */
#include "platform/core/FieldCodec.h"

#include <charconv>
#include <cstdio>

namespace engine {

// Six significant digits, so 1234567 gives 1.23457e+06: for reading, not for restoring the value.
std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

Json floatJson(float value) {
    // The bound keeps the cast inside the 64-bit range, where overflow would be undefined.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15f) {
        return static_cast<std::int64_t>(value);
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminator, hence the string; 0.8f becomes "0.8", then the double nearest
    // 0.8.
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

const char* jsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

std::string describeJson(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

void throwExpected(const char* expected, const Json& got) {
    // The location starts empty; array and struct decoders prepend theirs while rethrowing.
    throw DecodeError("", std::string("expected ") + expected + ", got " + jsonTypeName(got) + " " +
                              describeJson(got));
}

void FieldCodec<Color>::decode(const Json& j, Color& out, DecodeContext&) {
    const char* expected = "a colour [r, g, b] or [r, g, b, a] in 0..1";
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throwExpected(expected, j);
    // Alpha stays 1 when only three channels are given.
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !fitsFloat(j[i])) throwExpected(expected, j);
        channels[i] = j[i].get<float>();
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
}

Json FieldCodec<Color>::encode(const Color& c, EncodeContext&) {
    return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
}

std::string FieldCodec<Color>::text(const Color& c) {
    return formatNumber(c.r) + " " + formatNumber(c.g) + " " + formatNumber(c.b) + " " +
           formatNumber(c.a);
}

}  // namespace engine

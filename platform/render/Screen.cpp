/*
 * Holds the screen's size and orientation in the current Context, one set for each context. Size
 * and orientation are stored apart, so the orientation can be set without touching the size, but
 * not the other way round.
 */
#include "platform/render/Screen.h"

#include <algorithm>

#include "platform/core/Context.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

ScreenState& state() {
    return Context::current().service<ScreenState>();
}

}  // namespace

std::string_view orientationName(ScreenOrientation orientation) {
    for (const auto& [name, value] : EnumNames<ScreenOrientation>::names) {
        if (value == orientation) return name;
    }
    // Reached only by a value the table lacks, such as a cast integer.
    return "Unknown";
}

int Screen::width() {
    return state().width;
}

int Screen::height() {
    return state().height;
}

float Screen::widthScale() {
    // Cast before dividing: in whole numbers 720 / 1280 would be 0, not 0.5625.
    return static_cast<float>(width()) / static_cast<float>(kReferenceWidth);
}

void Screen::setSize(int width, int height) {
    state().width = std::max(width, 1);
    state().height = std::max(height, 1);
    // Compares the clamped values, so 0 x 0 becomes 1 x 1, and a square counts as landscape.
    state().orientation = state().height > state().width ? ScreenOrientation::Portrait
                                                         : ScreenOrientation::LandscapeLeft;
}

ScreenOrientation Screen::orientation() {
    return state().orientation;
}

void Screen::setOrientation(ScreenOrientation orientation) {
    state().orientation = orientation;
}

}  // namespace engine

#pragma once

namespace engine::page {

// The page's one canvas, which the game fills: CSS makes it the page's size, and its drawable
// follows at the screen's density, so a phone's pixels are all drawn.
inline constexpr const char* kCanvas = "#canvas";

// Sizes the canvas's drawable to its CSS size times the device's pixel ratio; true when that
// changed it.
bool fitCanvas();

}  // namespace engine::page

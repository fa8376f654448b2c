#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How much of the look the renderer draws: High is all of it (the lantern's shadows, normal maps,
// eight lights a pixel, film grain, the world at the screen's resolution), Low what a weaker phone
// keeps its frame with (the world on half the pixels, stretched under sharp controls, no shadows,
// no normal maps, four lights, no grain). Chosen by the player in the settings or by --quality; it changes only the picture,
// never what the game does. It starts High in every new context.
enum class RenderQuality { Low, High };

RenderQuality renderQuality();
void setRenderQuality(RenderQuality quality);

std::string_view qualityName(RenderQuality quality);  // "low" or "high"
// The quality a word names ("low" or "high"); none for any other word.
std::optional<RenderQuality> qualityNamed(std::string_view name);

}  // namespace engine

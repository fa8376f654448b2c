#pragma once

#include "platform/render/RenderQuality.h"

// The picture's quality as the player keeps it in the settings, under "Quality" of the store: the
// low one for a phone that cannot keep its frame with the whole look.
namespace quality {

// What a player who never chose gets: the low quality, the one whose frame fits the budget on a
// software renderer (bench/README.md); a player with a stronger phone turns the shadows on.
inline constexpr engine::RenderQuality kDefault = engine::RenderQuality::Low;

// The stored choice; kDefault when there is none, or when the store holds a value that names
// neither (a later version's, a hand-edited file), which stays as it is.
engine::RenderQuality stored();
// Stores `chosen` and draws with it from the next frame.
void choose(engine::RenderQuality chosen);

}  // namespace quality

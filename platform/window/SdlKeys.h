#pragma once

#include <SDL.h>

#include "platform/input/Key.h"

namespace engine {

// The game's key at a place on the keyboard; Key::None for one the game has no name for.
Key keyFromScancode(SDL_Scancode scancode);

}  // namespace engine

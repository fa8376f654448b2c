#pragma once

#include <string>

#include <SDL_ttf.h>

namespace engine::ttf {

// SDL2_ttf, the desktop's text, loaded with SDL2 when the renderer opens its font (see Sdl.h):
// called as ttf::OpenFont(...) for TTF_OpenFont(...). Its errors are SDL's (sdl::GetError).
// clang-format off
#define GRAVELIGHT_TTF_FUNCTIONS(TTF)                                                         \
    TTF(Init) TTF(Quit) TTF(OpenFont) TTF(CloseFont) TTF(SetFontWrappedAlign)                 \
    TTF(RenderUTF8_Blended_Wrapped)
// clang-format on

#define GRAVELIGHT_TTF_DECLARE(name) extern decltype(&::TTF_##name) name;
GRAVELIGHT_TTF_FUNCTIONS(GRAVELIGHT_TTF_DECLARE)
#undef GRAVELIGHT_TTF_DECLARE

// Loads SDL2 (sdl::load) and libSDL2_ttf the first time it is asked, then says whether that
// worked; false, with "cannot load libSDL2_ttf: WHY" (or SDL2's own reason) in `error`.
bool load(std::string& error);

}  // namespace engine::ttf

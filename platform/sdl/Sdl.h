#pragma once

#include <string>

#include <SDL.h>

namespace engine::sdl {

// The desktop's window, its events and its sound device stand on SDL2, which is loaded when the
// first of them opens instead of being linked. Debian builds SDL2 and the libraries it brings to
// be bound whole at load, which took about 11 ms of every start, half of a headless one, and a
// headless run (every scenario, every test) opens none of them. The calls are SDL's own, called
// as sdl::CreateWindow(...) where a linked build wrote SDL_CreateWindow(...).
// clang-format off
#define GRAVELIGHT_SDL_FUNCTIONS(SDL)                                                         \
    SDL(GetError) SDL(InitSubSystem) SDL(QuitSubSystem)                                       \
    SDL(SetHint) SDL(SetHintWithPriority) SDL(ResetHint) SDL(GetCurrentVideoDriver)           \
    SDL(GL_SetAttribute) SDL(CreateWindow) SDL(DestroyWindow) SDL(GetWindowSize)              \
    SDL(GL_CreateContext) SDL(GL_DeleteContext) SDL(GL_SetSwapInterval) SDL(GL_SwapWindow)     \
    SDL(GL_GetDrawableSize) SDL(GL_GetProcAddress)                                            \
    SDL(GetPerformanceCounter) SDL(GetPerformanceFrequency)                                   \
    SDL(PollEvent) SDL(WaitEventTimeout)                                                      \
    SDL(OpenAudioDevice) SDL(PauseAudioDevice) SDL(CloseAudioDevice)                          \
    SDL(GetQueuedAudioSize) SDL(QueueAudio)                                                   \
    SDL(RWFromConstMem) SDL(LoadWAV_RW) SDL(FreeWAV) SDL(BuildAudioCVT) SDL(ConvertAudio)      \
    SDL(ConvertSurfaceFormat) SDL(FreeSurface)
// clang-format on

#define GRAVELIGHT_SDL_DECLARE(name) extern decltype(&::SDL_##name) name;
GRAVELIGHT_SDL_FUNCTIONS(GRAVELIGHT_SDL_DECLARE)
#undef GRAVELIGHT_SDL_DECLARE

// Loads libSDL2 and fetches every call above, the first time it is asked; then says whether
// that worked. False, with "cannot load libSDL2: WHY" in `error`, when the library is not there
// or lacks a call. Whatever calls SDL asks this first: opening a window, a sound device or a
// font, reading a sound, taking events. A failure is kept: the library is not looked for again.
bool load(std::string& error);
// The same where the reason is not wanted: the events and the clock, asked after a window
// opened (which loaded SDL) or in a test that takes SDL's queue without one.
bool ready();

}  // namespace engine::sdl

#include "platform/sdl/Sdl.h"

#include <dlfcn.h>

#include "platform/sdl/Ttf.h"

// SDL2 and SDL2_ttf, loaded on first use (see Sdl.h for why), both here since SDL2_ttf stands on
// SDL2 and is loaded the same way.

namespace engine {
namespace {

// Opens `file` into the process's global scope and its calls are then looked up there, as the
// dynamic linker looks up a linked library's: a library put before it (LD_PRELOAD, as
// bench/start_time.py puts one before the buffer swap) still comes first.
bool openGlobally(const char* file, const char* name, std::string& error) {
    if (dlopen(file, RTLD_NOW | RTLD_GLOBAL)) return true;
    error = std::string("cannot load ") + name + ": " + dlerror();
    return false;
}

template <class Function>
bool take(const char* name, const char* symbol, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, symbol));
    if (!out) error = std::string("cannot load ") + name + ": it has no " + symbol;
    return out != nullptr;
}

// The library of `loadLibrary`, loaded the first time it is asked; a failure is kept with its
// reason, and the library not looked for again.
template <bool (*loadLibrary)(std::string&)>
bool loadOnce(std::string& error) {
    static std::string failure;
    static const bool loaded = loadLibrary(failure);
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace

// Fetches `symbol` of `library` into `name`, or fails the load.
#define GRAVELIGHT_TAKE(library, symbol, name) \
    if (!take(library, symbol, name, error)) return false;

namespace sdl {

#define GRAVELIGHT_SDL_DEFINE(name) decltype(&::SDL_##name) name = nullptr;
GRAVELIGHT_SDL_FUNCTIONS(GRAVELIGHT_SDL_DEFINE)
#undef GRAVELIGHT_SDL_DEFINE

namespace {

bool loadSdl(std::string& error) {
    if (!openGlobally("libSDL2-2.0.so.0", "libSDL2", error)) return false;
#define GRAVELIGHT_SDL_TAKE(name) GRAVELIGHT_TAKE("libSDL2", "SDL_" #name, name)
    GRAVELIGHT_SDL_FUNCTIONS(GRAVELIGHT_SDL_TAKE)
#undef GRAVELIGHT_SDL_TAKE
    return true;
}

}  // namespace

bool load(std::string& error) {
    return loadOnce<loadSdl>(error);
}

bool ready() {
    std::string unused;
    return load(unused);
}

}  // namespace sdl

namespace ttf {

#define GRAVELIGHT_TTF_DEFINE(name) decltype(&::TTF_##name) name = nullptr;
GRAVELIGHT_TTF_FUNCTIONS(GRAVELIGHT_TTF_DEFINE)
#undef GRAVELIGHT_TTF_DEFINE

namespace {

bool loadTtf(std::string& error) {
    if (!sdl::load(error)) return false;
    if (!openGlobally("libSDL2_ttf-2.0.so.0", "libSDL2_ttf", error)) return false;
#define GRAVELIGHT_TTF_TAKE(name) GRAVELIGHT_TAKE("libSDL2_ttf", "TTF_" #name, name)
    GRAVELIGHT_TTF_FUNCTIONS(GRAVELIGHT_TTF_TAKE)
#undef GRAVELIGHT_TTF_TAKE
    return true;
}

}  // namespace

bool load(std::string& error) {
    return loadOnce<loadTtf>(error);
}

}  // namespace ttf

#undef GRAVELIGHT_TAKE

}  // namespace engine

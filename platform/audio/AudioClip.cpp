#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/SceneJson.h"

namespace engine {
namespace {

// Clips load on first use, as a scene names them; the content check reads every one there.
[[maybe_unused]] const bool clipLoaderInstalled = [] {
    ContentCheck::addFolder("sounds", ".wav",
                            [](const std::filesystem::path& file, std::string& error) {
                                return AudioClip::loadWav(file, error) != nullptr;
                            });
    Assets::registerLoader<AudioClip>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
            if (!isContentName(name, "sound", error)) return nullptr;
            return AudioClip::loadWav(AudioClip::pathOf(name), error);
        });
    return true;
}();

}  // namespace

std::filesystem::path AudioClip::pathOf(const std::string& name) {
    const Engine* engine = Engine::currentOrNull();
    const std::filesystem::path content =
        engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
    return content / "sounds" / (name + ".wav");
}

bool AudioClip::readFile(const std::filesystem::path& file, std::string& bytes,
                         std::string& error) {
    std::string reason;
    if (readRegularFile(file, kMaxBytes, bytes, reason) == FileFault::None) return true;
    error = "cannot read sound " + file.string() + ": " + reason;
    return false;
}

std::unique_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& file,
                                              std::string& error) {
    // SDL reads and checks the file without an audio device; the samples are not kept.
    std::string wav;
    if (!readFile(file, wav, error)) return nullptr;
    SDL_AudioSpec wavFormat{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &wavFormat,
                        &samples, &bytes)) {
        error = "cannot read sound " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_FreeWAV(samples);
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
    if (bytesPerFrame <= 0 || wavFormat.freq <= 0) {
        error = "cannot read sound " + file.string() + ": no samples format";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->frequency = wavFormat.freq;
    clip->channels = wavFormat.channels;
    clip->length = static_cast<float>(static_cast<double>(bytes / bytesPerFrame) / wavFormat.freq);
    clip->file = file;
    return clip;
}

}  // namespace engine

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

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

std::uint32_t AudioClip::littleEndian(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The RIFF chunks of a WAV file read here, the same on every platform, so a clip is as long on
// the web as on the desktop: its "fmt " chunk (integer or floating-point samples, plain or in
// the extensible form) and its "data" chunk.
bool AudioClip::readPcm(std::string_view wav, Pcm& format, std::string& reason) {
    constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xfffe;
    if (wav.size() < 12 || wav.substr(0, 4) != "RIFF" || wav.substr(8, 4) != "WAVE") {
        reason = "not a RIFF WAVE file";
        return false;
    }
    std::uint32_t blockAlign = 0;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::string_view id = wav.substr(at, 4);
        const std::uint32_t size = littleEndian(wav, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > wav.size()) break;
            std::uint32_t tag = littleEndian(wav, body, 2);
            if (tag == kExtensible && size >= 26 && body + 26 <= wav.size())
                tag = littleEndian(wav, body + 24, 2);  // the sub-format's first two bytes
            const std::uint32_t bits = littleEndian(wav, body + 14, 2);
            if ((tag != kPcm && tag != kFloat) || bits == 0 || bits % 8 != 0) {
                reason = "samples of format " + std::to_string(tag) + " with " +
                         std::to_string(bits) + " bits are not read";
                return false;
            }
            format.channels = static_cast<int>(littleEndian(wav, body + 2, 2));
            format.frequency = static_cast<int>(littleEndian(wav, body + 4, 4));
            format.bits = static_cast<int>(bits);
            format.floating = tag == kFloat;
            blockAlign = static_cast<std::uint32_t>(format.channels) * (bits / 8);
        } else if (id == "data") {
            if (blockAlign == 0 || format.frequency <= 0) break;
            // A data chunk cut short by the end of the file plays what is there.
            const std::size_t bytes = std::min<std::size_t>(size, wav.size() - body);
            format.frames = static_cast<std::uint32_t>(bytes / blockAlign);
            format.data = wav.substr(body, format.frames * blockAlign);
            return true;
        }
        at = body + size + (size & 1);  // chunks are padded to an even size
        if (at < body) break;           // a size that wraps round
    }
    reason = blockAlign == 0 ? "no samples format" : "no samples";
    return false;
}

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
    // Only the format and the length are read; the samples are not kept.
    std::string wav;
    if (!readFile(file, wav, error)) return nullptr;
    Pcm format;
    std::string reason;
    if (!readPcm(wav, format, reason)) {
        error = "cannot read sound " + file.string() + ": " + reason;
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->frequency = format.frequency;
    clip->channels = format.channels;
    clip->length = static_cast<float>(static_cast<double>(format.frames) / format.frequency);
    clip->file = file;
    return clip;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Assets.h"

namespace engine {

// A sound as the scenes name it: content/sounds/NAME.wav. Only its length is kept here; the
// window frontend reads the samples from `file` when it plays the sound.
struct AudioClip : Asset {
    float length = 0.f;  // seconds
    int frequency = 0;   // samples per second
    int channels = 0;
    std::filesystem::path file;

    // Reads a WAV file's format and length; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<AudioClip> loadWav(const std::filesystem::path& file,
                                              std::string& error);
    // The most a sound file may hold: a few minutes of music.
    static constexpr std::size_t kMaxBytes = 64 << 20;
    // The bytes of a WAV file, read as every content file is: a regular file of at most
    // kMaxBytes, so a pipe or a device named as a sound cannot hang the game.
    static bool readFile(const std::filesystem::path& file, std::string& bytes, std::string& error);
    // A WAV file's samples as they are in it: `frames` frames of `channels` interleaved samples,
    // little-endian, of `bits` each (floating point when `floating`), at `frequency`.
    struct Pcm {
        int frequency = 0;
        int channels = 0;
        int bits = 0;
        bool floating = false;
        std::uint32_t frames = 0;
        std::string_view data;  // within the file's bytes
    };
    // The format and samples of the WAV file `wav`; false, with the reason, for anything else.
    static bool readPcm(std::string_view wav, Pcm& pcm, std::string& reason);
    // The unsigned little-endian number of `size` bytes at `at`.
    static std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int size);
    // Where the clip NAME lives: the running engine's content folder, sounds/NAME.wav.
    static std::filesystem::path pathOf(const std::string& name);
};

}  // namespace engine

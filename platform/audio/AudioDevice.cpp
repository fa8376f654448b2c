/*
 * Keeps SDL's audio queue topped up with what render() mixes, and turns WAV bytes into interleaved
 * stereo floats at the mixer's rate. open() sets device_, and mix() does nothing until it has;
 * decode() needs no open device, as it calls sdl::load() itself.
 */
#include <algorithm>
#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/sdl/Sdl.h"

// The desktop's sound device: SDL's audio queue, and SDL's reading and converting of the WAV
// files to the device's format.

namespace engine {
namespace {

// How far ahead of the speakers the queue is kept: long enough to ride out a slow frame, short
// enough that a button's click follows the press.
constexpr double kQueueAheadSeconds = 0.06;

}  // namespace

AudioMixer::~AudioMixer() {
    // The device closes before its subsystem quits. When opening the device fails, device_ is 0
    // and open() has already quit the subsystem, so neither call runs.
    if (device_) sdl::CloseAudioDevice(device_);
    if (device_) sdl::QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::open(std::string& error) {
    if (!sdl::load(error)) {
        error = "no sound: " + error;
        return false;
    }
    if (sdl::InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + sdl::GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    // The last 0 allows SDL no change of format, so it converts for the hardware itself and the
    // queue takes stereo floats at rate_ whatever the machine prefers.
    device_ = sdl::OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (!device_) {
        error = std::string("no sound: ") + sdl::GetError();
        sdl::QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl::PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::mix(const Engine& engine) {
    if (!device_) return;
    const auto queuedFrames =
        static_cast<int>(sdl::GetQueuedAudioSize(device_) / (sizeof(float) * kChannels));
    // At 44100 Hz the target is 2646 frames, so with 2000 still queued 646 are rendered.
    const int frames = static_cast<int>(kQueueAheadSeconds * rate_) - queuedFrames;
    if (frames <= 0) return;
    render(engine, frames, queued_);
    sdl::QueueAudio(device_, queued_.data(), static_cast<Uint32>(queued_.size() * sizeof(float)));
}

bool AudioMixer::decode(const std::string& wav, Samples& samples, std::string& error) const {
    if (!sdl::load(error)) return false;
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the memory stream itself, also when loading fails.
    if (!sdl::LoadWAV_RW(sdl::RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1,
                         &wavFormat, &data, &length)) {
        error = sdl::GetError();
        return false;
    }
    SDL_AudioCVT convert;
    sdl::BuildAudioCVT(&convert, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                       kChannels, rate_);
    // The conversion works in place, so the buffer needs room for its largest stage: len times
    // len_mult bytes.
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                             static_cast<std::size_t>(std::max(convert.len_mult, 1)));
    std::copy(data, data + length, bytes.begin());
    sdl::FreeWAV(data);
    convert.buf = bytes.data();
    convert.len = static_cast<int>(length);
    int converted = convert.len;
    if (convert.needed) {
        sdl::ConvertAudio(&convert);
        converted = convert.len_cvt;
    }
    const auto floats = static_cast<std::size_t>(converted) / sizeof(float);
    // Drops half a frame at the end, 7 floats becoming 6, so left and right stay paired.
    samples.frames.resize(floats - floats % kChannels);
    std::memcpy(samples.frames.data(), bytes.data(), samples.frames.size() * sizeof(float));
    return true;
}

}  // namespace engine

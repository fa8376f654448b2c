#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

// The browser's sound device: emscripten's OpenAL (on Web Audio), one streaming source fed with
// short buffers of the mix, and the WAV files read and brought to the mix's format here.

namespace engine {
namespace {

// Sample frames a buffer holds, and how many are kept queued: about 0.09 s ahead at 44.1 kHz,
// more than the desktop's since an animation frame may come late.
constexpr int kBufferFrames = 1024;
constexpr int kBuffersAhead = 4;

// The sample at `frame` of `channel` (the last one for a mono file's right), from -1 to 1: 8-bit
// samples are unsigned, wider ones signed and read by their top 16 bits, or floats.
float sampleOf(const AudioClip::Pcm& pcm, std::size_t frame, int channel) {
    const auto bytes = static_cast<std::size_t>(pcm.bits / 8);
    const std::size_t at = (frame * static_cast<std::size_t>(pcm.channels) +
                            static_cast<std::size_t>(std::min(channel, pcm.channels - 1))) *
                           bytes;
    if (pcm.floating && pcm.bits == 32) {
        float value = 0.f;
        std::memcpy(&value, pcm.data.data() + at, sizeof value);
        return value;
    }
    if (pcm.bits == 8)
        return (static_cast<float>(static_cast<unsigned char>(pcm.data[at])) - 128.f) / 128.f;
    const auto value =
        static_cast<std::int16_t>(AudioClip::littleEndian(pcm.data, at + bytes - 2, 2));
    return static_cast<float>(value) / 32768.f;
}

// clang-format off
// Browsers start a page's audio suspended until the player touches it: the first touch, click or
// key resumes the game's.
EM_JS(void, gravelight_resume_audio_on_touch, (), {
    const audio = AL.currentCtx && AL.currentCtx.audioCtx;
    if (!audio) return;
    for (const kind of ["touchend", "mousedown", "keydown"]) {
        document.addEventListener(kind, function() {
            if (audio.state === "suspended") audio.resume();
        }, {capture: true});
    }
});
// clang-format on

// Lets the source's first `count` buffers go.
void dropBuffers(ALuint source, ALint count) {
    for (; count > 0; --count) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        alDeleteBuffers(1, &buffer);
    }
}

}  // namespace

AudioMixer::~AudioMixer() {
    if (!device_) return;
    const ALuint source = device_;
    alSourceStop(source);
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    dropBuffers(source, queued);
    alDeleteSources(1, &source);
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

bool AudioMixer::open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound: the browser gives the page no audio";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "no sound: the browser's audio cannot be started";
        return false;
    }
    ALuint source = 0;
    alGenSources(1, &source);
    device_ = source;
    gravelight_resume_audio_on_touch();
    return true;
}

void AudioMixer::mix(const Engine& engine) {
    if (!device_) return;
    const ALuint source = device_;
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    dropBuffers(source, played);
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(kBufferFrames) * kChannels);
    for (; queued < kBuffersAhead; ++queued) {
        render(engine, kBufferFrames, queued_);
        std::transform(queued_.begin(), queued_.end(), pcm.begin(),
                       [](float sample) { return static_cast<std::int16_t>(sample * 32767.f); });
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate_);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    // A source that ran dry (the page was hidden, the tab throttled) starts again.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
}

bool AudioMixer::decode(const std::string& wav, Samples& samples, std::string& error) const {
    AudioClip::Pcm pcm;
    if (!AudioClip::readPcm(wav, pcm, error)) return false;
    // To the mix's rate and two channels, each frame the nearer of the file's two around it
    // blended by where it falls between them.
    const double step = static_cast<double>(pcm.frequency) / rate_;
    const auto frames = static_cast<std::size_t>(static_cast<double>(pcm.frames) / step);
    samples.frames.resize(frames * kChannels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double at = static_cast<double>(frame) * step;
        const auto first = static_cast<std::size_t>(at);
        const std::size_t second = std::min<std::size_t>(first + 1, pcm.frames - 1);
        const auto along = static_cast<float>(at - static_cast<double>(first));
        for (int channel = 0; channel < kChannels; ++channel) {
            const float a = sampleOf(pcm, first, channel);
            const float b = sampleOf(pcm, second, channel);
            samples.frames[frame * kChannels + static_cast<std::size_t>(channel)] =
                a + (b - a) * along;
        }
    }
    return true;
}

}  // namespace engine

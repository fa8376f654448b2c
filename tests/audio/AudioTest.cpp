/*
 * Follows sounds from file to playback without opening a sound device. WAV files are put together
 * byte by byte, written to a temporary folder and read back through loadWav or by name through
 * Assets. The source tests use clips with just a name and a length, since they check timing and
 * state, and time passes for them only when the engine is ticked. The last test covers which
 * listener is current.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "tests/prefs/TempDir.h"

namespace engine::testing {
namespace {

// Appends the lowest `size` bytes of value, low byte first, as RIFF files store numbers: 0xfffe in
// two bytes becomes fe ff. Size must not exceed 4, as a shift by 32 bits or more is undefined.
void putLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A PCM WAV file of silence: `frames` samples per channel.
std::string wavBytes(int frequency, int channels, int bits, int frames) {
    // Bytes for one sample of every channel: 2 channels of 16 bits make 4.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataSize = blockAlign * static_cast<std::uint32_t>(frames);
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own 8-byte header, so it is 4 for "WAVE", 24 for the format
    // chunk, 8 for the data chunk's header, and the samples.
    putLittleEndian(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    putLittleEndian(bytes, 16, 4);
    putLittleEndian(bytes, 1, 2);  // PCM
    putLittleEndian(bytes, static_cast<std::uint32_t>(channels), 2);
    putLittleEndian(bytes, static_cast<std::uint32_t>(frequency), 4);
    putLittleEndian(bytes, static_cast<std::uint32_t>(frequency) * blockAlign, 4);
    putLittleEndian(bytes, blockAlign, 2);
    putLittleEndian(bytes, static_cast<std::uint32_t>(bits), 2);
    bytes += "data";
    putLittleEndian(bytes, dataSize, 4);
    // 8-bit samples are unsigned with their middle at 0x80, while 16-bit ones are signed, so
    // silence differs between them.
    bytes += std::string(dataSize, bits == 8 ? '\x80' : '\0');
    return bytes;
}

TEST(AudioClipTest, LengthComesFromTheFormatAndTheSampleCount) {
    struct Case {
        int frequency, channels, bits, frames;
        float length;
    };
    // Length is frames divided by frequency, whatever the channels: 44100 stereo frames at 44100
    // Hz last 1 s, though they take 176400 bytes. The last row has a data chunk with nothing in
    // it, which loads with length 0 and is not an error.
    const Case cases[] = {
        {22050, 1, 16, 11025, 0.5f},
        {44100, 2, 16, 44100, 1.f},
        {8000, 2, 8, 2000, 0.25f},
        {48000, 1, 16, 0, 0.f},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frequency) + " Hz, " + std::to_string(c.channels) + " ch");
        writeBytes(dir / "clip.wav", wavBytes(c.frequency, c.channels, c.bits, c.frames));
        std::string error;
        auto clip = AudioClip::loadWav(dir / "clip.wav", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->length, c.length, 1e-6);
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_EQ(clip->channels, c.channels);
    }
}

TEST(AudioClipTest, AMissingOrBrokenFileIsRefusedWithItsPath) {
    TempDir dir;
    // The RIFF and WAVE marks are in their right places, so the reader gets past them and has to
    // fail on the chunks.
    writeBytes(dir / "broken.wav", "RIFF....WAVEnot a format chunk");
    for (const char* name : {"broken.wav", "missing.wav"}) {
        std::string error;
        EXPECT_FALSE(AudioClip::loadWav(dir / name, error));
        EXPECT_NE(error.find((dir / name).string()), std::string::npos) << error;
    }
    // A device (or a pipe, which would wait for a writer) is never opened.
    std::filesystem::create_symlink("/dev/null", dir / "device.wav");
    std::string error;
    EXPECT_FALSE(AudioClip::loadWav(dir / "device.wav", error));
    EXPECT_EQ(error, "cannot read sound " + (dir / "device.wav").string() +
                         ": it is not a regular file (a pipe or a device)");
}

// The game reads the RIFF chunks itself, the same on the desktop and the web: chunks it has no
// use for are stepped over (their odd sizes padded), floating-point and extensible formats are
// read, a data chunk the file cuts short plays what is there, and compressed samples are
// refused with their format named.
TEST(AudioClipTest, TheFormatIsFoundAmongTheChunksOfTheFile) {
    // Cut up below by offset: 12 bytes of RIFF header, 24 of format chunk, and the data chunk from
    // 36 on.
    const std::string pcm = wavBytes(8000, 1, 16, 800);  // 0.1 s
    const std::string chunks = pcm.substr(12, 24);       // "fmt " and its 16 bytes
    const std::string data = pcm.substr(36);             // "data", its size, the samples
    auto riff = [](const std::string& body) {
        std::string bytes = "RIFF";
        putLittleEndian(bytes, static_cast<std::uint32_t>(4 + body.size()), 4);
        return bytes + "WAVE" + body;
    };
    // Offsets count from the chunk's start, with its 8-byte header: the tag is at 8 and the bits
    // at 22. Byte rate and block size keep their 16-bit values, so the float rows come to 0.1 s
    // only when the sample size is taken from the bits.
    auto withTag = [&](std::uint32_t tag, std::uint32_t bits) {
        std::string format = chunks;
        format[8] = static_cast<char>(tag & 0xff);
        format[9] = static_cast<char>(tag >> 8);
        format[22] = static_cast<char>(bits);
        return format;
    };
    // The 40 bytes are the 16 of the plain format, 2 for the extension's size, 2 for the valid
    // bits, 4 for the channel mask and 16 for the sub-format. substr(8) drops the plain chunk's
    // own name and size.
    std::string extensible = "fmt ";
    putLittleEndian(extensible, 40, 4);
    extensible += withTag(0xfffe, 32).substr(8);
    putLittleEndian(extensible, 22, 2);  // the extension's size
    putLittleEndian(extensible, 32, 2);  // valid bits
    putLittleEndian(extensible, 4, 4);   // the channel mask
    extensible += '\x03';                // the sub-format: floating point
    extensible += std::string(15, '\0');
    std::string list = "LIST";
    // The size says 3 and leaves out the padding byte; a reader that moved on by just 3 would miss
    // the start of the format chunk.
    putLittleEndian(list, 3, 4);
    list += std::string("abc") + '\0';  // three bytes and the padding
    std::string floatData = "data";
    putLittleEndian(floatData, 800 * 4, 4);
    floatData += std::string(800 * 4, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        float length;  // negative: refused
        const char* reason;
    };
    // The cut row keeps the 44 bytes of headers and 800 of the 1600 bytes of samples: 400 samples
    // at 8000 Hz, or 0.05 s, although the chunk still claims them all.
    const Case cases[] = {
        {"a list chunk of odd size first", riff(list + chunks + data), 0.1f, ""},
        {"32-bit floats", riff(withTag(3, 32) + floatData), 0.1f, ""},
        {"the extensible form", riff(extensible + floatData), 0.1f, ""},
        {"data cut short", riff(chunks + data).substr(0, 44 + 800), 0.05f, ""},
        {"ADPCM", riff(withTag(2, 4) + data), -1.f, "format 2 with 4 bits"},
        {"no data chunk", riff(chunks), -1.f, "no samples"},
        {"not RIFF", "RIFX" + pcm.substr(4), -1.f, "not a RIFF WAVE file"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir / "clip.wav", c.bytes);
        std::string error;
        auto clip = AudioClip::loadWav(dir / "clip.wav", error);
        if (c.length < 0.f) {
            EXPECT_FALSE(clip);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            // A refused file gives no clip, so there is no length to compare.
            continue;
        }
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->length, c.length, 1e-6);
    }
}

TEST(AudioClipTest, ScenesFindClipsByNameInTheSoundsFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir / "sounds");
    writeBytes(dir / "sounds" / "CreakingDoor.wav", wavBytes(22050, 1, 16, 22050 * 2));
    // Has to exist before the lookups below, as its configuration is what points Assets::current()
    // at the temporary folder.
    Engine engine(EngineConfig{.contentDir = dir.path()});
    std::string error;
    const AudioClip* clip = Assets::current().find<AudioClip>("CreakingDoor", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "CreakingDoor");
    EXPECT_NEAR(clip->length, 2.f, 1e-6);
    EXPECT_FALSE(Assets::current().find<AudioClip>("NoSuchSound", &error));
    // Leads back to a file that does exist, so the refusal comes from the path rule and not from a
    // missing sound.
    EXPECT_FALSE(Assets::current().find<AudioClip>("../sounds/CreakingDoor", &error));
    EXPECT_NE(error.find("must stay inside the content folder"), std::string::npos) << error;
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        halfSecond.name = "half";
        halfSecond.length = 0.5f;
        other.name = "other";
        other.length = 2.f;
        object = &engine.createObject("Speaker");
        source = &object->addComponent<AudioSource>();
        source->setClip(&halfSecond);
        // A tick of no length gives the new object its first frame without moving any sound on.
        engine.tick(0.0);
    }
    // Advances in ticks of 0.1 s, so pass multiples of that. Adding 0.5 before the cast rounds to
    // the nearest count, so that a product just under a whole number does not lose a tick.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            engine.tick(0.1);
    }

    // The clips are declared before the engine and so outlive it; the source points at them and
    // does not own them here.
    AudioClip halfSecond;
    AudioClip other;
    Engine engine;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthInRealTimeEvenWhileTheGameIsPaused) {
    // Each round lets the clip run out, so the next starts from a stopped source: at 0.4 s it
    // still plays, at 0.5 s it has ended.
    for (float timeScale : {1.f, 0.f, 0.25f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        Time::setTimeScale(timeScale);
        source->play();
        EXPECT_TRUE(source->isPlaying());
        run(0.4);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), 0.4f, 1e-4);
        run(0.1);
        EXPECT_FALSE(source->isPlaying());
    }
}

// Under a full-screen ad the game's sounds stand still with the game and go on from there.
TEST_F(AudioSourceTest, ASoundStandsStillInTheHoldAndGoesOnAfterIt) {
    source->play();
    run(0.2);
    // Only its address matters: it tells the engine who is covering it, and the same address takes
    // the cover away again.
    const int ad = 0;
    engine.setCovered(&ad, true);
    run(3.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    engine.setCovered(&ad, false);
    run(0.2);
    EXPECT_NEAR(source->time(), 0.4f, 1e-4);
    run(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayStartsOverAndALoopPlaysUntilStopped) {
    source->play();
    run(0.3);
    // Without the restart, 0.3 s and the 0.4 s below would run past the clip's half second.
    source->play();
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    run(0.4);
    EXPECT_TRUE(source->isPlaying()) << "a restarted clip plays its whole length again";

    source->setLoop(true);
    source->play();
    // Three full rounds of 0.5 s and 0.2 s of the fourth, hence the time expected below.
    run(1.7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipCutsOffWhatPlays) {
    source->play();
    source->setClip(nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->setClip(&other);
    source->play();
    // Longer than the old clip's half second and shorter than the new one's two, so it tells which
    // length counts.
    run(1.0);
    EXPECT_TRUE(source->isPlaying()) << "the new clip's two seconds count";

    source->setClip(&other);
    EXPECT_TRUE(source->isPlaying()) << "setting the same clip again changes nothing";
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    source->setClip(nullptr);
    source->play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeStaysWithinZeroAndOne) {
    const std::pair<float, float> cases[] = {
        {-0.5f, 0.f}, {0.f, 0.f}, {0.35f, 0.35f}, {1.f, 1.f}, {7.f, 1.f}};
    for (auto [set, kept] : cases) {
        source->setVolume(set);
        EXPECT_FLOAT_EQ(source->volume(), kept) << set;
    }
}

TEST_F(AudioSourceTest, AOneShotSoundsBesideTheClipWithoutReplacingIt) {
    // The source's own clip was never started, so isPlaying() is true for the one-shot alone. It
    // lasts the 2 s of `other`: still listed after 1.9 s, gone after 2.
    source->playOneShot(&other, 0.5f);
    EXPECT_EQ(source->clip(), &halfSecond);
    EXPECT_TRUE(source->isPlaying());
    run(1.9);
    ASSERT_EQ(source->activeOneShots().size(), 1u);
    EXPECT_FLOAT_EQ(source->activeOneShots()[0].volumeScale, 0.5f);
    run(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStopsItAndPlayOnAwakeStartsItOnEachEnable) {
    // A looping sound does not end by itself, so only the deactivation can have stopped it.
    source->setLoop(true);
    source->play();
    object->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Read after the deactivation, so that the difference below counts just the start made by
    // enabling.
    const int plays = source->playCount();
    object->setActive(true);
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake is on by default";
    EXPECT_EQ(source->playCount(), plays + 1);
}

TEST(AudioListenerTest, TheCurrentListenerIsTheFirstEnabledOne) {
    Engine engine;
    EXPECT_EQ(AudioListener::current(), nullptr);
    SceneObject& first = engine.createObject("First");
    auto& firstListener = first.addComponent<AudioListener>();
    auto& secondListener = engine.createObject("Second").addComponent<AudioListener>();
    EXPECT_EQ(AudioListener::current(), &firstListener);
    // Deactivating the object takes its listener out of the running, and the next one created
    // takes over.
    first.setActive(false);
    EXPECT_EQ(AudioListener::current(), &secondListener);
}

}  // namespace
}  // namespace engine::testing

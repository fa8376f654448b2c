/*
 * Loads pictures from the loopback server into an Image and checks both the sprite and the
 * completion's answer. A good PNG must become the sprite, a bad one must leave the old sprite in
 * place with one logged reason, and an image destroyed during the load must still get its
 * completion, with false. The fixture's load() runs the engine until that completion has come.
 */
#include <optional>
#include <ostream>

#include "../prefs/TempDir.h"
#include "NetFixture.h"
#include "PngBytes.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/WebRequest.h"

namespace engine::testing {
namespace {

using Reply = LoopbackServer::Reply;

std::string fixtureSprite(const char* name) {
    return readBytes(std::filesystem::path(GRAVELIGHT_TEST_DATA) / "../ui/fixtures/sprites" / name);
}

class ImageLoaderTest : public NetFixture {
protected:
    Image& image() { return target; }
    // Loads `url` into the image; the completion's answer, or empty if none came.
    std::optional<bool> load(const std::string& url) {
        // Optional, so that a completion that did not come is told apart from one that said false.
        std::optional<bool> loaded;
        ImageLoader::load(url, target, [&](bool ok) { loaded = ok; });
        runUntil([&] { return loaded.has_value(); });
        return loaded;
    }

    // Built from the base fixture's engine, which exists by the time this member is initialised.
    Image& target = engine.createObject("Icon").addComponent<Image>();
};

TEST_F(ImageLoaderTest, APictureIsDecodedIntoTheSprite) {
    server.route("/games/a.app_8", Reply{200, fixtureSprite("Star.png"), false, ""});
    EXPECT_EQ(load(server.url("/games/a.app_8")), true);
    ASSERT_TRUE(target.sprite);
    EXPECT_EQ(target.sprite->width, 3);
    EXPECT_EQ(target.sprite->height, 2);
    // Four bytes a pixel, so 24 for this 3 x 2 picture.
    EXPECT_EQ(target.sprite->pixels.size(), 3u * 2u * 4u);
    EXPECT_EQ(target.sprite->name, server.url("/games/a.app_8"));
}

struct BadPictureCase {
    const char* name;
    std::string bytes;
    // A piece of text the logged line must contain.
    const char* why;
};

void PrintTo(const BadPictureCase& c, std::ostream* os) {
    *os << c.name;
}

class BadPictureTest : public ImageLoaderTest,
                       public ::testing::WithParamInterface<BadPictureCase> {};

// A bad picture never reaches the sprite: the image keeps what it showed, and one line says
// which address failed and why.
TEST_P(BadPictureTest, FailsCleanlyAndTheImageKeepsItsSprite) {
    // Only its address matters: the test compares pointers to see that the sprite was not
    // replaced.
    const Sprite before;
    target.sprite = &before;
    server.route("/games/bad_8", Reply{200, GetParam().bytes, false, ""});
    LogCapture log;
    EXPECT_EQ(load(server.url("/games/bad_8")), false);
    EXPECT_EQ(target.sprite, &before);
    // An ASSERT, because the next lines read the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find(server.url("/games/bad_8")), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(GetParam().why), std::string::npos) << log.lines()[0].text;
}

std::string corruptedStar() {
    std::string bytes = fixtureSprite("Star.png");
    // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte checksum of the chunk before,
    // so 20 bytes from the end is still that chunk's data and the header stays valid.
    bytes[bytes.size() - 20] ^= 0x5a;  // inside the pixel data
    return bytes;
}

// The limits are tried just past their edge: 2049 against 2048 pixels, and one byte more than the
// 4194304 of kImageLimit.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BadPictureTest,
    ::testing::Values(
        BadPictureCase{"NotAPng", fixtureSprite("NotAPicture.png"), "not a PNG picture"},
        BadPictureCase{"BrokenHeader", fixtureSprite("Broken.png"), "a broken PNG header"},
        BadPictureCase{"BrokenData", corruptedStar(), "PNG"},
        BadPictureCase{"TooWide", pngHeaderClaiming(2049, 16), "over the 2048 x 2048 allowed"},
        BadPictureCase{"TooTall", pngHeaderClaiming(16, 100000), "over the 2048 x 2048 allowed"},
        BadPictureCase{"OverTheImageLimit", std::string(WebRequest::kImageLimit + 1, 'x'),
                       "over 4194304 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoaderTest, AnImageGoneBeforeItsPictureArrivesIsLeftAlone) {
    server.route("/games/a.app_8", Reply{200, fixtureSprite("Star.png"), false, ""});
    std::optional<bool> loaded;
    ImageLoader::load(server.url("/games/a.app_8"), target, [&](bool ok) { loaded = ok; });
    // No frame runs between the request and this, and the picture served is a good one, so false
    // can only come from the image being gone.
    engine.destroy(target.object());
    EXPECT_TRUE(runUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(loaded, false);
}

}  // namespace
}  // namespace engine::testing

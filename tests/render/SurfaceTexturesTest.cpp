// The surfaces' textures: a scene naming one that cannot be read is refused with the texture and
// its file named, headless; drawn, a texture is decoded from sRGB, averaged as light in its
// mipmaps, and its normal map bends the light the way the picture leans; the shipped textures
// tile. The drawing runs on an OpenGL 3.3 core context and on a GLES 3.0 one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/Renderer.h"
#include "platform/ui/PngImage.h"
#include "platform/window/Window.h"
#include "tests/prefs/TempDir.h"
#include "tests/render/Offscreen.h"

namespace engine::testing {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 64;

PngImage filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PngImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    return image;
}

// Black and white texels in turn: light 0 and 1, whose average is 0.5.
PngImage checker(int side) {
    PngImage image = filled(side, side, 0, 0, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = (y % 2); x < side; x += 2) {
            for (int c = 0; c < 3; ++c)
                image.pixels[static_cast<std::size_t>((y * side + x) * 4 + c)] = 255;
        }
    }
    return image;
}

// A content folder of its own: textures/ and the scene "Surfaces", a camera at the origin
// looking along +z at a wall 2 m ahead filling its view, in no fog and no light but `lights`.
// Its textures are written before the first scene names them: an engine keeps what it read.
class SurfacesContent {
public:
    SurfacesContent() {
        std::filesystem::create_directories(folder / "textures");
        std::filesystem::create_directories(folder / "scenes");
    }
    void addTexture(const std::string& name, const PngImage& image) {
        std::string error;
        ASSERT_TRUE(image.write(folder / "textures" / (name + ".png"), error)) << error;
    }
    void setScene(const std::string& wallRenderer, const std::string& lights = "",
                  const std::string& shape = "Quad") {
        writeBytes(folder / "scenes" / "Surfaces.json", R"({"objects": [
            {"name": "Night", "components": [{"type": "RenderSettings", "skyColor": [0, 0, 0, 1],
              "fogDensity": 0, "ambientColor": [0, 0, 0, 1], "vignette": 0, "grain": 0}]},
            {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "Wall", "transform": {"position": [0, 0, 2], "scale": [4, 4, 1]},
             "components": [{"type": "MeshRenderer", "shape": ")" +
                                                            shape + "\", " + wallRenderer +
                                                            R"(}]})" + lights + R"(]})");
    }

    TempDir folder;
};

class SurfaceDrawingTest : public ::testing::TestWithParam<Window::Api> {
protected:
    void SetUp() override { openOffscreen(window, renderer, GetParam(), kWidth, kHeight); }

    // The wall's red in the middle of the picture: the mean and the largest step from it.
    struct Middle {
        double mean = 0.0;
        double spread = 0.0;
    };
    Middle drawMiddle() {
        EXPECT_TRUE(engine.loadSceneNow("Surfaces"));
        engine.tick(1.0 / 60.0);
        renderer.draw(engine, kWidth, kHeight);
        std::vector<std::uint8_t> pixels;
        renderer.readPixels(kWidth, kHeight, pixels);
        std::vector<double> reds;
        for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
            for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x)
                reds.push_back(pixels[static_cast<std::size_t>((y * kWidth + x) * 4)]);
        }
        Middle middle;
        for (const double red : reds)
            middle.mean += red / static_cast<double>(reds.size());
        for (const double red : reds)
            middle.spread = std::max(middle.spread, std::abs(red - middle.mean));
        return middle;
    }

    SurfacesContent content;
    Engine engine{EngineConfig{content.folder.path()}};
    Window window;
    Renderer renderer;
};

// A grey texel of 128 is light 0.22, which a surface shows as 118 (the scene's colours take
// light as the square of a shown value); a texture taken as plain values would show 181. A
// black-and-white checker far smaller than a pixel shows its last mipmaps, the light's average
// 0.5, as 180 everywhere: mipmaps averaged as encoded values would give 118, no mipmaps black,
// sampling the full picture a speckle. The picture's highlights roll off above 153 (0.6), which
// bends that 180 to 174.
TEST_P(SurfaceDrawingTest, ATextureIsDecodedFromSrgbAndItsMipmapsAverageLight) {
    content.addTexture("grey", filled(4, 4, 128, 128, 128));
    content.addTexture("checker", checker(64));
    const struct {
        const char* renderer;
        double shown;
    } cases[] = {
        {R"("emissive": true, "texture": "grey")", 118.0},
        {R"("emissive": true, "texture": "checker", "tiling": 64)", 174.4},
    };
    for (const auto& surface : cases) {
        SCOPED_TRACE(surface.renderer);
        content.setScene(surface.renderer);
        const Middle middle = drawMiddle();
        EXPECT_NEAR(middle.mean, surface.shown, 4.0);
        EXPECT_LT(middle.spread, 6.0);
    }
}

// A lamp to the right of the view (+x, the camera looking along +z) or above it, before a wall
// or a sphere: a relief leaning
// toward the lamp is lit more than one leaning away. The picture's green leans up the wall, as a
// normal map's does.
TEST_P(SurfaceDrawingTest, ANormalMapBendsTheLightTheWayItsPictureLeans) {
    content.addTexture("right", filled(4, 4, 218, 128, 218));
    content.addTexture("left", filled(4, 4, 38, 128, 218));
    content.addTexture("up", filled(4, 4, 128, 218, 218));
    content.addTexture("down", filled(4, 4, 128, 38, 218));
    const auto lamp = [](const char* position) {
        return std::string(R"(, {"name": "Lamp", "transform": {"position": )") + position +
               R"(}, "components": [{"type": "Light", "range": 12}]})";
    };
    const struct {
        const char* shape;
        const char* lamp;
        const char* toward;
        const char* away;
    } cases[] = {
        {"Quad", "[3, 0, 1]", "right", "left"},
        {"Quad", "[0, 3, 1]", "up", "down"},
        // A sphere's texture runs by its own coordinates, around it and up it.
        {"Sphere", "[3, 0, 1]", "right", "left"},
        {"Sphere", "[0, 3, 1]", "up", "down"},
    };
    for (const auto& side : cases) {
        SCOPED_TRACE(std::string(side.shape) + " " + side.toward);
        const auto draw = [&](const char* relief) {
            content.setScene(std::string(R"("normalMap": ")") + relief + "\"", lamp(side.lamp),
                             side.shape);
            return drawMiddle().mean;
        };
        EXPECT_GT(draw(side.toward), draw(side.away) + 20.0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialects, SurfaceDrawingTest,
                         ::testing::Values(Window::Api::Core33, Window::Api::Es30),
                         [](const ::testing::TestParamInfo<Window::Api>& api) {
                             return api.param == Window::Api::Es30 ? "Es30" : "Core33";
                         });

// Headless, no GL: a texture or a normal map named that is missing, no PNG, broken or outside
// the content folder refuses the scene, naming the texture and where it was looked for.
TEST(SurfaceTextureFileTest, ATextureThatCannotBeReadRefusesTheScene) {
    SurfacesContent content;
    const auto textures = content.folder / "textures";
    writeBytes(textures / "NotAPicture.png", "a text, not a picture");
    writeBytes(textures / "Broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR");
    Engine engine{EngineConfig{content.folder.path()}};
    const struct {
        const char* field;
        const char* name;
        std::string reason;
    } cases[] = {
        {"texture", "Nowhere", "no texture file " + (textures / "Nowhere.png").string()},
        {"normalMap", "NotAPicture", (textures / "NotAPicture.png").string() + " is not a PNG"},
        {"texture", "Broken", (textures / "Broken.png").string() + " is not a PNG"},
        {"texture", "../scenes/Surfaces", "must stay inside the content folder"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::string scene = std::string(R"({"objects": [{"name": "Wall", "components": [
            {"type": "MeshRenderer", ")") +
                                  bad.field + R"(": ")" + bad.name + R"("}]}]})";
        try {
            SceneFile::buildFromText(scene, "surfaces.json", engine);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& error) {
            const std::string message = error.what();
            for (const std::string& part :
                 {"/Wall: MeshRenderer." + std::string(bad.field) + ": texture ",
                  "\"" + std::string(bad.name) + "\"", bad.reason})
                EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

// Every texture the game ships tiles: the step across its seams, right edge to left and bottom
// to top, is no larger than the largest step between neighbouring rows or columns inside it.
TEST(SurfaceTextureFileTest, EveryShippedTextureTiles) {
    const auto folder = std::filesystem::path(GRAVELIGHT_CONTENT_DIR) / "textures";
    bool anyFound = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        PngImage image;
        std::string error;
        ASSERT_TRUE(PngImage::read(entry.path(), image, error)) << error;
        const auto at = [&](int x, int y, int c) {
            return static_cast<double>(
                image.pixels[static_cast<std::size_t>((y * image.width + x) * 4 + c)]);
        };
        // The mean step between row a and row b (or column a and b), along it.
        const auto step = [&](bool rows, int a, int b) {
            const int along = rows ? image.width : image.height;
            double sum = 0.0;
            for (int i = 0; i < along; ++i) {
                for (int c = 0; c < 3; ++c)
                    sum += rows ? std::abs(at(i, a, c) - at(i, b, c))
                                : std::abs(at(a, i, c) - at(b, i, c));
            }
            return sum / (along * 3);
        };
        double inside = 0.0;
        for (int y = 0; y + 1 < image.height; ++y)
            inside = std::max(inside, step(true, y, y + 1));
        for (int x = 0; x + 1 < image.width; ++x)
            inside = std::max(inside, step(false, x, x + 1));
        EXPECT_LE(step(true, image.height - 1, 0), inside);
        EXPECT_LE(step(false, image.width - 1, 0), inside);
        anyFound = true;
    }
    EXPECT_TRUE(anyFound) << "no textures in " << folder;
}

}  // namespace
}  // namespace engine::testing

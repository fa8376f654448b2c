// The renderer on an offscreen GL context (Mesa's, no display needed), drawing a small night
// graveyard: what it shows follows the scene, and a frame after the first makes nothing. Every
// case runs on an OpenGL 3.3 core context and on a GLES 3.0 one, the dialect a browser's WebGL 2
// compiles the same shaders in.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/Window.h"
#include "tests/render/Offscreen.h"

namespace {

// Every allocation of the test program passes through here, so a test can count those made
// while it looks. Under AddressSanitizer the allocator is the sanitizer's, and nothing counts.
std::atomic<long> allocations{0};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// The replacements pair malloc with free themselves; gcc, inlining them into gtest's
// parameterised suites, takes each free for one of a pointer from new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
#endif

namespace engine::testing {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class RendererTest : public ::testing::TestWithParam<Window::Api> {
protected:
    void SetUp() override {
        openOffscreen(window, renderer, GetParam(), kWidth, kHeight);
        if (HasFatalFailure()) return;
        // The shaders were compiled in the context's own dialect, not the other's.
        ASSERT_EQ(gl::dialect(),
                  GetParam() == Window::Api::Es30 ? gl::Dialect::Es300 : gl::Dialect::Core330);
        ASSERT_TRUE(engine.loadSceneNow("Graveyard"));
        engine.tick(1.0 / 60.0);
    }

    // The mean colour of the screen around `world`'s place on it, in a square of `radius`.
    glm::dvec3 colourAround(const glm::vec3& world, int radius) {
        renderer.draw(engine, kWidth, kHeight);
        renderer.readPixels(kWidth, kHeight, pixels);
        const glm::vec3 at = Camera::main()->worldToScreenPoint(world);
        glm::dvec3 sum{0.0};
        int count = 0;
        for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y) {
            for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius;
                 ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                sum += glm::dvec3(pixels[i], pixels[i + 1], pixels[i + 2]);
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : glm::dvec3(0.0);
    }
    // The mean brightness of the same square.
    double brightnessAround(const glm::vec3& world, int radius) {
        const glm::dvec3 colour = colourAround(world, radius);
        return (colour.r + colour.g + colour.b) / 3.0;
    }

    // A model of one square metre facing the camera, coloured `rgb` in its vertices, added to
    // the run's models as `name`.
    static const Model& squareModel(const std::string& name, const glm::vec3& rgb) {
        auto square = std::make_unique<Model>();
        square->name = name;
        for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                       glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)}) {
            square->vertices.insert(
                square->vertices.end(),
                {corner.x, corner.y, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, rgb.r, rgb.g, rgb.b, 1.f});
        }
        square->indices = {0, 2, 1, 0, 3, 2};
        Assets::current().add(typeid(Model), std::move(square));
        return *Assets::current().find<Model>(name);
    }

    Window window;
    Renderer renderer;
    Engine engine{EngineConfig{std::filesystem::path(GRAVELIGHT_TEST_DATA) / "fixtures"}};
    std::vector<std::uint8_t> pixels;
};

TEST_P(RendererTest, TheLanternLightsTheGroundOnlyWhileItsObjectIsActive) {
    const glm::vec3 groundBeforeTheLantern{0.5f, 0.f, 3.2f};
    const double lit = brightnessAround(groundBeforeTheLantern, 6);
    engine.find("/Lantern")->setActive(false);
    const double dark = brightnessAround(groundBeforeTheLantern, 6);
    EXPECT_GT(lit, dark + 10.0);
}

// A level holds more lamps than the shader takes: those nearest the camera light the view,
// not the first in the scene. Eight far lamps come before a lantern in the scene's order.
TEST_P(RendererTest, TheLightsNearestTheCameraLightTheViewWhereverTheyStandInTheScene) {
    const glm::vec3 groundBeforeTheLantern{0.5f, 0.f, 3.2f};
    const double lit = brightnessAround(groundBeforeTheLantern, 6);
    SceneObject& lantern = *engine.find("/Lantern");
    const Light& light = *lantern.getComponent<Light>();
    for (int i = 0; i < 8; ++i) {
        SceneObject& lamp = engine.createObject("Far lamp " + std::to_string(i));
        lamp.transform().setLocalPosition({200.f + 10.f * static_cast<float>(i), 3.f, 200.f});
        lamp.addComponent<Light>().range = 5.f;
    }
    SceneObject& later = engine.createObject("Later lantern");
    later.transform().setLocalPosition(lantern.transform().position());
    Light& copy = later.addComponent<Light>();
    copy.color = light.color;
    copy.intensity = light.intensity;
    copy.range = light.range;
    lantern.setActive(false);
    EXPECT_NEAR(brightnessAround(groundBeforeTheLantern, 6), lit, 2.0);
}

TEST_P(RendererTest, ParticlesShowWhileTheirSystemPlaysAndFadeAfterItStops) {
    const glm::vec3 aboveTheCandle{-1.1f, 1.25f, 4.f};
    for (int frame = 0; frame < 60; ++frame)
        engine.tick(1.0 / 60.0);
    const double burning = brightnessAround(aboveTheCandle, 3);
    engine.find("/Candle")->getComponent<ParticleSystem>()->stop();
    for (int frame = 0; frame < 120; ++frame)
        engine.tick(1.0 / 60.0);
    const double out = brightnessAround(aboveTheCandle, 3);
    EXPECT_GT(burning, out + 20.0);
}

// Blood is dark: laid over a glowing window it darkens it, where the same colour as a glow (a
// flash's way) can only add light.
TEST_P(RendererTest, ShadedParticlesDarkenWhatIsBehindThemAndGlowsBrightenIt) {
    const glm::vec3 overTheLitGround{0.5f, 0.3f, 3.2f};
    const glm::vec3 camera = Camera::main()->transform().position();
    SceneObject& window = engine.createObject("Window");
    window.transform().setLocalPosition(overTheLitGround +
                                        glm::normalize(overTheLitGround - camera) * 0.6f);
    window.transform().lookAt(camera);
    window.transform().setLocalScale({1.f, 1.f, 0.05f});
    auto& glass = window.addComponent<MeshRenderer>();
    glass.color = {0.8f, 0.7f, 0.5f, 1.f};
    glass.emissive = true;
    const double bare = brightnessAround(overTheLitGround, 4);
    for (const bool additive : {false, true}) {
        SCOPED_TRACE(additive ? "a glow" : "shaded");
        SceneObject& spray = engine.createObject("Spray");
        spray.transform().setLocalPosition(overTheLitGround);
        auto& blood = spray.addComponent<ParticleSystem>();
        blood.color = {0.3f, 0.f, 0.f, 1.f};
        blood.additive = additive;
        blood.burst = 40;
        blood.size = 0.4f;
        blood.speed = 0.f;
        blood.particleLifetime = 5.f;
        blood.play();
        const double covered = brightnessAround(overTheLitGround, 4);
        if (additive) {
            EXPECT_GE(covered, bare);
        } else {
            EXPECT_LT(covered, bare - 10.0);
        }
        engine::destroy(spray);
        engine.tick(1.0 / 60.0);
    }
}

// White letters on a white sheet are lost; an outline rims them in its colour, and reads.
TEST_P(RendererTest, AnOutlineRimsALineSoItReadsOverABrightScene) {
    SceneObject& message = *engine.find("/Hud/Message");
    Text& line = *message.getComponent<Text>();
    line.color = Color::white();
    message.addComponent<Image>();  // a plain white sheet, drawn under the line
    const ScreenRect area = message.getComponent<RectTransform>()->screenRect();
    const auto darkPixels = [&] {
        renderer.draw(engine, kWidth, kHeight);
        renderer.readPixels(kWidth, kHeight, pixels);
        int dark = 0;
        for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
            for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 128) ++dark;
            }
        }
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    line.outline = {0.f, 0.f, 0.f, 0.85f};
    EXPECT_GT(darkPixels(), 50);
}

// A frame is drawn again only when it would show something else: whatever the scene changes
// that the picture shows counts, a step where nothing moves does not, and the frame compared
// with is the one drawn last, not the last one looked at.
TEST_P(RendererTest, AFrameCountsAsChangedWhenWhatItShowsChanges) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> change;
    };
    const auto text = [](Engine& scene) -> Text& {
        return *scene.find("/Hud/Message")->getComponent<Text>();
    };
    const Case cases[] = {
        {"a gravestone moved a hair",
         [](Engine& scene) {
             Transform& stone = scene.find("/Graves/Stone 2-3")->transform();
             stone.setLocalPosition(stone.localPosition() + glm::vec3(0.f, 0.f, 0.001f));
         }},
        {"a gravestone shown as a model",
         [&](Engine& scene) {
             scene.find("/Graves/Stone 2-3")->getComponent<MeshRenderer>()->mesh =
                 &squareModel("slab", glm::vec3(1.f));
         }},
        {"the camera turned",
         [](Engine& scene) {
             Transform& camera = scene.find("/Camera")->transform();
             camera.setLocalRotation(camera.localRotation() *
                                     glm::angleAxis(0.001f, glm::vec3(0.f, 1.f, 0.f)));
         }},
        {"a gravestone given a texture",
         [](Engine& scene) {
             auto moss = std::make_unique<Texture>();
             moss->name = "moss";
             moss->file =
                 std::filesystem::path(GRAVELIGHT_TEST_DATA) / "fixtures/sprites/white.png";
             Assets::current().add(typeid(Texture), std::move(moss));
             scene.find("/Graves/Stone 2-3")->getComponent<MeshRenderer>()->texture =
                 Assets::current().find<Texture>("moss");
         }},
        {"the lantern dimmed",
         [](Engine& scene) { scene.find("/Lantern")->getComponent<Light>()->intensity *= 0.99f; }},
        {"the sky a shade lighter",
         [](Engine& scene) {
             scene.find("/Night")->getComponent<RenderSettings>()->skyColor.b += 0.01f;
         }},
        {"the health bar fading",
         [](Engine& scene) { scene.find("/Hud/Health")->getComponent<Image>()->color.a *= 0.99f; }},
        // Digits are as wide as one another, so the quads are the same: only the texture differs.
        {"the message's words", [&](Engine& scene) { text(scene).text = "5678"; }},
        {"a letter more typed", [&](Engine& scene) { text(scene).text = "56789"; }},
        {"the candle lit again, its particles moving on",
         [](Engine& scene) {
             scene.find("/Candle")->setActive(true);
             scene.tick(1.0 / 60.0);
         }},
    };
    engine.find("/Candle")->setActive(false);
    text(engine).text = "1234";
    renderer.draw(engine, kWidth, kHeight);
    engine.tick(1.0 / 60.0);
    EXPECT_FALSE(renderer.prepare(engine, kWidth, kHeight)) << "a step where nothing moves";
    EXPECT_TRUE(renderer.prepare(engine, kWidth, kHeight / 2)) << "another screen";
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        change.change(engine);
        EXPECT_TRUE(renderer.prepare(engine, kWidth, kHeight));
        EXPECT_TRUE(renderer.prepare(engine, kWidth, kHeight)) << "looked at, never drawn";
        renderer.drawPrepared();
        EXPECT_FALSE(renderer.prepare(engine, kWidth, kHeight)) << "drawn";
        engine.find("/Candle")->setActive(false);
        renderer.draw(engine, kWidth, kHeight);
    }
}

// A model is drawn by its own triangles in its own colours, which the material's multiplies: a
// square red in its vertices and white in its material shows red where it stands, and the
// primitives beside it keep their own colours.
TEST_P(RendererTest, AModelShowsInItsVertexColoursWhereItStands) {
    const glm::vec3 place{-0.6f, 1.3f, 3.f};
    SceneObject& square = engine.createObject("Square");
    square.transform().setLocalPosition(place);
    auto& mesh = square.addComponent<MeshRenderer>();
    mesh.mesh = &squareModel("red_square", glm::vec3(1.f, 0.f, 0.f));
    mesh.emissive = true;  // its colour as it is, whatever lights it
    engine.tick(1.0 / 60.0);
    const glm::dvec3 shown = colourAround(place, 3);
    EXPECT_GT(shown.r, 180.0);
    EXPECT_LT(shown.g, 20.0);
    EXPECT_LT(shown.b, 20.0);
    const glm::dvec3 lantern = colourAround(engine.find("/Lantern")->transform().position(), 1);
    EXPECT_GT(lantern.g, 150.0) << "an emissive primitive stays its own colour";
    square.setActive(false);
    EXPECT_LT(colourAround(place, 3).r, 60.0);
}

// Only the outside of a closed mesh is drawn, which a mirrored one (a left arm made from a right
// one) keeps; a one-sided model seen from behind shows nothing unless its material is drawn from
// both sides, as cloth is.
TEST_P(RendererTest, ClosedMeshesShowTheirOutsideMirroredOrNotAndOpenOnesBothSides) {
    struct Case {
        const char* what;
        bool model;
        glm::vec3 scale;
        float turnDegrees;
        bool doubleSided;
        bool shown;
    };
    const Case cases[] = {
        {"a cube", false, {1, 1, 1}, 0.f, false, true},
        {"a mirrored cube", false, {-1, 1, 1}, 0.f, false, true},
        {"a square", true, {1, 1, 1}, 0.f, false, true},
        {"a mirrored square", true, {-1, 1, 1}, 0.f, false, true},
        {"a square from behind", true, {1, 1, 1}, 180.f, false, false},
        {"a double-sided square from behind", true, {1, 1, 1}, 180.f, true, true},
    };
    const glm::vec3 place{-0.6f, 1.3f, 3.f};
    for (const Case& c : cases) {
        SceneObject& shown = engine.createObject(c.what);
        shown.transform().setLocalPosition(place);
        shown.transform().setLocalScale(c.scale * 0.5f);
        shown.transform().setLocalRotation(
            glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0.f, 1.f, 0.f)));
        auto& mesh = shown.addComponent<MeshRenderer>();
        mesh.color = Color{1.f, 0.f, 0.f, 1.f};
        mesh.emissive = true;
        if (c.model) {
            Model& square =
                const_cast<Model&>(squareModel(std::string("square ") + c.what, glm::vec3(1.f)));
            square.doubleSided = c.doubleSided;
            mesh.mesh = &square;
        }
        engine.tick(1.0 / 60.0);
        EXPECT_EQ(colourAround(place, 2).r > 150.0, c.shown) << c.what;
        shown.setActive(false);
    }
}

// The held lantern is a spot: it lights what lies within its cone and nothing behind it.
TEST_P(RendererTest, ASpotLightsWhatLiesWithinItsConeAndNothingBehindIt) {
    const glm::vec3 groundBeforeTheLantern{0.5f, 0.f, 3.2f};
    SceneObject& lantern = *engine.find("/Lantern");
    lantern.setActive(false);
    const double dark = brightnessAround(groundBeforeTheLantern, 6);
    lantern.setActive(true);
    Light& light = *lantern.getComponent<Light>();
    light.kind = LightKind::Spot;
    light.spotAngle = 90.f;
    lantern.transform().lookAt(groundBeforeTheLantern);
    EXPECT_GT(brightnessAround(groundBeforeTheLantern, 6), dark + 10.0) << "within the cone";
    lantern.transform().lookAt(lantern.transform().position() * 2.f - groundBeforeTheLantern);
    EXPECT_NEAR(brightnessAround(groundBeforeTheLantern, 6), dark, 2.0) << "behind it";
}

// A block between a spot that casts shadows and the ground darkens the ground behind it; the
// camera sees that ground before the first row of stones, past the block's side. The low quality
// draws no shadows.
TEST_P(RendererTest, WhatStandsBeforeAShadowingSpotShadowsTheGroundBehindIt) {
    const glm::vec3 ground{0.f, 0.f, 2.6f};
    const glm::vec3 lamp{2.2f, 1.4f, 2.f};
    engine.find("/Lantern")->setActive(false);
    engine.find("/Candle")->setActive(false);
    SceneObject& spot = engine.createObject("Spot");
    spot.transform().setLocalPosition(lamp);
    spot.transform().lookAt(ground);
    Light& light = spot.addComponent<Light>();
    light.kind = LightKind::Spot;
    light.intensity = 3.f;
    light.range = 8.f;
    light.spotAngle = 60.f;
    SceneObject& block = engine.createObject("Block");
    block.transform().setLocalPosition((lamp + ground) * 0.5f);
    block.transform().setLocalScale(glm::vec3(0.4f));
    block.addComponent<MeshRenderer>();
    struct Case {
        const char* name;
        bool shadows;
        RenderQuality quality;
        bool shadowed;
    };
    const Case cases[] = {
        {"casting shadows", true, RenderQuality::High, true},
        {"casting none", false, RenderQuality::High, false},
        {"at the low quality", true, RenderQuality::Low, false},
    };
    block.setActive(false);
    const double open = brightnessAround(ground, 3);
    block.setActive(true);
    for (const Case& shadowing : cases) {
        SCOPED_TRACE(shadowing.name);
        light.shadows = shadowing.shadows;
        setRenderQuality(shadowing.quality);
        const double behind = brightnessAround(ground, 3);
        if (shadowing.shadowed) {
            EXPECT_LT(behind, open - 10.0);
        } else {
            EXPECT_NEAR(behind, open, 2.0);
        }
    }
}

// The post pass fades the world into the dark, and the controls drawn after it stay as they
// were.
TEST_P(RendererTest, AFadedViewDarkensTheWorldAndLeavesTheControls) {
    const glm::vec3 groundBeforeTheLantern{0.5f, 0.f, 3.2f};
    // The message's letters: its brightest pixels, whatever lies round them.
    const auto messageBrightness = [&] {
        const ScreenRect rect =
            engine.find("/Hud/Message")->getComponent<RectTransform>()->screenRect();
        int brightest = 0;
        for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y) {
            for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x) {
                const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                brightest = std::max(brightest, pixels[i] + pixels[i + 1] + pixels[i + 2]);
            }
        }
        return brightest;
    };
    const double world = brightnessAround(groundBeforeTheLantern, 6);
    const int message = messageBrightness();
    engine.find("/Night")->getComponent<RenderSettings>()->fade = 1.f;
    EXPECT_LT(brightnessAround(groundBeforeTheLantern, 6), 2.0) << "the world, lit " << world;
    EXPECT_EQ(messageBrightness(), message) << "the message over it";
}

// The low quality draws the world on fewer pixels and stretches it, filtered, to the screen; the
// controls come after it at the screen's own size. An edge, across a row of pixels, steps from
// one side's colour to the other's in one pixel when drawn at the screen's size and over a blend
// of two when stretched: the sharpest step between neighbours tells the two apart.
TEST_P(RendererTest, TheLowQualitySoftensTheWorldsEdgesAndKeepsTheControlsSharp) {
    const glm::vec3 place{-0.6f, 1.3f, 3.f};
    SceneObject& square = engine.createObject("Square");
    square.transform().setLocalPosition(place);
    auto& mesh = square.addComponent<MeshRenderer>();
    mesh.mesh = &squareModel("white_square", glm::vec3(1.f));
    mesh.emissive = true;
    engine.find("/Night")->getComponent<RenderSettings>()->grain = 0.f;
    engine.tick(1.0 / 60.0);
    // The largest step between neighbours along row `y` (counted from the bottom) within 6 pixels
    // of `x`, as a share of the brightest less the darkest there.
    const auto sharpestStepAround = [&](float x, float y) {
        const int row = kHeight - 1 - static_cast<int>(y);
        const auto brightness = [&](int column) {
            const std::size_t i = (static_cast<std::size_t>(row) * kWidth + column) * 4;
            return pixels[i] + pixels[i + 1] + pixels[i + 2];
        };
        int darkest = 3 * 255, brightest = 0, sharpest = 0;
        for (int column = static_cast<int>(x) - 6; column <= static_cast<int>(x) + 6; ++column) {
            darkest = std::min(darkest, brightness(column));
            brightest = std::max(brightest, brightness(column));
            sharpest = std::max(sharpest, std::abs(brightness(column + 1) - brightness(column)));
        }
        EXPECT_GT(brightest - darkest, 100) << "an edge at " << x << ", " << y;
        return static_cast<double>(sharpest) / std::max(brightest - darkest, 1);
    };
    const glm::vec3 squaresEdge = Camera::main()->worldToScreenPoint(place - glm::vec3(0.5f, 0, 0));
    const ScreenRect bar = engine.find("/Hud/Health")->getComponent<RectTransform>()->screenRect();
    struct Case {
        RenderQuality quality;
        bool worldSharp;
    };
    for (const Case& drawn : {Case{RenderQuality::High, true}, Case{RenderQuality::Low, false}}) {
        SCOPED_TRACE(qualityName(drawn.quality));
        setRenderQuality(drawn.quality);
        renderer.draw(engine, kWidth, kHeight);
        renderer.readPixels(kWidth, kHeight, pixels);
        const double world = sharpestStepAround(squaresEdge.x, squaresEdge.y);
        if (drawn.worldSharp) {
            EXPECT_GT(world, 0.9) << "the square's edge";
        } else {
            EXPECT_LT(world, 0.8) << "the square's edge";
        }
        EXPECT_GT(sharpestStepAround(bar.min.x, (bar.min.y + bar.max.y) * 0.5f), 0.9)
            << "the health bar's edge";
    }
    setRenderQuality(RenderQuality::High);
}

// Five bursts of a thousand, more than a frame draws: those past the budget wait, and the
// frame still makes nothing.
TEST_P(RendererTest, ParticlesPastTheFramesBudgetCostNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    renderer.draw(engine, kWidth, kHeight);
    for (int i = 0; i < 5; ++i) {
        auto& flash =
            engine.createObject("Flash" + std::to_string(i)).addComponent<ParticleSystem>();
        flash.burst = 1000;
        flash.play();
    }
    const long before = allocations.load();
    renderer.draw(engine, kWidth, kHeight);
    EXPECT_EQ(allocations.load() - before, 0);
}

TEST_P(RendererTest, AFrameAfterTheFirstAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    // A model among the primitives: its batch is made on the first frame, not on each.
    engine.createObject("Square").addComponent<MeshRenderer>().mesh =
        &squareModel("square", glm::vec3(0.5f));
    renderer.draw(engine, kWidth, kHeight);
    engine.tick(1.0 / 60.0);
    const long before = allocations.load();
    renderer.draw(engine, kWidth, kHeight);
    EXPECT_EQ(allocations.load() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, RendererTest,
                         ::testing::Values(Window::Api::Core33, Window::Api::Es30),
                         [](const ::testing::TestParamInfo<Window::Api>& api) {
                             return api.param == Window::Api::Es30 ? "Es30" : "Core33";
                         });

// What the drivers call themselves: Mesa's core and ES contexts, and a browser's WebGL 2 as
// emscripten reports it.
TEST(ShaderDialectTest, TheContextsVersionNamesItsDialect) {
    const std::pair<const char*, gl::Dialect> cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", gl::Dialect::Core330},
        {"3.3 (Core Profile) Mesa 22.3.6", gl::Dialect::Core330},
        {"OpenGL ES 3.2 Mesa 22.3.6", gl::Dialect::Es300},
        {"OpenGL ES 3.0 (WebGL 2.0)", gl::Dialect::Es300},
        {"", gl::Dialect::Core330},
    };
    for (const auto& [version, dialect] : cases)
        EXPECT_EQ(gl::dialectOf(version), dialect) << version;
}

// A flame's light wavers about its intensity, by no more than its flicker, the same at the same
// moment of the game's time on every run; a steady light does not waver.
TEST(LightFlickerTest, AFlameWaversWithTheGamesTimeAloneWithinItsFlicker) {
    Light flame;
    flame.flicker = 0.2f;
    double spread = 0.0;
    for (int step = 0; step < 600; ++step) {
        const double time = step / 60.0;
        const float share = flame.flickerAt(time, 0.3f);
        EXPECT_EQ(share, flame.flickerAt(time, 0.3f));
        EXPECT_GE(share, 0.8f);
        EXPECT_LE(share, 1.2f);
        spread = std::max(spread, std::abs(static_cast<double>(share) - 1.0));
    }
    EXPECT_GT(spread, 0.1) << "it wavers";
    EXPECT_NE(flame.flickerAt(1.0, 0.3f), flame.flickerAt(1.0, 2.9f)) << "two flames apart";
    Light lamp;
    EXPECT_EQ(lamp.flickerAt(1.0, 0.3f), 1.f);
}

TEST(RenderQualityTest, TheCommandLinesWordsNameTheQualities) {
    EXPECT_EQ(qualityNamed("low"), RenderQuality::Low);
    EXPECT_EQ(qualityNamed("high"), RenderQuality::High);
    EXPECT_EQ(qualityNamed("medium"), std::nullopt);
    EXPECT_EQ(qualityNamed("High"), std::nullopt);
    for (const RenderQuality quality : {RenderQuality::Low, RenderQuality::High})
        EXPECT_EQ(qualityNamed(qualityName(quality)), quality);
}

}  // namespace
}  // namespace engine::testing

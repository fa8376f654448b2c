// The renderer on an offscreen GL context (Mesa's, no display needed), drawing a small night
// graveyard: what it shows follows the scene, and a frame after the first makes nothing. Every
// case runs on an OpenGL 3.3 core context and on a GLES 3.0 one, the dialect a browser's WebGL 2
// compiles the same shaders in.

#include <gtest/gtest.h>

#include <atomic>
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
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/window/Window.h"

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
        Screen::setSize(kWidth, kHeight);
        std::string error;
        ASSERT_TRUE(
            window.open(Window::Kind::Offscreen, "test", kWidth, kHeight, error, GetParam()))
            << error;
        ASSERT_TRUE(renderer.initialise(&Window::glProc, error)) << error;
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

}  // namespace
}  // namespace engine::testing

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monetisation/AdsManagerR.h"
#include "monetisation/CrossPromo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/ImageLoader.h"
#include "platform/prefs/Prefs.h"

namespace {

using namespace engine;

// One frame of the shipped menu with the ads started, the banner up and the cross-promotion
// icon rotating on the sample data, as a player sits in front of it.
void BM_MenuFrameWithBannerAndRotatingIcon(benchmark::State& state) {
    Prefs prefs;
    {
        // The log and the active preferences belong to the engine's run.
        Engine engine;
        Log::setStderr(false);
        Prefs::setActive(&prefs);
        engine.loadSceneNow("Splash");
        engine.find("/AdsManager")->getComponent<AdsManagerR>()->setEnabled(true);
        for (int i = 0; i < 60; ++i)
            engine.tick(1.0 / 60.0);
        engine.loadSceneNow("MainMenu");
        for (int i = 0; i < 180; ++i)
            engine.tick(1.0 / 60.0);
        AdsManagerR& ads = *AdsManagerR::instance;
        if (!ads.bannerView || !ads.bannerView->isVisible() ||
            !engine.find("/CrossPromo/Icon")->activeSelf())
            state.SkipWithError("the menu has no banner or no icon up");
        for (auto _ : state)
            engine.tick(1.0 / 60.0);
        Prefs::setActive(nullptr);
        Log::setStderr(true);
    }
}
BENCHMARK(BM_MenuFrameWithBannerAndRotatingIcon);

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// A 512 x 512 RGBA icon: a pattern with a little grain, so it compresses as an artwork does,
// neither to nothing nor not at all.
std::string iconPng(int side) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        pixels[i] = static_cast<std::uint8_t>((i / 4 % side) ^ (i / 4 / side) ^ (noise >> 30));
    }
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendToString, nullptr);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y)
        png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * side * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// From a completed download of a 512 x 512 icon to the picture on the image's sprite.
void BM_DownloadedIconToSprite(benchmark::State& state) {
    Engine engine;
    Image& icon = engine.createObject("Icon").addComponent<Image>();
    const std::string bytes = iconPng(512);
    std::string error;
    for (auto _ : state) {
        if (!ImageLoader::place("bench:icon", bytes, icon, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(icon.sprite);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DownloadedIconToSprite)->Unit(benchmark::kMicrosecond);

}  // namespace

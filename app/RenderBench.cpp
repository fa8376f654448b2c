/*
 * Measures how long drawing a frame takes and words the result as one line. Each round plays a
 * frame of the game, then times only the drawing and the wait for the GPU, and the times go to
 * renderFigures, which sorts copies of them for its percentiles.
 */
#include "app/RenderBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace gravelight {
namespace {

// Takes its own copy to sort, so the caller's times keep their order. There must be at least one,
// as size() - 1 would wrap on an empty list.
double percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    // The cast rounds down to a measured value, without interpolating: of 100 times, 0.95 * 99 =
    // 94.05 picks index 94, and the median of 4 is index 1, the lower of the middle two.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

}  // namespace

int benchRender(GameSession& session, Display* display, std::ostream& out, std::ostream& err) {
    // Declared outside the branch so that the display it may own outlives the loop and the report.
    std::unique_ptr<Display> offscreen;
    std::string error;
    if (!display) {
        offscreen = std::make_unique<Display>();
        if (!offscreen->open(engine::Window::Kind::Offscreen, session.options().width,
                             session.options().height, error)) {
            err << "gravelight: " << error << "\n";
            return 2;
        }
        display = offscreen.get();
    }
    const int frames = session.options().benchRenderFrames;
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames && !session.hasQuit(); ++frame) {
        // Played before the clock starts, so the game's own work is not in the figures.
        session.frame();
        const auto start = std::chrono::steady_clock::now();
        display->draw(session.engine());
        // Without this wait the time would cover handing the work over but not the GPU's share of
        // it.
        display->renderer().finish();
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // Presenting comes after the end time is taken, so a wait for the screen's refresh does
        // not count.
        display->present();
    }
    if (milliseconds.empty()) {
        err << "gravelight: no frame was drawn (the game quit at once)\n";
        return 2;
    }
    out << renderFigures(session.engine().activeSceneName(), milliseconds,
                         display->window().width(), display->window().height(),
                         display->renderer().worldSent())
        << "\n";
    return 0;
}

std::string renderFigures(const std::string& scene, const std::vector<double>& milliseconds,
                          int width, int height, const engine::WorldRenderer::SentCounts& sent) {
    // snprintf keeps within the buffer: a line over 199 characters, as a very long scene name
    // would give, is cut at its end.
    char line[200];
    std::snprintf(line, sizeof line,
                  "render %s: %zu frames at %d x %d, median %.2f ms, 95th percentile %.2f ms; "
                  "%d draws of %zu triangles",
                  scene.c_str(), milliseconds.size(), width, height, percentile(milliseconds, 0.5),
                  percentile(milliseconds, 0.95), sent.draws, sent.triangles);
    return line;
}

}  // namespace gravelight

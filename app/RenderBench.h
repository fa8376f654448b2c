#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/Display.h"
#include "app/GameSession.h"

namespace gravelight {

// --bench-render N: plays N frames, drawing each and waiting for the GPU to finish it, and
// prints the median and 95th-percentile frame times of the drawing. In the window's `display`,
// or headless on an offscreen one (none given). Returns the exit status.
int benchRender(GameSession& session, Display* display, std::ostream& out, std::ostream& err);

// The line the benchmark prints for the frame times drawn of `scene` (at least one) and what its
// last frame's world sent: "render SCENE: N frames at W x H, median M ms, 95th percentile P ms;
// D draws of T triangles". The page's benchmark says the same.
std::string renderFigures(const std::string& scene, const std::vector<double>& milliseconds,
                          int width, int height, const engine::WorldRenderer::SentCounts& sent);

}  // namespace gravelight

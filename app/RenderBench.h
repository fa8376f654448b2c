#pragma once

#include <ostream>

#include "app/Display.h"
#include "app/GameSession.h"

namespace gravelight {

// --bench-render N: plays N frames, drawing each and waiting for the GPU to finish it, and
// prints the median and 95th-percentile frame times of the drawing. In the window's `display`,
// or headless on an offscreen one (none given). Returns the exit status.
int benchRender(GameSession& session, Display* display, std::ostream& out, std::ostream& err);

}  // namespace gravelight

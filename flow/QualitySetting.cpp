/*
 * Translates the picture quality to and from the number kept in the store, and applies a new
 * choice to the renderer.
 */
#include "flow/QualitySetting.h"

#include "flow/Progress.h"

namespace quality {
namespace {

// Players' stores hold these numbers, so changing them would alter saved choices.
constexpr int kLow = 1;
constexpr int kHigh = 2;

}  // namespace

engine::RenderQuality stored() {
    switch (progress::store().getInt(progress::kQuality)) {
        case kLow:
            return engine::RenderQuality::Low;
        case kHigh:
            return engine::RenderQuality::High;
        default:
            return kDefault;
    }
}

void choose(engine::RenderQuality chosen) {
    progress::store().setInt(progress::kQuality,
                             chosen == engine::RenderQuality::Low ? kLow : kHigh);
    engine::setRenderQuality(chosen);
}

}  // namespace quality

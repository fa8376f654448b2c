/*
 * Keeps the chosen quality in the current Context, so a change in one context leaves the others
 * alone, and converts it to and from its word.
 */
#include "platform/render/RenderQuality.h"

#include "platform/core/Context.h"

namespace engine {
namespace {

struct QualityState {
    RenderQuality quality = RenderQuality::High;
};

QualityState& state() {
    return Context::current().service<QualityState>();
}

}  // namespace

RenderQuality renderQuality() {
    return state().quality;
}

void setRenderQuality(RenderQuality quality) {
    state().quality = quality;
}

std::string_view qualityName(RenderQuality quality) {
    return quality == RenderQuality::Low ? "low" : "high";
}

// The match is exact and lower case: "High" or an empty word gives nullopt.
std::optional<RenderQuality> qualityNamed(std::string_view name) {
    if (name == "low") return RenderQuality::Low;
    if (name == "high") return RenderQuality::High;
    return std::nullopt;
}

}  // namespace engine

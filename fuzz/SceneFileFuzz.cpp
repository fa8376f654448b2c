// A scene or prefab file of any bytes: it builds, or it is refused with a SceneError, on an
// engine of its own over the shipped content, so the prefabs a seed places are there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ContextUse context;
    engine::Log::setStderr(false);
    engine::Engine engine;
    try {
        engine::SceneFile::buildFromText(text, "fuzz.json", engine);
    } catch (const engine::SceneError&) {
    }
    try {
        engine::SceneFile::buildPrefabFromText(text, "fuzz.json", engine);
    } catch (const engine::SceneError&) {
    }
    return 0;
}

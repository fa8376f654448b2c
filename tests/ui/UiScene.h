#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

namespace engine::testing {

// Builds a scene from its JSON text and puts it into the running engine, as a scene load would.
inline void attachScene(Engine& engine, const std::string& text) {
    for (auto& root : SceneFile::buildFromText(text, "ui.json", engine))
        engine.attach(std::move(root));
}

inline std::string fixtures() {
    return std::string(GRAVELIGHT_TEST_DATA) + "/fixtures";
}

}  // namespace engine::testing

// A scenario script of any bytes: it parses into steps or comes back empty with "line N: REASON".
// Includes are taken from the flow tests' scenarios, so a seed's `include ../../steps/to_menu.scn`
// is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script =
        gravelight::ScenarioScript::parse(text, error, GRAVELIGHT_TESTS_DIR "/flow/scenarios");
    if (script.has_value() != error.empty()) std::abort();  // exactly one of steps and an error
    if (script) {
        for (const gravelight::ScenarioStep& step : script->steps())
            if (step.words.empty()) std::abort();  // a step is a line that holds a command
    }
    return 0;
}

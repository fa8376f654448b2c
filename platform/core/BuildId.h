#pragma once

#include <string>

namespace engine {

// The running program's GNU build ID as hex, which the linker makes from the program's own
// bytes: another build of the game has another. Empty where the program carries none (a
// platform whose executables are not ELF, or a link without one).
std::string programBuildId();

}  // namespace engine

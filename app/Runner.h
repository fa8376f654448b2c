#pragma once

namespace gravelight {

// Parses the command line and runs the game; returns the process's exit code.
int runFromCommandLine(int argc, char** argv);

}  // namespace gravelight

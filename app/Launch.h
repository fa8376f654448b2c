#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gravelight {

// The whole of a `gravelight` run, from the words after the program's name to its exit status:
// 0 on a normal end, 1 when a step of the scenario fails ("scenario failed at line N: REASON"
// on `err`), 2 for bad arguments, a file that cannot be read (the script, the first scene, the
// log file) or a data folder another game is running on.
int launch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gravelight

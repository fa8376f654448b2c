#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gravelight {

// The whole of a `gravelight` run, from the words after the program's name to its exit status:
// 0 on a normal end (a stop signal included: SIGTERM, SIGHUP and SIGINT quit as the player
// would), 1 when a step of the scenario fails ("scenario failed at line N: REASON" on `err`), 2
// for bad arguments, a file that cannot be read or used (the script, the first scene, the ads
// configuration, the log file, a data folder nothing can be saved in), an output file on one of
// the data folder's own files, a recording asked of a headless run or a data folder another game
// is running on, and in sanitized builds
// kSanitizerReportStatus (SanitizerStatus.h) when a sanitizer found a fault.
int launch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gravelight

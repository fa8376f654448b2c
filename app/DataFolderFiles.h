#pragma once

#include <filesystem>
#include <string>

namespace gravelight {

// Writing an output file truncates it: on the store or its journal that would lose every saved
// value and the next start would take the store for damaged; on a copy moved aside it would
// lose what that copy kept. True when `file` is none of the game's own files in `dataDir`;
// otherwise false, with `error` saying "OPTION FILE is the preferences store's file ...".
bool checkOutputFile(const std::string& option, const std::filesystem::path& file,
                     const std::filesystem::path& dataDir, std::string& error);

}  // namespace gravelight

// A preferences file of any bytes, found on open: the store opens on it (or moves it aside and
// starts afresh), reads, writes and flushes, and nothing but its own folder is touched.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

// In memory where the machine has it: every flush waits for its file to reach the disk.
const std::filesystem::path& folder() {
    static const std::filesystem::path path =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("gravelight-fuzz-prefs-" + std::to_string(getpid()));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const std::filesystem::path file = folder() / engine::Prefs::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::ContextUse context;
    engine::Log::setStderr(false);
    {
        engine::Prefs prefs(file);
        prefs.getInt("Level");
        prefs.getFloat("MusicVolume");
        prefs.getString("Name");
        prefs.typeOf("GameToShow");
        prefs.setInt("Level", prefs.getInt("Level") + 1);
        prefs.setString("Name", "fuzz");
        prefs.flush();
        prefs.deleteKey("Name");
        prefs.flushBeforeExit();
    }
    std::filesystem::remove_all(folder());
    return 0;
}

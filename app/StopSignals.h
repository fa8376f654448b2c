#pragma once

#include <csignal>
#include <iterator>

namespace gravelight {

// SIGTERM, SIGHUP and SIGINT (the system shutting down, the terminal closing, Ctrl-C) while it
// lives: each is taken as the player's quit, so the pending preferences are flushed and the run
// ends with a normal status. The handler only sets a flag; the frame loop reads it between
// frames, where quitting is safe. The previous handlers come back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that came since the handlers were installed, or 0.
    static int received();
    // "SIGTERM", for the log.
    static const char* name(int signal);

    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

private:
    struct sigaction previous_[std::size(kSignals)];
};

// SIGXFSZ ignored while it lives. By default a write past the process's file-size limit
// (`ulimit -f`) kills it on the spot, before the pending preferences are saved; ignored, the
// write fails with EFBIG and the log and the store report it as they do a full disk, and the
// game plays on.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_;
};

}  // namespace gravelight

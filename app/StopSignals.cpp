/*
 * Catches stop signals while a StopSignals object lives by storing the latest number in one
 * process-wide variable that received() reads.
 */
#include "app/StopSignals.h"

namespace gravelight {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void onStopSignal(int signal) {
    receivedSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in; clearing afterwards could drop a signal that has just
    // arrived.
    receivedSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
    receivedSignal = 0;
}

int StopSignals::received() {
    return receivedSignal;
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
    }
    return "a signal";
}

FileSizeSignalIgnored::FileSizeSignalIgnored() {
    struct sigaction action {};
    // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
    // the process.
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, &previous_);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
    sigaction(SIGXFSZ, &previous_, nullptr);
}

}  // namespace gravelight

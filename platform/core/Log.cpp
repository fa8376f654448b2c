#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/OutputFile.h"

namespace engine {
namespace {

struct LogState {
    bool toStderr = true;
    std::ofstream file;
    std::string filePath;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

LogState& state() {
    return Context::current().service<LogState>();
}

void writeToStderr(LogLevel level, std::string_view line) {
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level).data(), static_cast<int>(line.size()),
                 line.data());
}

// A full disk or a lost device: the file is given up with one warning, where it is still read
// (stderr and the sinks), instead of failing quietly on every line after.
void stopWritingTheFile() {
    LogState& s = state();
    const std::string reason = std::strerror(errno);
    s.file.close();
    Log::warning("cannot write the log file " + s.filePath + ": " + reason +
                 "; the log goes on without it");
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view line) {
    // A line from before any context exists (a bad option, say) still reaches the terminal.
    Context* context = Context::currentOrNull();
    if (!context) {
        writeToStderr(level, line);
        return;
    }
    LogState& s = context->service<LogState>();
    if (s.toStderr) writeToStderr(level, line);
    if (s.file.is_open()) {
        s.file << '[' << logLevelName(level) << "] " << line << '\n';
        s.file.flush();
        if (!s.file) stopWritingTheFile();
    }
    // Copy the sinks first: a sink may remove itself while it runs.
    std::vector<Sink> sinks;
    for (auto& [id, sink] : s.sinks)
        sinks.push_back(sink);
    for (auto& sink : sinks)
        sink(level, line);
}

bool Log::openFile(const std::string& path, std::string& error) {
    LogState& s = state();
    s.file.close();
    OutputFileGuard guard;
    if (std::string reason; !guard.check(path, reason)) {
        error = "cannot open log file " + path + ": " + reason;
        return false;
    }
    s.file.open(path, std::ios::out | std::ios::trunc);
    if (!s.file.is_open()) {
        error = "cannot open log file " + path + ": " + std::strerror(errno);
        return false;
    }
    s.filePath = path;
    return true;
}

void Log::closeFile() {
    state().file.close();
}

void Log::setStderr(bool enabled) {
    state().toStderr = enabled;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    state().sinks.erase(id);
}

LogCapture::LogCapture()
    : sink_(Log::addSink([this](LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::removeSink(sink_);
}

bool LogCapture::contains(std::string_view text) const {
    for (const Line& line : lines_) {
        if (line.text == text) return true;
    }
    return false;
}

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Context.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

// The game's diagnostic log: plain lines with a level. Every line goes to stderr (unless muted)
// and to the log file when one is open; tests add a sink to capture what was logged. The
// settings and sinks belong to the current context; with none, a line goes to stderr only.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Returns false, with the reason in `error`, when the file cannot be opened for writing.
    static bool openFile(const std::string& path, std::string& error);
    static void closeFile();
    static void setStderr(bool enabled);

    static int addSink(Sink sink);
    static void removeSink(int id);
};

// Captures every line logged to the current context while it lives (making a context when there
// is none yet); tests read `lines` or `contains`.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    ContextUse context_;
    std::vector<Line> lines_;
    int sink_;
};

}  // namespace engine

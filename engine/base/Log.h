// The system log: information, warning and error lines to stderr and to a log
// file, and a capture that tests install to read what was written.
// Thread-safe: web workers and SDK stand-ins log from their own threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace korveld {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Adds a log file beside stderr; an empty path closes the current one.
    static void OpenFile(const std::string& path);
    // Silences stderr (the capture and the file still see every line).
    static void SetQuiet(bool quiet);

    // The last kRecentLines lines, each cut to kRecentLineBytes, kept in fixed
    // buffers so a crash handler can write them out: WriteRecentLines uses
    // write(2) only, takes no lock and allocates nothing (a line being
    // written at that instant may come out torn).
    static constexpr int kRecentLines = 20;
    static constexpr int kRecentLineBytes = 200;
    static void WriteRecentLines(int fd);
};

// While alive, every line written is also kept here. Captures nest; each sees
// the lines written during its own lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when some line of this level contains the fragment.
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace korveld

/*
 * Sends each line, under one lock, to stderr, an optional file, the live captures and a fixed ring
 * of recent lines. The shared state is built on first use and holds plain pointers to captures,
 * which add and remove themselves under that same lock. The ring stands apart from that state, so
 * it can be dumped without the lock.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace korveld {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool quiet = false;
    std::vector<LogCapture*> captures;

    LogState() {
        console = std::make_shared<spdlog::logger>("korveld", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

// Written under the log's lock, read without it by a crash handler.
struct RecentLines {
    // One byte more than the line limit leaves room for the terminating zero.
    char text[Log::kRecentLines][Log::kRecentLineBytes + 1] = {};
    std::atomic<unsigned> next{0};
};
RecentLines recentLines;

void KeepRecent(LogLevel level, std::string_view text) {
    // Indexed by the value of LogLevel, so the order must match the enum.
    static constexpr const char* kTags[] = {"[info] ", "[warning] ", "[error] "};
    // next counts all lines ever kept and the remainder picks the slot: line count 23 writes slot
    // 3, over the oldest line.
    const unsigned slot = recentLines.next.load(std::memory_order_relaxed) % Log::kRecentLines;
    char* line = recentLines.text[slot];
    const char* tag = kTags[static_cast<int>(level)];
    const size_t tagLength = std::strlen(tag);
    // The tag counts toward the limit: "[warning] " takes 10 of the 200 bytes and leaves 190 for
    // the text.
    const size_t length = std::min(text.size(), Log::kRecentLineBytes - tagLength);
    std::memcpy(line, tag, tagLength);
    std::memcpy(line + tagLength, text.data(), length);
    line[tagLength + length] = 0;
    // Published only after the bytes are in place; the release pairs with the acquire in
    // WriteRecentLines.
    recentLines.next.fetch_add(1, std::memory_order_release);
}

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The text goes in as an argument, not as the format, so braces in it are printed as they are.
    if (!s.quiet) s.console->log(ToSpd(level), "{}", text);
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        // Warnings and errors reach the file at once; information lines may wait in the buffer.
        if (level != LogLevel::Info) s.file->flush();
    }
    for (LogCapture* c : s.captures) c->Add(level, text);
    KeepRecent(level, text);
}

void Log::WriteRecentLines(int fd) {
    const unsigned next = recentLines.next.load(std::memory_order_acquire);
    const unsigned count = std::min<unsigned>(next, kRecentLines);
    // Oldest first: with next at 23 it walks 3 to 22, which is slots 3 to 19 and then 0 to 2.
    for (unsigned i = next - count; i != next; ++i) {
        const char* line = recentLines.text[i % kRecentLines];
        // The bound keeps the read inside the slot even if a line is caught half written.
        size_t length = strnlen(line, kRecentLineBytes);
        if (::write(fd, line, length) < 0 || ::write(fd, "\n", 1) < 0) return;
    }
}

void Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) s.file->flush();
    // The old file is let go before the new one is tried, so after a failed open there is no log
    // file.
    s.file.reset();
    if (path.empty()) return;
    try {
        // false means append: an existing file keeps its contents.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        s.file = std::make_shared<spdlog::logger>("korveld-file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    } catch (const std::exception& e) {
        // Goes straight to the console because Log::Error would lock the mutex already held here.
        // Quiet mode therefore does not silence it.
        s.console->error("cannot open log file {}: {}", path, e.what());
    }
}

void Log::SetQuiet(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Taking the log's lock means no Write can be using this capture once it is off the list.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    // Add runs with the log's lock held and takes this one second, so code holding mutex_ must not
    // log.
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    // Searches a copy, so writers are not held up during the scan.
    for (const LogLine& l : Lines())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const LogLine& l : Lines())
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const LogLine& l : Lines()) n += l.level == level;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace korveld

// Crash reports: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or
// std::terminate writes crash-<unix seconds>-<pid>.txt into the report folder
// with the signal, the build's version, the scene, the time, a backtrace and
// the last log lines, then lets the process die of the signal as it would have.
//
// The signal handler allocates nothing and takes no lock: the folder, version
// and scene sit in fixed buffers filled beforehand, the backtrace is taken
// with backtrace() (loaded once at Install, so its first-call allocation is
// done then) and written with backtrace_symbols_fd, and the log lines come
// from the log's fixed buffers. It runs on its own stack, so a stack overflow
// is reported too. Names in the backtrace need the program linked with its
// symbols exported (ENABLE_EXPORTS); they are demangled when the report is
// read at the next launch (CrashReports.h), not in the handler.
//
// Process-wide: signal handlers belong to the process, not to a world.
#pragma once

#include <string>
#include <string_view>

namespace korveld {

class CrashHandler {
public:
    // Makes the folder and installs the handlers. False with `error` when the
    // folder cannot be made or is too long for the fixed buffer.
    static bool Install(const std::string& folder, std::string_view version, std::string& error);
    static bool IsInstalled();
    // The scene to name in a report; cut to 127 bytes. Cheap: call it whenever the scene changes.
    static void SetScene(std::string_view scene);
    static const std::string& folder();
};

}  // namespace korveld

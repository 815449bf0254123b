// Reading the crash reports that CrashHandler wrote in an earlier run: the
// next launch finds them, hands them to the crash reporter and marks each
// one reported (crash-....txt becomes crash-....reported), so a report is
// sent once and stays on disk for whoever wants to read it.
#pragma once

#include <string>
#include <vector>

namespace korveld {

struct CrashReport {
    std::string path;
    int signal = 0;
    std::string signalName;  // "SIGSEGV"
    std::string reason;      // "fatal signal", or "std::terminate: <type>: <what>"
    std::string version, scene;
    long long time = 0;                  // Unix seconds
    std::vector<std::string> backtrace;  // one frame a line, C++ names demangled
    std::vector<std::string> logLines;
    bool complete = false;  // the handler reached the end of the report
};

class CrashReports {
public:
    // Reports not yet marked reported, oldest first. Unreadable files are left
    // alone and named in `error`.
    static std::vector<CrashReport> Pending(const std::string& folder, std::string& error);
    static bool Read(const std::string& path, CrashReport& out, std::string& error);
    static bool MarkReported(const CrashReport& report, std::string& error);
    // "module(mangled+0x1f) [0x...]" with the name demangled where it is a C++ one.
    static std::string DemangleFrame(const std::string& frame);
};

}  // namespace korveld

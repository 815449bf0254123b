/*
 * Turns the text files left by a crashed run back into CrashReport values. Pending scans the
 * folder and hands each candidate to Read, which walks the lines as a small state machine (fields,
 * backtrace, log) and passes backtrace lines through DemangleFrame. MarkReported then renames a
 * handled file, and the changed extension is what keeps a later Pending from returning it again.
 */
#include "engine/crash/CrashReports.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace korveld {

std::string CrashReports::DemangleFrame(const std::string& frame) {
    const size_t open = frame.find('(');
    const size_t plus = frame.find('+', open == std::string::npos ? 0 : open);
    // A frame without a symbol, such as "game(+0x1f)", has the plus right after the bracket; there
    // is no name to demangle, so it comes back unchanged.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    const std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with free and not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return frame;
    // "game(_Z3foov+0x1f)" becomes "game(foo()+0x1f)": the text on both sides of the name is kept.
    return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

bool CrashReports::Read(const std::string& path, CrashReport& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the crash report " + path;
        return false;
    }
    CrashReport report;
    report.path = path;
    std::string line;
    enum { Fields, Backtrace, LogLines } part = Fields;
    // Matches the key only at the start of the line and leaves `into` alone otherwise, so calls
    // can be chained until one fits.
    auto value = [&](const char* key, std::string& into) {
        const std::string prefix = std::string(key) + ": ";
        if (line.rfind(prefix, 0) != 0) return false;
        into = line.substr(prefix.size());
        return true;
    };
    while (std::getline(in, line)) {
        if (line == "backtrace:") {
            part = Backtrace;
        } else if (line == "log:") {
            part = LogLines;
        } else if (line == "end") {
            report.complete = true;
        } else if (part == Backtrace) {
            report.backtrace.push_back(DemangleFrame(line));
        } else if (part == LogLines) {
            report.logLines.push_back(line);
        } else {
            std::string text;
            if (value("signal", text)) {
                // "11 SIGSEGV" gives signal 11 and, after the first space, the name "SIGSEGV".
                report.signal = std::atoi(text.c_str());
                const size_t space = text.find(' ');
                if (space != std::string::npos) report.signalName = text.substr(space + 1);
            } else if (value("time", text)) {
                report.time = std::atoll(text.c_str());
            } else {
                value("reason", report.reason) || value("version", report.version) || value("scene", report.scene);
            }
        }
    }
    // Zero means no signal line was parsed, as with an empty file; `out` is written only on
    // success.
    if (report.signal == 0) {
        error = path + " is not a crash report (it names no signal)";
        return false;
    }
    out = std::move(report);
    return true;
}

std::vector<CrashReport> CrashReports::Pending(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<CrashReport> reports;
    std::error_code ec;
    // A missing folder is not an error: it simply holds no reports.
    if (!fs::is_directory(folder, ec)) return reports;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) != 0 || entry.path().extension() != ".txt" || !entry.is_regular_file(ec)) continue;
        CrashReport report;
        std::string problem;
        if (Read(entry.path().string(), report, problem))
            reports.push_back(std::move(report));
        else
            error += (error.empty() ? "" : "; ") + problem;
    }
    // Reports from the same second are ordered by path, so the result does not depend on directory
    // order.
    std::sort(reports.begin(), reports.end(), [](const CrashReport& a, const CrashReport& b) {
        return a.time < b.time || (a.time == b.time && a.path < b.path);
    });
    return reports;
}

bool CrashReports::MarkReported(const CrashReport& report, std::string& error) {
    std::filesystem::path reported(report.path);
    reported.replace_extension(".reported");
    std::error_code ec;
    std::filesystem::rename(report.path, reported, ec);
    if (!ec) return true;
    error = "cannot mark the crash report " + report.path + " reported: " + ec.message();
    return false;
}

}  // namespace korveld

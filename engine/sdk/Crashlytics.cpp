/*
 * Turns crash reports left on disk into service events, once collection is switched on. Enabling
 * it makes SendPending read the reports from the chosen folder, strip directories from each
 * backtrace frame, record a "crash" event, mark the report and keep it in the world's state for
 * SentReports. A folder other than the default has to be set before enabling, because the folder
 * is read at that moment. The fatal switch is stored and returned but does not affect sending.
 */
#include "engine/sdk/Crashlytics.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/crash/CrashHandler.h"
#include "engine/sdk/ServiceEventLog.h"

namespace korveld {
namespace {

struct CrashlyticsState : Service {
    bool fatal = false;
    bool collection = false;
    std::string folder;
    std::vector<CrashReport> sent;
};
CrashlyticsState& TheCrashlytics() { return WorldService<CrashlyticsState>(); }

// "/home/someone/game/bin/korveld(symbol+0x1f) [0x...]" leaves the device as
// "korveld(symbol+0x1f) [0x...]": folders can hold the player's name.
std::string WithoutFolders(const std::string& frame) {
    // The slash search runs backwards from the first bracket, so a slash inside the symbol part is
    // not taken for a folder. For "/a/b/app(x/y+0x1)" the bracket is at 8 and the slash found at
    // 4, giving "app(x/y+0x1)". Without a bracket the whole frame is searched.
    const size_t end = frame.find_first_of("([");
    const size_t slash = frame.rfind('/', end == std::string::npos ? frame.size() : end);
    return slash == std::string::npos ? frame : frame.substr(slash + 1);
}

void SendPending() {
    CrashlyticsState& s = TheCrashlytics();
    const std::string folder = s.folder.empty() ? CrashHandler::folder() : s.folder;
    if (folder.empty()) return;
    std::string error;
    std::vector<CrashReport> reports = CrashReports::Pending(folder, error);
    // An error does not end the pass: reports returned alongside it are still sent.
    if (!error.empty()) Log::Error("Crashlytics: " + error);
    for (CrashReport& report : reports) {
        nlohmann::json frames = nlohmann::json::array();
        for (const std::string& frame : report.backtrace) frames.push_back(WithoutFolders(frame));
        RecordServiceEvent("Crashlytics", "crash",
                           {{"signal", report.signalName},
                            {"reason", report.reason},
                            {"version", report.version},
                            {"scene", report.scene},
                            {"time", report.time},
                            {"backtrace", frames}});
        std::string problem;
        const bool marked = CrashReports::MarkReported(report, problem);
        Log::Warning("Crashlytics: sent the crash report of an earlier run (" + report.signalName + ", " +
                     report.reason + ", version " + report.version + ", scene " + report.scene + "): " + report.path +
                     (marked ? "" : "; " + problem));
        // Moved last, since the event and the log line above still read the report's fields.
        s.sent.push_back(std::move(report));
    }
}

}  // namespace

void Crashlytics::SetReportUncaughtExceptionsAsFatal(bool fatal) { TheCrashlytics().fatal = fatal; }
bool Crashlytics::reportUncaughtExceptionsAsFatal() { return TheCrashlytics().fatal; }

void Crashlytics::SetCrashlyticsCollectionEnabled(bool enabled) {
    TheCrashlytics().collection = enabled;
    if (enabled) SendPending();
}
bool Crashlytics::IsCrashlyticsCollectionEnabled() { return TheCrashlytics().collection; }

void Crashlytics::SetReportFolder(const std::string& folder) { TheCrashlytics().folder = folder; }
std::vector<CrashReport> Crashlytics::SentReports() { return TheCrashlytics().sent; }

}  // namespace korveld

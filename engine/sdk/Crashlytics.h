// Stand-in for the crash reporter: its two switches, and the sending of the
// crash reports an earlier run wrote (engine/crash). Reports are sent when
// collection is enabled (at once for those already on disk): each is handed
// to the event store as a "crash" event (signal, reason, version, scene,
// backtrace; the log lines stay in the local file), logged with its path, and
// marked reported so it is sent once.
#pragma once

#include "engine/crash/CrashReports.h"

#include <string>
#include <vector>

namespace korveld {

class Crashlytics {
public:
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool reportUncaughtExceptionsAsFatal();
    static void SetCrashlyticsCollectionEnabled(bool enabled);
    static bool IsCrashlyticsCollectionEnabled();

    // Where earlier runs' reports are looked for; empty (the default) means
    // the installed crash handler's folder.
    static void SetReportFolder(const std::string& folder);
    static std::vector<CrashReport> SentReports();
};

}  // namespace korveld

// A crash writes a report that the next launch sends: a child process installs
// the handler and crashes on purpose (a fatal signal, then std::terminate), and
// the report it leaves names the signal, the version, the scene, the crashing
// function and the last log lines; the crash reporter's stand-in sends it once.
#include "tests/support/TestWorld.h"

#include "engine/base/Log.h"
#include "engine/crash/CrashHandler.h"
#include "engine/crash/CrashReports.h"
#include "engine/sdk/Crashlytics.h"
#include "engine/telemetry/EventStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace korveld::crashtest {

// Named and kept out of line so the backtrace shows them.
// A write to a page that may not be touched: a real memory fault, which the
// sanitizers leave to the hardware (a null pointer they would report first).
[[gnu::noinline]] void FollowANullTruckPointer() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}
[[gnu::noinline]] void BreakTheHitch() { throw std::runtime_error("the trailer hitch broke"); }
// An exception leaving a noexcept function ends in std::terminate, as one nobody catches does.
[[gnu::noinline]] void ThrowPastEveryHandler() noexcept { BreakTheHitch(); }

}  // namespace korveld::crashtest

namespace korveld {
namespace {

// Runs `crash` in a child with the handler installed; returns how it ended.
int CrashChild(const std::string& folder, void (*crash)()) {
    const pid_t child = fork();
    if (child == 0) {
        std::string error;
        if (!CrashHandler::Install(folder, "9.8.7-test", error)) _exit(3);
        CrashHandler::SetScene("GamePlay");
        Log::SetQuiet(true);
        Log::Info("level 3 started");
        Log::Warning("the truck is about to crash");
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const std::string& line : lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(CrashReport, AFatalSignalOrTerminateLeavesAReportThatTheNextLaunchSendsOnce) {
    struct Case {
        void (*crash)();
        int signal;
        const char* signalName;
        const char* reason;
        const char* function;
    };
    for (const Case& c : {Case{crashtest::FollowANullTruckPointer, SIGSEGV, "SIGSEGV", "fatal signal",
                               "korveld::crashtest::FollowANullTruckPointer()"},
                          // The function the exception could not leave: g++ ends in terminate
                          // before unwinding (the thrower's frame is still there too), clang
                          // after unwinding into it.
                          Case{crashtest::ThrowPastEveryHandler, SIGABRT, "SIGABRT", "the trailer hitch broke",
                               "korveld::crashtest::ThrowPastEveryHandler()"}}) {
        SCOPED_TRACE(c.signalName);
        test::TempDir dir;
        const int status = CrashChild(dir.Path(), c.crash);
        // The process still dies of its signal, as it would have without the handler.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::string error;
        std::vector<CrashReport> reports = CrashReports::Pending(dir.Path(), error);
        ASSERT_EQ(reports.size(), 1u) << error;
        const CrashReport& r = reports[0];
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.signal, c.signal);
        EXPECT_EQ(r.signalName, c.signalName);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        EXPECT_EQ(r.version, "9.8.7-test");
        EXPECT_EQ(r.scene, "GamePlay");
        EXPECT_TRUE(Mentions(r.backtrace, c.function))
            << "no frame names " << c.function << " in:\n" << ::testing::PrintToString(r.backtrace);
        EXPECT_TRUE(Mentions(r.logLines, "[info] level 3 started"));
        EXPECT_TRUE(Mentions(r.logLines, "[warning] the truck is about to crash"));

        // The next launch: crash reporting starts and sends it, once, without its log lines.
        testing::TestWorld world;
        EventStoreSettings settings;
        settings.path = dir.File("events.db");
        auto store = EventStore::Open(settings, error);
        ASSERT_TRUE(store) << error;
        EventStore& events = world.AddService(std::move(store));
        LogCapture log;
        Crashlytics::SetReportFolder(dir.Path());
        Crashlytics::SetCrashlyticsCollectionEnabled(true);
        ASSERT_EQ(Crashlytics::SentReports().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, r.path));
        EXPECT_TRUE(CrashReports::Pending(dir.Path(), error).empty());
        std::filesystem::path reported(r.path);
        EXPECT_TRUE(std::filesystem::exists(reported.replace_extension(".reported")));
        ASSERT_TRUE(events.Flush());
        EventFilter crashes;
        crashes.service = "Crashlytics";
        const std::vector<StoredEvent> sent = EventStore::ReadFile(events.path(), crashes, error);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].parameters.find(c.function), std::string::npos);
        EXPECT_EQ(sent[0].parameters.find("about to crash"), std::string::npos) << "log lines left the device";
        EXPECT_EQ(sent[0].parameters.find(KORVELD_BIN_DIR), std::string::npos) << "folders left the device";
        Crashlytics::SetCrashlyticsCollectionEnabled(true);
        EXPECT_EQ(Crashlytics::SentReports().size(), 1u) << "a report was sent twice";
    }
}

}  // namespace
}  // namespace korveld

// A write that returned survives the process being killed at any instant: a
// child process writes in a loop and reports each returned write through a
// pipe, is killed with SIGKILL mid-loop, and the store is checked afterwards.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korveld {
namespace {

std::string EntryKey(int32_t i) {
    std::string key = "Entry";
    key += std::to_string(i);
    return key;
}

// Sizes vary so the log grows past SQLite's checkpoint size several times,
// and a kill can land inside a checkpoint too.
std::string EntryValue(int32_t i) { return std::string(100 + i % 900, static_cast<char>('a' + i % 26)); }

// Each iteration writes a new key and overwrites "Last"; report 2i follows the
// first write's return, 2i+1 the second's.
[[noreturn]] void WriteUntilKilled(const std::string& path, int32_t first, int reportFd) {
    auto store = TryOpenSqliteStore(path).store;
    if (!store) _exit(3);
    for (int32_t i = first;; ++i) {
        store->SetString(EntryKey(i), EntryValue(i));
        const int32_t wrote = 2 * i;
        if (write(reportFd, &wrote, sizeof wrote) != sizeof wrote) _exit(4);
        store->SetInt("Last", i);
        const int32_t overwrote = 2 * i + 1;
        if (write(reportFd, &overwrote, sizeof overwrote) != sizeof overwrote) _exit(4);
    }
}

// Waits up to ten seconds for one report; false at end of pipe or timeout.
bool ReadReport(int fd, int32_t* report, bool wait) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, wait ? 10000 : 0) <= 0) return false;
    return read(fd, report, sizeof *report) == sizeof *report;
}

TEST(SqliteStoreKill, EveryReportedWriteSurvivesSigkill) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    int32_t next = 0;
    // Each round a fresh child goes on where the last one was killed.
    for (int killAfter : {1, 2, 51, 600, 4000}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reports");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, next, fds[1]);
        }
        close(fds[1]);

        std::vector<int32_t> reports;
        int32_t report = 0;
        while (static_cast<int>(reports.size()) < killAfter && ReadReport(fds[0], &report, true))
            reports.push_back(report);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Reports already in the pipe were writes that had returned.
        while (ReadReport(fds[0], &report, false)) reports.push_back(report);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        ASSERT_GE(static_cast<int>(reports.size()), killAfter);

        LogCapture log;
        SqliteOpenResult opened = TryOpenSqliteStore(path);
        ASSERT_TRUE(opened.store) << opened.message;
        KeyValueStore& store = *opened.store;
        int32_t lastOverwrite = -1;
        for (int32_t r : reports) {
            const int32_t i = r / 2;
            if (r % 2 == 0)
                ASSERT_EQ(store.GetString(EntryKey(i)), EntryValue(i)) << "lost " << EntryKey(i);
            else
                lastOverwrite = i;
        }
        // The write after the last report may have committed too, never more.
        if (lastOverwrite >= 0) {
            EXPECT_GE(store.GetInt("Last", -1), lastOverwrite);
            EXPECT_LE(store.GetInt("Last", -1), lastOverwrite + 1);
        }
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
        next = reports.back() / 2 + 2;
    }
}

}  // namespace
}  // namespace korveld

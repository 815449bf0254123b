// The event store: events handed over survive a kill at any instant, reach the
// collector once it accepts them (and only then leave the file), and the file's
// values are the events' own, whatever text they hold.
#include "engine/base/Log.h"
#include "engine/telemetry/EventStore.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tools/collector/Collector.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

namespace korveld {
namespace {

// Puts the event store through kills, refusals and damaged files. The kill test forks a child that
// adds events without end, collects the returned sequence numbers over a pipe, and compares them
// with a listing of the file and with a reopened store. The delivery tests run a local collector
// that refuses or accepts batches and then check what arrived and what stayed. Settings configures
// each store with a small journal and short retry waits, so ring wraps and retries happen within a
// test's time.
EventStoreSettings Settings(const std::string& path, const std::string& collector = "") {
    EventStoreSettings s;
    s.path = path;
    s.collectorUrl = collector;
    s.session = "test-session";
    s.journalBytes = 64 * 1024;  // small, so the ring wraps many times
    s.firstRetrySeconds = 0.02;
    s.maxRetrySeconds = 0.08;
    s.batchSize = 50;
    return s;
}

// Names and parameters built without "literal" + temporary, which g++ 12 warns about falsely.
std::string Numbered(const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); }
// The text depends on i alone, so a reader can rebuild it from the event's number and compare it
// whole. The padding varies the record length: i = 299 gives 299 x's, i = 300 gives none and i =
// 301 gives one.
std::string Parameters(int i) {
    return Numbered("{\"i\":", i).append(",\"pad\":\"").append(std::string(i % 300, 'x')).append("\"}");
}

// Hands events over for ever, reporting each returned sequence number through the pipe.
[[noreturn]] void AddUntilKilled(const std::string& path, int reportFd) {
    std::string error;
    auto store = EventStore::Open(Settings(path), error);
    // _exit leaves the forked child without running the exit handlers and destructors it inherited
    // from the test process. Codes 3 and 4 also make the parent's SIGKILL check fail, so a child
    // that gave up is not taken for a killed one.
    if (!store) _exit(3);
    for (int i = 0;; ++i) {
        // The number is reported only after Add has returned, so the parent hears solely of
        // completed hand-overs. A kill between the two leaves an event stored but unreported,
        // which the test allows.
        const uint64_t seq = store->Add("Firebase", Numbered("event", i), Parameters(i), i * 0.5);
        // A refused event is not tried again: i moves on, so event numbers may have gaps and
        // cannot be worked out from seq.
        if (seq == 0) continue;  // the ring is full for a moment: the writer catches up
        if (write(reportFd, &seq, sizeof seq) != sizeof seq) _exit(4);
    }
}

TEST(EventStoreKill, EveryEventWhoseHandOverReturnedSurvivesSigkill) {
    test::TempDir dir;
    const std::string path = dir.File("events.db");
    // Kept across all four rounds, which share one file, so an event reported in the first round
    // must also survive the later kills and reopenings. No collector is set, so none is due to
    // leave the file by delivery.
    std::set<uint64_t> reported;
    // The counts reach from the very first event to well past the ring's size: 20000 events carry
    // about 3 MB of padding through a 64 KiB journal.
    for (int killAfter : {1, 40, 3000, 20000}) {
        SCOPED_TRACE(Numbered("killed after ", killAfter));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            AddUntilKilled(path, fds[1]);
        }
        // With the parent's copy of the write end closed, a child that stops early ends the pipe
        // and the loop below at once. Left open, it would make poll wait its full ten seconds.
        close(fds[1]);
        uint64_t seq = 0;
        int count = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (count < killAfter && poll(&p, 1, 10000) > 0 && read(fds[0], &seq, sizeof seq) == sizeof seq) {
            reported.insert(seq);
            ++count;
        }
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child before the pipe is drained means no further report can arrive, so the
        // drain below collects the last ones.
        waitpid(child, &status, 0);
        while (poll(&p, 1, 0) > 0 && read(fds[0], &seq, sizeof seq) == sizeof seq) reported.insert(seq);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the sender stopped by itself";

        // Read as a tool would, then as the next launch does.
        std::string error;
        // Listed before a store reopens the file, so the events must be readable just as the kill
        // left them.
        std::set<uint64_t> listed;
        for (const StoredEvent& e : EventStore::ReadFile(path, {}, error)) listed.insert(e.seq);
        EXPECT_EQ(error, "");
        for (uint64_t r : reported) ASSERT_TRUE(listed.count(r)) << "lost event " << r << " (listing)";

        LogCapture log;
        auto store = EventStore::Open(Settings(path), error);
        ASSERT_TRUE(store) << error;
        // The flush comes before the database is read through its own handle, so events recovered
        // from the journal are there to be found.
        ASSERT_TRUE(store->Flush());
        auto db = EventDatabase::Open(path, false, true, error);
        ASSERT_TRUE(db) << error;
        std::set<uint64_t> stored;
        for (const StoredEvent& e : db->Read({}, error)) {
            stored.insert(e.seq);
            // Dropping the five letters of "event" leaves the number: "event42" gives 42, from
            // which the expected parameters are rebuilt.
            const int i = std::stoi(e.name.substr(5));
            ASSERT_EQ(e.parameters, Parameters(i)) << "event " << e.seq << " came back changed";
        }
        for (uint64_t r : reported) ASSERT_TRUE(stored.count(r)) << "lost event " << r << " (reopened)";
        // Compared with the listing and not with the reports, since the child may have stored
        // events it had no time to report.
        EXPECT_EQ(stored.size(), listed.size()) << "an event was stored twice or made up";
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST(EventStoreDelivery, BatchesLeaveTheFileOnlyOnceTheCollectorAcceptsThemAndArriveOnce) {
    test::TempDir dir;
    CollectorSettings refusing;
    refusing.failFirst = 3;  // refused three times, then accepted
    EventCollector collector(refusing);
    std::string error;
    ASSERT_TRUE(collector.Start(error)) << error;
    LogCapture log;
    {
        auto store = EventStore::Open(Settings(dir.File("events.db"), collector.Url()), error);
        ASSERT_TRUE(store) << error;
        // At 50 events a batch, 180 need at least four batches, so the refusals fall in the middle
        // of a longer queue.
        for (int i = 0; i < 180; ++i) store->Add("GameAnalytics", Numbered("e", i), "{}", i);
        ASSERT_TRUE(store->WaitDelivered(10)) << store->delivery().lastError;
        EXPECT_EQ(store->delivery().delivered, 180u);
        EXPECT_EQ(store->delivery().failedAttempts, 3u);
        // The refusal's text is still readable after later batches have succeeded, so a non-empty
        // lastError does not mean that delivery is failing now.
        EXPECT_NE(store->delivery().lastError.find("503"), std::string::npos);
    }
    EXPECT_EQ(collector.batchesRefused(), 3);
    const std::vector<nlohmann::json> received = collector.Events();
    ASSERT_EQ(received.size(), 180u);
    // Together with the count of 180, the names in order show that the refused batches were
    // neither sent twice nor overtaken by later events.
    for (size_t i = 0; i < received.size(); ++i) EXPECT_EQ(received[i]["name"], Numbered("e", i));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "events kept, trying again in"));
    // Everything accepted has left the file.
    auto db = EventDatabase::Open(dir.File("events.db"), false, true, error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->Count(), 0);
}

TEST(EventStoreDelivery, WithoutAnAnsweringCollectorEveryEventStaysForTheNextRun) {
    test::TempDir dir;
    CollectorSettings down;
    down.failStatus = 500;
    EventCollector collector(down);
    std::string error;
    ASSERT_TRUE(collector.Start(error)) << error;
    {
        LogCapture log;
        auto store = EventStore::Open(Settings(dir.File("events.db"), collector.Url()), error);
        ASSERT_TRUE(store);
        for (int i = 0; i < 20; ++i) store->Add("ByteBrew", "e", "{}", 0);
        // The collector answers each batch with status 500, so the wait must run out and report
        // false, not count an answer as a delivery.
        EXPECT_FALSE(store->WaitDelivered(0.3));
        EXPECT_GE(store->delivery().failedAttempts, 2u);  // retried with back-off
        EXPECT_EQ(store->delivery().delivered, 0u);
    }
    CollectorSettings up;
    EventCollector later(up);
    ASSERT_TRUE(later.Start(error));
    auto store = EventStore::Open(Settings(dir.File("events.db"), later.Url()), error);
    ASSERT_TRUE(store->WaitDelivered(10));
    // All twenty events are alike in service, name and parameters, so the count also shows that
    // equal events are not merged.
    EXPECT_EQ(later.Events().size(), 20u);
}

TEST(EventStoreFile, TextIsStoredAsGivenAndFilesOfOtherKindsAreRefusedOrKeptAside) {
    test::TempDir dir;
    std::string error;
    // The quote would end an SQL literal if the text were pasted into a statement. The newline,
    // double quotes and four-byte UTF-8 character test the rest of the way to the file and back.
    const std::string tricky = "x'); DROP TABLE events; --\n\"\xF0\x9F\x9A\x9A\"";
    {
        auto store = EventStore::Open(Settings(dir.File("events.db")), error);
        ASSERT_TRUE(store) << error;
        store->Add(tricky, tricky, "{\"q\":\"'\"}", 1.5);
        // An event too large for the journal is refused at once, by name, and stores nothing.
        LogCapture log;
        // One MiB is sixteen times the 64 KiB journal, so waiting for room could never help. The 0
        // is also what a momentarily full ring returns; the logged error tells the two apart.
        EXPECT_EQ(store->Add("Firebase", "huge", std::string(1 << 20, 'x'), 0), 0u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"huge\" is too large to store"));
        ASSERT_TRUE(store->Flush());
    }
    std::vector<StoredEvent> events = EventStore::ReadFile(dir.File("events.db"), {}, error);
    ASSERT_EQ(events.size(), 1u) << error;
    EXPECT_EQ(events[0].service, tricky);
    EXPECT_EQ(events[0].name, tricky);
    EXPECT_EQ(events[0].parameters, "{\"q\":\"'\"}");
    EXPECT_DOUBLE_EQ(events[0].gameClock, 1.5);
    EventFilter other;
    other.service = "GameAnalytics";
    EXPECT_TRUE(EventStore::ReadFile(dir.File("events.db"), other, error).empty());

    // A journal overwritten by something else is kept aside, and the store starts a fresh one.
    std::ofstream(EventStore::JournalPath(dir.File("events.db")), std::ios::trunc) << "not a journal";
    auto store = EventStore::Open(Settings(dir.File("events.db")), error);
    ASSERT_TRUE(store);
    // Here error holds a notice although a store was returned. Callers must judge success by the
    // pointer, not by whether error is empty.
    EXPECT_NE(error.find("moved it aside to"), std::string::npos) << error;
    store.reset();

    // Another program's database is refused, not changed.
    {
        auto db = EventDatabase::Open(dir.File("other.db"), true, false, error);
        ASSERT_TRUE(db);
    }
    const std::string foreign = dir.File("foreign.db");
    std::ofstream(foreign) << "SQLite? no: plain text";
    // In contrast to a damaged journal, a database file of another kind gives no store at all, and
    // the error names the file.
    EXPECT_FALSE(EventStore::Open(Settings(foreign), error));
    EXPECT_NE(error.find(foreign), std::string::npos);
}

}  // namespace
}  // namespace korveld

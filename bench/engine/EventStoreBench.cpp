// The event store: handing one event over from the main thread, and the rate
// at which the writer thread commits events to SQLite with batching. Goals:
// a hand-over under 2 µs, and at least 100,000 events/s written.
//
// References, in the same run, same file system, same table and values:
//  - plain SQLite single-row inserts: one autocommit INSERT per event on one
//    prepared statement (WAL, synchronous=NORMAL), the obvious way to log an
//    event durably from the thread that has it;
//  - plain SQLite batched: the best use of the library for this job, one
//    transaction of 4,000 rows on one prepared statement, on one thread (our
//    writer is one thread too; our sender's time is the hand-over, measured apart).
#include "engine/base/Log.h"
#include "engine/telemetry/EventStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace korveld {
namespace {

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/korveld-events-bench-XXXXXX";
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    std::string File(const char* name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};

// A typical event: an AdMob revenue report as Firebase gets it.
constexpr const char* kParameters =
    R"({"currency":"USD","network":"GoogleMobileAdsMediationAdapter","precision":"Precise","value":0.012})";

std::unique_ptr<EventStore> OpenStore(const BenchFolder& folder) {
    EventStoreSettings settings;
    settings.path = folder.File("events.db");
    settings.session = "bench";
    std::string error;
    auto store = EventStore::Open(settings, error);
    if (!store) Log::Error(error);
    return store;
}

void BM_EventHandOver(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenStore(folder);
    if (!store) return state.SkipWithError("no store");
    int64_t sent = 0, refused = 0;
    for (auto _ : state) {
        if (store->Add("Firebase", "ad_impression", kParameters, 12.5) == 0) ++refused;
        // The writer is given time to catch up outside the measurement, so
        // the ring never fills and every hand-over is a real one.
        if (++sent % 10000 == 0) {
            state.PauseTiming();
            store->Flush(30);
            state.ResumeTiming();
        }
    }
    state.counters["refused"] = static_cast<double>(refused);
    state.SetItemsProcessed(sent);
}
BENCHMARK(BM_EventHandOver);

void BM_EventStoreWriteRate(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BenchFolder folder;
        auto store = OpenStore(folder);
        if (!store) return state.SkipWithError("no store");
        state.ResumeTiming();
        for (int i = 0; i < events; ++i) store->Add("Firebase", "ad_impression", kParameters, i * 0.01);
        store->Flush(60);
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_EventStoreWriteRate)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

sqlite3* OpenPlain(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE events(seq INTEGER PRIMARY KEY, session TEXT NOT NULL, service TEXT NOT NULL, "
                 "name TEXT NOT NULL, parameters TEXT NOT NULL, game_clock REAL NOT NULL, wall_ms INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    return db;
}

void Insert(sqlite3_stmt* s, int i) {
    sqlite3_bind_int64(s, 1, i + 1);
    sqlite3_bind_text(s, 2, "bench", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, "Firebase", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 4, "ad_impression", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 5, kParameters, -1, SQLITE_STATIC);
    sqlite3_bind_double(s, 6, i * 0.01);
    sqlite3_bind_int64(s, 7, 1766505600000 + i);
    sqlite3_step(s);
    sqlite3_reset(s);
}

void BM_SqlitePlainRows(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    const int perTransaction = static_cast<int>(state.range(1));  // 1: each insert commits alone
    for (auto _ : state) {
        state.PauseTiming();
        BenchFolder folder;
        sqlite3* db = OpenPlain(folder.File("plain.db"));
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO events VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
        state.ResumeTiming();
        for (int i = 0; i < events; ++i) {
            if (perTransaction > 1 && i % perTransaction == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            Insert(insert, i);
            if (perTransaction > 1 && (i % perTransaction == perTransaction - 1 || i == events - 1))
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_SqlitePlainRows)
    ->Args({20000, 1})
    ->Args({100000, 4000})
    ->ArgNames({"events", "perTransaction"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace korveld

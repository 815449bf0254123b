// The player's store: committed single-key writes and point reads per second
// through KeyValueStore, beside plain SQLite doing the same work (WAL,
// synchronous=NORMAL, one prepared statement per call). Reads are also shown
// beside a plain in-memory hash map of the same keys (BM_PlainMapRead), the
// floor for a store that keeps its values in memory. Goals for the store:
// at least 20,000 writes/s and 1,000,000 reads/s.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace korveld {
namespace {

constexpr int kKeys = 1000;  // a large player's store; writes and reads cycle over it

// A fresh store file under $TMPDIR (or /tmp), removed with its -wal and -shm.
class BenchFile {
public:
    BenchFile() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/korveld-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) folder_ = buffer.data();
    }
    ~BenchFile() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    bool Ok() const { return !folder_.empty(); }
    std::string Path() const { return folder_ + "/prefs.db"; }

private:
    std::string folder_;
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back("Level" + std::to_string(i) + "_BestTime");
    return keys;
}

std::unique_ptr<KeyValueStore> OpenForBench(benchmark::State& state, const BenchFile& file) {
    if (!file.Ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return nullptr;
    }
    SqliteOpenResult opened = TryOpenSqliteStore(file.Path());
    if (!opened.store) state.SkipWithError(opened.message.c_str());
    return std::move(opened.store);
}

void BM_StoreWrite(benchmark::State& state) {
    BenchFile file;
    auto store = OpenForBench(state, file);
    if (!store) return;
    const std::vector<std::string> keys = Keys();
    int32_t i = 0;
    for (auto _ : state) {
        store->SetInt(keys[static_cast<size_t>(i) % kKeys], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreRead(benchmark::State& state) {
    BenchFile file;
    auto store = OpenForBench(state, file);
    if (!store) return;
    const std::vector<std::string> keys = Keys();
    for (int i = 0; i < kKeys; ++i) store->SetInt(keys[i], i);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i % kKeys], -1));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreRead)->UseRealTime();

// Plain SQLite, for comparison: the same table and the same work per call.
struct PlainSqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;

    bool Open(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
        return sqlite3_exec(
                   db,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                   "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                   nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db,
                                  "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                  -1, &upsert, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select, nullptr) ==
                   SQLITE_OK;
    }
    bool Write(const std::string& key, int32_t value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        return rc == SQLITE_DONE;
    }
    int32_t Read(const std::string& key) {
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int32_t value = -1;
        if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 1);
        sqlite3_reset(select);
        return value;
    }
    ~PlainSqlite() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
};

void BM_PlainSqliteWrite(benchmark::State& state) {
    BenchFile file;
    PlainSqlite plain;
    if (!file.Ok() || !plain.Open(file.Path())) {
        state.SkipWithError("cannot open a SQLite file");
        return;
    }
    const std::vector<std::string> keys = Keys();
    int32_t i = 0;
    for (auto _ : state) {
        if (!plain.Write(keys[static_cast<size_t>(i) % kKeys], i)) {
            state.SkipWithError(sqlite3_errmsg(plain.db));
            break;
        }
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainSqliteWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainSqliteRead(benchmark::State& state) {
    BenchFile file;
    PlainSqlite plain;
    if (!file.Ok() || !plain.Open(file.Path())) {
        state.SkipWithError("cannot open a SQLite file");
        return;
    }
    const std::vector<std::string> keys = Keys();
    for (int i = 0; i < kKeys; ++i) plain.Write(keys[i], i);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain.Read(keys[i % kKeys]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainSqliteRead)->UseRealTime();

// The floor for reads: the same keys in a plain in-memory hash map, which is
// what a store that keeps its values in memory could at best do per read.
void BM_PlainMapRead(benchmark::State& state) {
    const std::vector<std::string> keys = Keys();
    std::unordered_map<std::string, int> values;
    for (int i = 0; i < kKeys; ++i) values[keys[i]] = i;
    size_t i = 0;
    for (auto _ : state) {
        auto it = values.find(keys[i % kKeys]);
        benchmark::DoNotOptimize(it == values.end() ? -1 : it->second);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainMapRead)->UseRealTime();

}  // namespace
}  // namespace korveld

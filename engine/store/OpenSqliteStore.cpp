// The game's opening policy: keep the player's file whenever possible, never
// delete it, and always hand back a store so the game runs.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace korveld {
namespace {

namespace fs = std::filesystem;

// SQLite keeps these beside the file; a stale one left at the original path
// would be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kCompanions)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
}

// Renames the file and its companions to one free name beside it, keeping the
// companions' suffixes so the sqlite3 shell opens the set as it was.
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    const std::string stem = path + ".corrupt-" + LocalTimestamp();
    *aside = stem;
    for (int n = 2; AnyExists(*aside); ++n) *aside = stem + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, *aside, ec);
    if (ec) {
        *error = "renaming it to " + *aside + " failed: " + ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, *aside + suffix, ec);
        if (ec) {
            *error = "renaming " + companion + " failed: " + ec.message();
            return false;
        }
    }
    return true;
}

constexpr const char* kMemoryOnly = "; keeping this session's values in memory only, nothing will be saved";

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path) {
    SqliteOpenResult opened = TryOpenSqliteStore(path);
    if (opened.store) return std::move(opened.store);

    if (opened.problem != StoreOpenProblem::Corrupt) {
        Log::Error(opened.message + kMemoryOnly);
        return MakeMemoryStore();
    }
    std::string aside;
    std::string error;
    if (!MoveAside(path, &aside, &error)) {
        Log::Error(opened.message + "; " + error + kMemoryOnly);
        return MakeMemoryStore();
    }
    SqliteOpenResult fresh = TryOpenSqliteStore(path);
    if (!fresh.store) {
        Log::Error(opened.message + "; moved it aside to " + aside + ", then " + fresh.message + kMemoryOnly);
        return MakeMemoryStore();
    }
    Log::Error(opened.message + "; moved it aside to " + aside + " and started a fresh store");
    return std::move(fresh.store);
}

}  // namespace korveld

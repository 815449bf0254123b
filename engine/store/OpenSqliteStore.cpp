// The game's opening policy: keep the player's file whenever possible, never
// delete it, and always hand back a store so the game runs.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreFiles.h"

namespace korveld {
namespace {

constexpr const char* kMemoryOnly = "; keeping this session's values in memory only, nothing will be saved";

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path) {
    SqliteOpenResult opened = TryOpenSqliteStore(path);
    if (opened.store) return std::move(opened.store);

    // A log made for another file is kept, out of the way: applied to this
    // file it would overwrite what the player or a sync tool put there.
    if (opened.problem == StoreOpenProblem::StrayCompanions) {
        std::string stem;
        std::string error;
        if (!store_detail::MoveAside(path, "stray", {"-wal", "-shm"}, &stem, &error)) {
            Log::Error(opened.message + "; " + error + kMemoryOnly);
            return MakeMemoryStore();
        }
        Log::Warning(opened.message + "; moved them aside to " + stem + "-wal and " + stem +
                     "-shm, so the file keeps its own contents");
        opened = TryOpenSqliteStore(path);
        if (opened.store) return std::move(opened.store);
    }

    // A database of another program is somebody's data, not a broken store:
    // it is left exactly as it is.
    if (opened.problem != StoreOpenProblem::Corrupt) {
        Log::Error(opened.message + kMemoryOnly);
        return MakeMemoryStore();
    }
    // SQLite keeps a -wal, -shm and -journal beside the file; a stale one left
    // at the original path would be replayed into the fresh store.
    std::string aside;
    std::string error;
    if (!store_detail::MoveAside(path, "corrupt", {"", "-wal", "-shm", "-journal"}, &aside, &error)) {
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

// The player's store on disk: one SQLite file in WAL mode, one row per key in
// prefs(key, kind, value), read through a table loaded at open. Every write is
// one autocommit statement, committed before the call returns. Not thread-safe:
// a store is used from the main thread, like all game code.
#pragma once

#include "engine/store/KeyValueStore.h"

#include <memory>
#include <string>

namespace korveld {

struct SqliteOpenOptions {
    // Create missing folders, the file and the prefs table. When off, a
    // missing file is reported, not made.
    bool create = true;
    // How long a write waits for another process (the prefs tool) to release
    // the file before it fails, in milliseconds.
    int busyTimeoutMs = 2000;
    // Bytes a key and its value may hold together (see kMaxEntryBytes); tests
    // lower it to show the limit without gigabytes of memory.
    size_t maxEntryBytes = kMaxEntryBytes;
    // For tools that only read: a read-only connection that changes nothing
    // (no file made, the journal mode left as it is, no -wal or -shm left
    // behind) and still sees the writes of a game that has the file open.
    // Writes through the store fail with an error. Implies create = false.
    bool readOnly = false;
};

enum class StoreOpenProblem {
    None,
    Missing,   // no file there and create was off
    Corrupt,   // not a SQLite database, or one that fails its integrity check
    Unusable,  // folder or file cannot be made or opened, is not a regular file, or holds no prefs table
    Foreign,   // a SQLite database of another program: other tables, or a prefs table of another shape
    StrayCompanions,
};

struct SqliteOpenResult {
    std::unique_ptr<KeyValueStore> store;  // empty unless problem is None
    StoreOpenProblem problem = StoreOpenProblem::None;
    std::string message;  // names the file and the problem; nothing is logged
};

// Opens exactly this file and never moves, deletes or replaces anything.
SqliteOpenResult TryOpenSqliteStore(const std::string& path, const SqliteOpenOptions& options = {});

// The game's store: always returns a usable store and logs one error line when
// the file could not be used as it was. A corrupt file (with its -wal, -shm and
// -journal) is renamed to PATH.corrupt-YYYYMMDD-HHMMSS and a fresh store is
// started at PATH; a path that cannot be used at all gives a memory store for
// this session.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path);

}  // namespace korveld

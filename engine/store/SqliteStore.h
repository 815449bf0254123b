// The player's store on disk: one SQLite file in WAL mode, one row per key in
// prefs(key, kind, value), read through a table loaded at open. Every write is
// one autocommit statement, committed before the call returns. Not thread-safe:
// a store is used from the main thread, like all game code.
//
// Beside the file PATH: SQLite's PATH-wal and PATH-shm while it is in use (or
// after a crash), and PATH-owner, the store's record of which file they were
// made for. A log made for another file (the file was replaced, or removed)
// is never applied to the file now at PATH. A store whose file is replaced
// while open refuses further writes, and at close moves its own log aside to
// PATH.stray-YYYYMMDD-HHMMSS-wal and -shm.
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
    Missing,          // no file there and create was off
    Corrupt,          // not a SQLite database, or one that fails its integrity check
    Unusable,         // folder or file cannot be made or opened, is not a regular file, or holds no prefs table
    Foreign,          // a SQLite database of another program: other tables, or a prefs table of another shape
    StrayCompanions,  // a -wal or -shm made for another file, or beside a missing or empty one
};

struct SqliteOpenResult {
    std::unique_ptr<KeyValueStore> store;  // empty unless problem is None
    StoreOpenProblem problem = StoreOpenProblem::None;
    std::string message;  // names the file and the problem; nothing is logged
};

// Opens exactly this file and never moves, deletes or replaces anything of
// the player's; a read-write open (re)writes PATH-owner once it succeeds. Only
// regular files are opened: a FIFO, socket or device at PATH or beside it is
// refused before anything reads it.
SqliteOpenResult TryOpenSqliteStore(const std::string& path, const SqliteOpenOptions& options = {});

// The game's store: always returns a usable store and logs one line when the
// file could not be used as it was, naming the file and the problem:
// - a -wal and -shm that are not the file's own are moved aside to
//   PATH.stray-YYYYMMDD-HHMMSS-wal and -shm (a warning) and the file opens;
// - a corrupt file (with its -wal, -shm and -journal) is renamed to
//   PATH.corrupt-YYYYMMDD-HHMMSS and a fresh store is started at PATH;
// - a SQLite database of another program is left exactly as it is, and so is
//   a path that cannot be used at all: the session runs on a memory store.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path);

}  // namespace korveld

// The event store's SQLite file: one table
//   events(seq INTEGER PRIMARY KEY, session TEXT, service TEXT, name TEXT,
//          parameters TEXT, game_clock REAL, wall_ms INTEGER)
// in WAL mode with synchronous=NORMAL, so a committed batch survives the
// process being killed. Every value reaches SQLite as a bound parameter.
// One connection per thread; a connection is not shared.
#pragma once

#include "engine/telemetry/StoredEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace korveld {

struct EventFilter {
    std::string service;  // empty: every service
    int64_t sinceWallMs = 0;
    size_t limit = SIZE_MAX;
};

class EventDatabase {
public:
    // Opens (and with `create`, makes) the file. A file that is not an event
    // store (not SQLite, or without the events table while other tables are
    // there) is refused with `error` naming the file.
    static std::unique_ptr<EventDatabase> Open(const std::string& path, bool create, bool readOnly, std::string& error);
    ~EventDatabase();

    // One transaction; a row whose seq is already stored is left as it is
    // (the journal hands over again what a kill cut short).
    bool Insert(const std::vector<StoredEvent>& events, std::string& error);
    std::vector<StoredEvent> Read(const EventFilter& filter, std::string& error) const;
    // The oldest `limit` events, for delivery.
    std::vector<StoredEvent> Oldest(size_t limit, std::string& error) const;
    bool Remove(uint64_t firstSeq, uint64_t lastSeq, std::string& error);
    uint64_t MaxSeq() const;
    int64_t Count() const;

private:
    explicit EventDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_;
    std::string path_;
};

}  // namespace korveld

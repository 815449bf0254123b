/*
 * Keeps telemetry events in one SQLite table, keyed by seq. Open checks that the file is an event
 * store before it changes anything in it, then hands the connection to an EventDatabase, which
 * closes it when destroyed. Insert adds a batch in one transaction, Read and Oldest return events
 * in seq order, and Remove deletes a range of seq. Failures are reported through error, which
 * successful calls leave as it was, so a caller of Read has to pass it in empty to tell the two
 * apart.
 */
#include "engine/telemetry/EventDatabase.h"

#include <sqlite3.h>

namespace korveld {
namespace {

// INTEGER PRIMARY KEY makes seq the table's row id, so it is unique and lookups by range need no
// further index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY, session TEXT NOT NULL, service TEXT NOT NULL, "
    "name TEXT NOT NULL, parameters TEXT NOT NULL, game_clock REAL NOT NULL, wall_ms INTEGER NOT NULL)";
// Insert and Read both use this list. Its order must match the bind indexes in Insert, which count
// from 1, and the column indexes in Row, which count from 0.
constexpr const char* kColumns = "seq, session, service, name, parameters, game_clock, wall_ms";

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string Text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    // The bytes are copied because SQLite's pointer lasts only until the next step. Taking the
    // length from SQLite keeps text with embedded zero bytes whole; NULL becomes an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, column)) : std::string();
}

StoredEvent Row(sqlite3_stmt* s) {
    StoredEvent e;
    e.seq = static_cast<uint64_t>(sqlite3_column_int64(s, 0));
    e.session = Text(s, 1);
    e.service = Text(s, 2);
    e.name = Text(s, 3);
    e.parameters = Text(s, 4);
    e.gameClock = sqlite3_column_double(s, 5);
    e.wallMs = sqlite3_column_int64(s, 6);
    return e;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    // data() is never null, so an empty string is bound as empty text and not as NULL, which the
    // NOT NULL columns would reject.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<EventDatabase> EventDatabase::Open(const std::string& path, bool create, bool readOnly,
                                                   std::string& error) {
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& what) -> std::unique_ptr<EventDatabase> {
        // SQLite normally returns a handle even when opening fails, and the message belongs to it,
        // so it is read before the close. db is null only when no handle could be allocated.
        error = "event store " + path + ": " + what + (db ? std::string(": ") + sqlite3_errmsg(db) : "");
        sqlite3_close(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail("cannot open");
    // Set before the first statement, so the schema read and later writes wait up to two seconds
    // for another connection's lock.
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema tells a SQLite file from anything else.
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    // sqlite3_open_v2 does not read the file's content, so a file that is no database first fails
    // here or in the steps below.
    if (!tables.ok()) return fail("not an event store");
    bool hasEvents = false, hasOthers = false;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        const std::string name = Text(tables.get(), 0);
        (name == "events" ? hasEvents : hasOthers) = true;
    }
    if (rc != SQLITE_DONE) return fail("not an event store");
    if (!hasEvents && hasOthers) return fail("a database of another program (it has no events table)");
    if (!readOnly) {
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("WAL mode");
        // The journal mode stays with the file, but this setting belongs to the connection and is
        // needed at every open. In WAL mode, NORMAL can lose the latest commits in a power cut
        // without damaging the database.
        if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("synchronous mode");
        if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot make the table");
    } else if (!hasEvents) {
        return fail("holds no events table");
    }
    return std::unique_ptr<EventDatabase>(new EventDatabase(db, path));
}

EventDatabase::~EventDatabase() { sqlite3_close(db_); }

bool EventDatabase::Insert(const std::vector<StoredEvent>& events, std::string& error) {
    if (events.empty()) return true;
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the batch.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = "event store " + path_ + ": cannot begin: " + sqlite3_errmsg(db_);
        return false;
    }
    // OR IGNORE skips an event whose seq is already stored, so sending a batch again after an
    // unclear result adds no duplicates and still succeeds.
    Statement insert(db_, std::string("INSERT OR IGNORE INTO events(") + kColumns + ") VALUES(?,?,?,?,?,?,?)");
    bool ok = insert.ok();
    for (size_t i = 0; ok && i < events.size(); ++i) {
        const StoredEvent& e = events[i];
        sqlite3_stmt* s = insert.get();
        sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(e.seq));
        BindText(s, 2, e.session);
        BindText(s, 3, e.service);
        BindText(s, 4, e.name);
        BindText(s, 5, e.parameters);
        sqlite3_bind_double(s, 6, e.gameClock);
        sqlite3_bind_int64(s, 7, e.wallMs);
        ok = sqlite3_step(s) == SQLITE_DONE;
        // A statement must be reset before it can be bound again. The old bindings survive a
        // reset, but each round replaces all seven.
        sqlite3_reset(s);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // The message is built before the rollback, which would replace SQLite's error text with its
    // own result.
    error =
        "event store " + path_ + ": cannot store " + std::to_string(events.size()) + " events: " + sqlite3_errmsg(db_);
    // Also needed when COMMIT itself fails, for example on a busy file: the transaction stays open
    // then, and the next BEGIN would fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<StoredEvent> EventDatabase::Read(const EventFilter& filter, std::string& error) const {
    std::vector<StoredEvent> out;
    // ?1 is numbered because it appears twice; one binding serves both tests.
    Statement select(db_, std::string("SELECT ") + kColumns +
                              " FROM events WHERE (?1 = '' OR service = ?1) AND wall_ms >= ?2 ORDER BY seq LIMIT ?3");
    if (!select.ok()) {
        error = "event store " + path_ + ": " + sqlite3_errmsg(db_);
        return out;
    }
    BindText(select.get(), 1, filter.service);
    sqlite3_bind_int64(select.get(), 2, filter.sinceWallMs);
    // SQLite takes a negative LIMIT as no limit, and a value above INT64_MAX would turn negative
    // in the cast, so it is capped.
    sqlite3_bind_int64(select.get(), 3,
                       filter.limit > INT64_MAX ? INT64_MAX : static_cast<sqlite3_int64>(filter.limit));
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) out.push_back(Row(select.get()));
    // Rows read before a failure are still returned, so a non-empty result does not mean a
    // complete one.
    if (rc != SQLITE_DONE) error = "event store " + path_ + ": " + sqlite3_errmsg(db_);
    return out;
}

// Oldest means lowest seq, not earliest wall_ms; it relies on the ORDER BY in Read.
std::vector<StoredEvent> EventDatabase::Oldest(size_t limit, std::string& error) const {
    EventFilter filter;
    filter.limit = limit;
    return Read(filter, error);
}

// Both ends are included: 3 to 5 removes 3, 4 and 5. A range that matches no row still succeeds,
// and being one statement, the delete happens whole or not at all.
bool EventDatabase::Remove(uint64_t firstSeq, uint64_t lastSeq, std::string& error) {
    Statement remove(db_, "DELETE FROM events WHERE seq BETWEEN ? AND ?");
    if (remove.ok()) {
        sqlite3_bind_int64(remove.get(), 1, static_cast<sqlite3_int64>(firstSeq));
        sqlite3_bind_int64(remove.get(), 2, static_cast<sqlite3_int64>(lastSeq));
        if (sqlite3_step(remove.get()) == SQLITE_DONE) return true;
    }
    error = "event store " + path_ + ": cannot remove delivered events: " + sqlite3_errmsg(db_);
    return false;
}

uint64_t EventDatabase::MaxSeq() const {
    // MAX over an empty table is NULL, which COALESCE turns into 0. A failed query gives 0 as
    // well, so the result alone does not tell the two apart.
    Statement s(db_, "SELECT COALESCE(MAX(seq), 0) FROM events");
    return s.ok() && sqlite3_step(s.get()) == SQLITE_ROW ? static_cast<uint64_t>(sqlite3_column_int64(s.get(), 0)) : 0;
}

int64_t EventDatabase::Count() const {
    Statement s(db_, "SELECT COUNT(*) FROM events");
    return s.ok() && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

}  // namespace korveld

// The file store and its open. Index:
//   [SECTION] Statements and rows
//   [SECTION] The store
//   [SECTION] Files at the path
//   [SECTION] Layout
//   [SECTION] Opening
#include "engine/store/SqliteStore.h"

#include "engine/base/Log.h"
#include "engine/store/StoreFiles.h"
#include "engine/store/TableStore.h"
#include "engine/store/ValueText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace korveld {
namespace {

using store_detail::Value;

// [SECTION] Statements and rows

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Room in a row beyond the key and value: its header (at most 12 bytes) and
// the kind (at most 6), with a margin. kMaxEntryBytes leaves this much of
// SQLite's default limit of 1,000,000,000 bytes.
constexpr int kRowOverheadBytes = 1000;
static_assert(kMaxEntryBytes + kRowOverheadBytes <= 1'000'000'000);

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Rows are ours, but the file may have been edited by hand in the sqlite3
// shell: numbers typed as text are read the way the prefs tool parses them.
std::optional<Value> DecodeValue(ValueKind kind, sqlite3_stmt* row, int column, std::string* problem) {
    const int type = sqlite3_column_type(row, column);
    switch (kind) {
        case ValueKind::Int: {
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(row, column);
                if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                    return Value(static_cast<int32_t>(v));
                *problem = "out of the 32-bit int range";
                return std::nullopt;
            }
            if (type == SQLITE_TEXT) {
                if (auto v = ParseInt(ColumnText(row, column), problem)) return Value(*v);
                return std::nullopt;
            }
            break;
        }
        case ValueKind::Float: {
            if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                const double d = sqlite3_column_double(row, column);
                const auto f = static_cast<float>(d);
                if (std::isinf(f) && !std::isinf(d)) {
                    *problem = "out of the 32-bit float range";
                    return std::nullopt;
                }
                return Value(f);
            }
            if (type == SQLITE_TEXT) {
                if (auto v = ParseFloat(ColumnText(row, column), problem)) return Value(*v);
                return std::nullopt;
            }
            break;
        }
        case ValueKind::String:
            if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
                const int size = sqlite3_column_bytes(row, column);
                return Value(std::string(bytes ? bytes : "", static_cast<size_t>(size)));
            }
            break;
    }
    static const char* const kTypeNames[] = {"?", "an integer", "a real", "text", "a blob", "NULL"};
    *problem = std::string("the value is ") + kTypeNames[type >= 1 && type <= 5 ? type : 0];
    return std::nullopt;
}

// [SECTION] The store

class SqliteStore final : public store_detail::TableStore {
public:
    SqliteStore(std::string path, DbPtr db, size_t maxEntryBytes)
        : TableStore(maxEntryBytes), path_(std::move(path)), db_(std::move(db)) {}

    ~SqliteStore() override {
        const bool replaced = knowsOwnLog_ && HasMoved();
        deleteAll_.reset();
        deleteOne_.reset();
        upsert_.reset();
        db_.reset();  // on a moved file SQLite skips its checkpoint and leaves the log at the path
        if (replaced)
            SetOwnLogAside();
        else if (knowsOwnLog_)
            RemoveRecordOnceTheLogIsGone();
    }

    // The file and the -wal and -shm of this session, to tell them at close
    // from files made since by others.
    void RememberOwnLog(const store_detail::PathState& file, const store_detail::PathState& wal,
                        const store_detail::PathState& shm) {
        file_ = file;
        wal_ = wal;
        shm_ = shm;
        knowsOwnLog_ = true;
    }

    // Prepares the statements every write reuses; false with the SQLite message.
    bool Prepare(std::string* error) {
        return PrepareOne(kUpsert, &upsert_, error) && PrepareOne(kDeleteOne, &deleteOne_, error) &&
               PrepareOne(kDeleteAll, &deleteAll_, error);
    }

    // Loads every row; a row this build cannot read is reported and left in the file.
    int Load(std::string* error) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), kSelectAll, -1, &raw, nullptr);
        StatementPtr select(raw);
        if (rc != SQLITE_OK) {
            *error = sqlite3_errmsg(db_.get());
            return rc;
        }
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            const std::string key = ColumnText(select.get(), 0);
            const std::string kindName = ColumnText(select.get(), 1);
            const std::optional<ValueKind> kind = KindFromName(kindName);
            std::string problem;
            std::optional<Value> value;
            if (!kind)
                problem = "unknown kind '" + kindName + "'";
            else
                value = DecodeValue(*kind, select.get(), 2, &problem);
            if (value) {
                LoadValue(key, std::move(*value));
            } else {
                Log::Warning("store file " + path_ + ": key " + store_detail::QuotedKey(key) + " (kind " + kindName +
                             ") is ignored: " + problem + "; the row stays in the file until the key is written");
            }
        }
        if (rc != SQLITE_DONE) {
            *error = sqlite3_errmsg(db_.get());
            return rc;
        }
        return SQLITE_OK;
    }

protected:
    bool CommitSet(const std::string& key, const Value& value) override {
        if (!FileStillInPlace("writing", &key)) return false;
        sqlite3_stmt* s = upsert_.get();
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, KindName(store_detail::KindOf(value)), -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) {
            if (const auto* i = std::get_if<int32_t>(&value))
                rc = sqlite3_bind_int(s, 3, *i);
            else if (const auto* f = std::get_if<float>(&value))
                rc = sqlite3_bind_double(s, 3, double{*f});
            else
                rc = BindText(s, 3, std::get<std::string>(value));
        }
        if (rc != SQLITE_OK) return BindFailed(s, "writing", &key);
        return Run(s, "writing", &key);
    }

    bool CommitDelete(const std::string& key) override {
        if (!FileStillInPlace("deleting", &key)) return false;
        if (BindText(deleteOne_.get(), 1, key) != SQLITE_OK) return BindFailed(deleteOne_.get(), "deleting", &key);
        return Run(deleteOne_.get(), "deleting", &key);
    }

    bool CommitDeleteAll() override {
        if (!FileStillInPlace("deleting every key", nullptr)) return false;
        return Run(deleteAll_.get(), "deleting every key", nullptr);
    }

private:
    bool PrepareOne(const char* sql, StatementPtr* out, std::string* error) {
        sqlite3_stmt* raw = nullptr;
        // Persistent: these statements live as long as the connection.
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out->reset(raw);
        if (rc == SQLITE_OK) return true;
        *error = sqlite3_errmsg(db_.get());
        return false;
    }

    // The text of a failure, built only when one happens: "writing key 'Coins'".
    static std::string Describe(const char* action, const std::string* key) {
        return key ? std::string(action) + " key " + store_detail::QuotedKey(*key) : std::string(action);
    }

    // Sizes go to SQLite whole, as 64 bits: SQLite refuses what is over its
    // limit instead of storing a prefix, as a narrowing to int would.
    static int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
        return sqlite3_bind_text64(statement, index, text.data(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_STATIC, SQLITE_UTF8);
    }

    // A refused binding leaves that parameter NULL, which SQLite would store
    // as a NULL key: the statement is never run with it.
    bool BindFailed(sqlite3_stmt* statement, const char* action, const std::string* key) {
        const std::string message = sqlite3_errmsg(db_.get());
        sqlite3_clear_bindings(statement);
        Log::Error("store file " + path_ + ": " + Describe(action, key) + " failed: " + message);
        return false;
    }

    // True when the path no longer names the file this connection has open.
    bool HasMoved() {
        int moved = 0;
        return sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
    }

    // Once the file was replaced, this session's log must never reach the file
    // that replaced it, through this program's next open or another SQLite
    // program's; files at those names that are not this session's are left.
    void SetOwnLogAside() {
        auto own = [&](const char* suffix, const store_detail::PathState& was) {
            const store_detail::PathState now = store_detail::Examine(path_ + suffix);
            return was.kind == store_detail::PathKind::Regular && now.kind == store_detail::PathKind::Regular &&
                   now.identity.SameFile(was.identity);
        };
        const bool wal = own("-wal", wal_);
        const bool shm = own("-shm", shm_);
        if (!wal && !shm) return;
        std::string stem;
        std::string error;
        const bool moved = wal && shm ? store_detail::MoveAside(path_, "stray", {"-wal", "-shm"}, &stem, &error)
                                      : store_detail::MoveAside(path_, "stray", {wal ? "-wal" : "-shm"}, &stem, &error);
        if (!moved) {
            Log::Error("store file " + path_ + " was replaced while open, and setting this session's log aside " +
                       "failed: " + error + "; the next open sets it aside");
            return;
        }
        std::string names = wal ? stem + "-wal" : "";
        if (shm) names += (wal ? " and " : "") + stem + "-shm";
        Log::Warning("store file " + path_ + " was replaced while open: moved this session's log aside to " + names +
                     ", so it never reaches the file that replaced it");
    }

    // The last connection to close folds the log into the file and removes
    // it; the record of whose log it was goes with it, so a closed store is
    // its file alone, as a player copies it. A program still using the file
    // keeps its -wal, and then the record stays.
    void RemoveRecordOnceTheLogIsGone() {
        using store_detail::PathKind;
        if (store_detail::Examine(path_ + "-wal").kind != PathKind::Missing ||
            store_detail::Examine(path_ + "-shm").kind != PathKind::Missing)
            return;
        const std::optional<store_detail::FileIdentity> owner = store_detail::ReadOwnerRecord(path_);
        if (!owner || !owner->SameFile(file_.identity)) return;
        std::error_code ec;
        std::filesystem::remove(path_ + store_detail::kOwnerSuffix, ec);
    }

    // In WAL mode SQLite goes on writing into a file that was deleted or
    // replaced under it, so those writes would vanish without an error.
    bool FileStillInPlace(const char* action, const std::string* key) {
        if (HasMoved()) {
            Log::Error("store file " + path_ + ": " + Describe(action, key) +
                       " failed: the file was removed or replaced while open, so nothing more is saved");
            return false;
        }
        return true;
    }

    bool Run(sqlite3_stmt* statement, const char* action, const std::string* key) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(statement);
            return true;
        }
        const std::string message = sqlite3_errmsg(db_.get());
        sqlite3_reset(statement);
        Log::Error("store file " + path_ + ": " + Describe(action, key) + " failed: " + message);
        return false;
    }

    std::string path_;
    DbPtr db_;  // declared before the statements so it closes after they are finalized
    StatementPtr upsert_;
    StatementPtr deleteOne_;
    StatementPtr deleteAll_;
    bool knowsOwnLog_ = false;  // read-write stores only: a read-only connection makes no log
    store_detail::PathState file_;
    store_detail::PathState wal_;
    store_detail::PathState shm_;
};

// [SECTION] Files at the path

// SQLite is handed only regular files: a FIFO at the path or beside it would
// block the first read for ever, and a device would be written to. Returns the
// reason for refusing, or nothing.
std::optional<std::string> RefuseSpecialFiles(const std::string& path, const store_detail::PathState& db) {
    using store_detail::PathKind;
    if (!db.error.empty()) return "cannot be examined: " + db.error;
    if (db.kind != PathKind::Missing && db.kind != PathKind::Regular)
        return "cannot be opened: it is " + store_detail::NotRegularReason(db);
    std::vector<const char*> companions(std::begin(store_detail::kSqliteCompanions),
                                        std::end(store_detail::kSqliteCompanions));
    companions.push_back(store_detail::kOwnerSuffix);
    for (const char* suffix : companions) {
        const store_detail::PathState companion = store_detail::Examine(path + suffix);
        if (!companion.error.empty())
            return "cannot be opened: its " + path + suffix + " cannot be examined: " + companion.error;
        if (companion.kind != PathKind::Missing && companion.kind != PathKind::Regular)
            return "cannot be opened: its " + path + suffix + " is " + store_detail::NotRegularReason(companion);
    }
    return std::nullopt;
}

// Whether the -wal and -shm beside a store file were made for it. Returns the
// reason they were not; nothing when they were, when there are none, or when
// no record says (files from a build that kept none, or left by another SQLite
// program), where SQLite treats them as it always did.
std::optional<std::string> StrayCompanions(const std::string& path, const store_detail::PathState& db) {
    using store_detail::PathKind;
    std::string present;
    for (const char* suffix : {"-wal", "-shm"}) {
        if (store_detail::Examine(path + suffix).kind != PathKind::Regular) continue;
        if (!present.empty()) present += " and ";
        present += path + suffix;
    }
    if (present.empty()) return std::nullopt;
    const std::string refusal = "cannot take the " + present + " beside it: ";
    // SQLite would delete a log beside a missing or empty file.
    if (db.kind == PathKind::Missing) return refusal + "they belong to a database that is gone (the file is missing)";
    if (db.size == 0) return refusal + "they belong to a database that is gone (the file is empty)";
    const std::optional<store_detail::FileIdentity> owner = store_detail::ReadOwnerRecord(path);
    if (!owner || owner->SameFile(db.identity)) return std::nullopt;
    return refusal + "they were made for another file at this path, which this one replaced";
}

// [SECTION] Layout

// Runs one statement, keeping the first column of its first row in *firstRow.
int Query(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (first && firstRow) *firstRow = ColumnText(statement.get(), 0);
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

enum class Layout { Store, Empty, Foreign };

constexpr const char* kStoreColumns = "(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)";

// Tells a Korveld store (the prefs table of the layout above, and indexes on
// it at most) from an empty database and from somebody else's. Returns a
// SQLite code; for Foreign, *why says what the file holds instead.
int ReadLayout(sqlite3* db, Layout* layout, std::string* why) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_schema", -1, &raw, nullptr);
    StatementPtr objects(raw);
    if (rc != SQLITE_OK) return rc;
    bool hasPrefs = false;
    std::string others;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const std::string type = ColumnText(objects.get(), 0);
        const std::string name = ColumnText(objects.get(), 1);
        const std::string table = ColumnText(objects.get(), 2);
        if (name.rfind("sqlite_", 0) == 0) continue;  // SQLite's own: automatic indexes, statistics
        if (type == "table" && name == "prefs")
            hasPrefs = true;
        else if (type == "index" && table == "prefs")
            continue;  // an index changes no value
        else
            others += (others.empty() ? "" : ", ") + type + " '" + name + "'";
    }
    if (rc != SQLITE_DONE) return rc;
    if (!others.empty()) {
        *layout = Layout::Foreign;
        *why = "it holds " + others + ", where a store holds only the table prefs";
        return SQLITE_OK;
    }
    if (!hasPrefs) {
        *layout = Layout::Empty;
        return SQLITE_OK;
    }

    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
    StatementPtr columns(raw);
    if (rc != SQLITE_OK) return rc;
    std::string found;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        std::string type = ColumnText(columns.get(), 2);
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        found += found.empty() ? "(" : ", ";
        found += ColumnText(columns.get(), 1);
        if (!type.empty()) found += " " + type;
        if (sqlite3_column_int(columns.get(), 5) != 0) found += " PRIMARY KEY";
        if (sqlite3_column_int(columns.get(), 3) != 0) found += " NOT NULL";
        if (sqlite3_column_type(columns.get(), 4) != SQLITE_NULL) found += " DEFAULT " + ColumnText(columns.get(), 4);
    }
    if (rc != SQLITE_DONE) return rc;
    found += ")";
    if (found == kStoreColumns) {
        *layout = Layout::Store;
    } else {
        *layout = Layout::Foreign;
        *why = "its prefs table has the columns " + found + ", where a store has " + kStoreColumns;
    }
    return SQLITE_OK;
}

// A store larger than this is not copied for the write probe below; it is
// still refused when SQLite can only read it.
constexpr sqlite3_int64 kMaxProbeCopyBytes = 64 << 20;

// Tries the game's writes (a value of each kind, then deleting it) on an
// in-memory copy of the open database, so the file itself is never written
// by the probe. A file that reads but cannot be written (a constraint on the
// table, damage that only a write reaches) is refused at open instead of
// losing every write of the session. Returns a SQLite code; *error on failure.
int ProbeWritesOnACopy(sqlite3* db, std::string* error) {
    sqlite3_int64 size = 0;
    unsigned char* bytes = nullptr;
    sqlite3_int64 pages = 0, pageSize = 0;
    {
        std::string text;
        if (Query(db, "PRAGMA page_count", &text) == SQLITE_OK) pages = std::atoll(text.c_str());
        if (Query(db, "PRAGMA page_size", &text) == SQLITE_OK) pageSize = std::atoll(text.c_str());
    }
    if (pages * pageSize > kMaxProbeCopyBytes) return SQLITE_OK;
    bytes = sqlite3_serialize(db, "main", &size, 0);
    if (!bytes) {
        *error = "out of memory copying the file for the write check";
        return SQLITE_NOMEM;
    }
    // A copy in memory cannot be in WAL mode: its header says rollback.
    if (size >= 20) bytes[18] = bytes[19] = 1;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbPtr copy(raw);
    if (rc == SQLITE_OK)
        rc = sqlite3_deserialize(copy.get(), "main", bytes, size, size,
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    else
        sqlite3_free(bytes);
    if (rc != SQLITE_OK) {
        *error = copy ? sqlite3_errmsg(copy.get()) : sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_extended_result_codes(copy.get(), 1);
    static const std::string kProbeKey = "\x01korveld write probe";
    auto run = [&](const char* sql, auto&& bind) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(copy.get(), sql, -1, &statement, nullptr);
        StatementPtr owned(statement);
        if (code == SQLITE_OK) code = bind(statement);
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        if (code == SQLITE_DONE) code = SQLITE_OK;
        if (code != SQLITE_OK) *error = sqlite3_errmsg(copy.get());
        return code;
    };
    auto key = [&](sqlite3_stmt* st) {
        return sqlite3_bind_text(st, 1, kProbeKey.data(), static_cast<int>(kProbeKey.size()), SQLITE_STATIC);
    };
    auto kind = [](sqlite3_stmt* st, const char* name) { return sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC); };
    if (rc == SQLITE_OK)
        rc = run(kUpsert, [&](sqlite3_stmt* st) {
            int c = key(st);
            if (c == SQLITE_OK) c = kind(st, "int");
            return c == SQLITE_OK ? sqlite3_bind_int(st, 3, 1) : c;
        });
    if (rc == SQLITE_OK)
        rc = run(kUpsert, [&](sqlite3_stmt* st) {
            int c = key(st);
            if (c == SQLITE_OK) c = kind(st, "float");
            return c == SQLITE_OK ? sqlite3_bind_double(st, 3, 0.5) : c;
        });
    if (rc == SQLITE_OK)
        rc = run(kUpsert, [&](sqlite3_stmt* st) {
            int c = key(st);
            if (c == SQLITE_OK) c = kind(st, "string");
            return c == SQLITE_OK ? sqlite3_bind_text(st, 3, "probe", -1, SQLITE_STATIC) : c;
        });
    if (rc == SQLITE_OK) rc = run(kDeleteOne, key);
    return rc;
}

// [SECTION] Opening

// A URI for sqlite3_open_v2 naming exactly this path, with a query appended.
std::string FileUri(const std::string& path, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    if (path[0] == '/') uri += "//";  // an empty authority, so a path starting "//" stays a path
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Opens and loads the file; on failure the connection is closed on return.
SqliteOpenResult OpenAndLoad(const std::string& path, const SqliteOpenOptions& options) {
    namespace fs = std::filesystem;
    auto fail = [&](StoreOpenProblem problem, const std::string& why) {
        SqliteOpenResult result;
        result.problem = problem;
        result.message = "store file " + path + " " + why;
        return result;
    };
    if (path.empty()) return fail(StoreOpenProblem::Unusable, "cannot be opened: the path is empty");

    std::error_code ec;
    const fs::path file(path);
    const bool create = options.create && !options.readOnly;
    if (create) {
        const fs::path folder = file.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec)
                return fail(StoreOpenProblem::Unusable,
                            "cannot be created: its folder " + folder.string() + " cannot be made: " + ec.message());
        }
    }
    const store_detail::PathState dbFile = store_detail::Examine(path);
    if (auto refused = RefuseSpecialFiles(path, dbFile)) return fail(StoreOpenProblem::Unusable, *refused);
    if (dbFile.kind == store_detail::PathKind::Missing && !create)
        return fail(StoreOpenProblem::Missing, "does not exist");
    // Checked before SQLite sees the file: on closing it would remove a -wal
    // and -shm that sit beside a file it cannot read, and they must be kept.
    // An empty file is a valid empty database; anything else starts with the header.
    bool walMode = false;
    if (dbFile.kind == store_detail::PathKind::Regular && dbFile.size > 0) {
        static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL
        std::string head;
        std::string what;
        switch (store_detail::ReadHead(path, 20, &head, &what)) {
            case store_detail::HeadResult::NotRegular:
                return fail(StoreOpenProblem::Unusable, "cannot be opened: it is " + what);
            case store_detail::HeadResult::Unreadable: break;  // SQLite's own open says why
            case store_detail::HeadResult::Read:
                if (head.compare(0, sizeof kHeader, kHeader, sizeof kHeader) != 0)
                    return fail(StoreOpenProblem::Corrupt,
                                "is corrupt or not a database: it does not begin with the SQLite file header");
                // Bytes 18 and 19 are the file format versions, 2 in WAL mode.
                walMode = head.size() >= 20 && (head[18] == 2 || head[19] == 2);
                break;
        }
    }

    if (auto stray = StrayCompanions(path, dbFile)) return fail(StoreOpenProblem::StrayCompanions, *stray);

    // A read-only connection to a WAL-mode file makes a -wal and -shm and
    // cannot remove them. When the log holds no frame (no program has the file
    // open with writes pending) the file alone is the whole database, and
    // SQLite reads it as immutable, making nothing; otherwise it reads the log
    // too, so a running game's latest writes are seen.
    constexpr uint64_t kWalHeaderBytes = 32;
    const store_detail::PathState log = store_detail::Examine(path + "-wal");
    const bool logHasFrames = log.kind == store_detail::PathKind::Regular && log.size > kWalHeaderBytes;
    std::string name = path;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (options.readOnly) {
        flags = SQLITE_OPEN_READONLY;
        if (walMode && !logHasFrames) {
            name = FileUri(path, "immutable=1");
            flags |= SQLITE_OPEN_URI;
        }
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        if (raw && sqlite3_system_errno(raw) != 0)
            why += std::string(" (") + std::strerror(sqlite3_system_errno(raw)) + ")";
        return fail(StoreOpenProblem::Unusable, "cannot be opened: " + why);
    }
    sqlite3* const connection = db.get();  // owned by db, later by the store
    sqlite3_extended_result_codes(connection, 1);
    sqlite3_busy_timeout(connection, options.busyTimeoutMs);
    // Until the open succeeds, closing must neither fold a -wal found beside
    // the file into it nor remove that -wal: a file refused for any reason is
    // left as it was found, and one moved aside keeps its own log.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto corrupt = [&](const std::string& why) {
        return fail(StoreOpenProblem::Corrupt, "is corrupt or not a database: " + why);
    };
    auto failed = [&](int code, const std::string& during) {
        const std::string message = sqlite3_errmsg(connection);
        if (IsCorruption(code)) return corrupt(message);
        return fail(StoreOpenProblem::Unusable, "cannot be used (" + during + "): " + message);
    };

    // Reads first, so a file that is damaged or not ours is left as it was.
    // The full check, not quick_check: a key missing from the table's index
    // reads as fine and fails the first write into its page. A store holds a
    // few hundred rows at most, so the check costs well under a millisecond.
    std::string check;
    if ((rc = Query(connection, "PRAGMA integrity_check", &check)) != SQLITE_OK) return failed(rc, "integrity check");
    if (check != "ok") return corrupt("the integrity check says " + check);
    // Somebody else's database is not corrupt: it is refused and left as it
    // is, never given a prefs table or switched to WAL.
    Layout layout = Layout::Empty;
    std::string foreignWhy;
    if ((rc = ReadLayout(connection, &layout, &foreignWhy)) != SQLITE_OK) return failed(rc, "reading its tables");
    if (layout == Layout::Foreign)
        return fail(StoreOpenProblem::Foreign, "is a SQLite database but not a Korveld store: " + foreignWhy);
    if (layout == Layout::Empty && !create)
        return fail(StoreOpenProblem::Unusable, "holds no prefs table: it is an empty database");
    if (layout == Layout::Empty && (rc = Query(connection, kCreateTable)) != SQLITE_OK)
        return failed(rc, "creating the prefs table");

    // The entry limit stays below what this SQLite takes in a row, so the
    // store refuses an entry before SQLite would.
    const int sqliteLimit = sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, -1);
    const size_t sqliteEntryLimit =
        sqliteLimit > kRowOverheadBytes ? static_cast<size_t>(sqliteLimit - kRowOverheadBytes) : 0;
    const size_t maxEntryBytes = std::min(options.maxEntryBytes, sqliteEntryLimit);
    auto store = std::make_unique<SqliteStore>(path, std::move(db), maxEntryBytes);
    std::string error;
    if ((rc = store->Load(&error)) != SQLITE_OK) {
        if (IsCorruption(rc)) return corrupt(error);
        return fail(StoreOpenProblem::Unusable, "cannot be read: " + error);
    }
    if (!store->Prepare(&error)) return fail(StoreOpenProblem::Unusable, "cannot be written: " + error);

    if (!options.readOnly) {
        // Everything that may refuse the file comes before the switch to WAL,
        // which changes the file.
        // SQLite falls back to reading a file it may not write (its modes, a
        // format newer than it writes) without saying so at open.
        if (sqlite3_db_readonly(connection, "main") == 1)
            return fail(StoreOpenProblem::Unusable, "cannot be written: SQLite can only read it (" +
                                                        std::string(sqlite3_errstr(SQLITE_READONLY)) + ")");
        if ((rc = ProbeWritesOnACopy(connection, &error)) != SQLITE_OK) {
            if (IsCorruption(rc)) return corrupt(error);
            return fail(StoreOpenProblem::Unusable, "cannot be written: " + error);
        }
        std::string mode;
        if ((rc = Query(connection, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed(rc, "WAL mode");
        if (mode != "wal") {
            Log::Warning("store file " + path + ": SQLite would not switch to WAL mode (it stays in " + mode +
                         " mode); writes are still committed one by one");
        }
        // synchronous is not kept in the file: every connection sets it again.
        if ((rc = Query(connection, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, "synchronous mode");

        // SQLite has the file now (it may have just made it): record that the
        // -wal and -shm beside it are its own before any value is written. A
        // kill before this line leaves at most a new file's empty table in a
        // log that the next open may set aside.
        const store_detail::PathState opened = store_detail::Examine(path);
        if (!store_detail::WriteOwnerRecord(path, opened.identity, opened.permissions, &error)) {
            // A record naming another file would have this session's log set aside at the next open.
            fs::remove(path + store_detail::kOwnerSuffix, ec);
            if (store_detail::Examine(path + store_detail::kOwnerSuffix).kind != store_detail::PathKind::Missing)
                return fail(StoreOpenProblem::Unusable, "cannot be used: " + error + ", and the old record stays");
            Log::Warning("store file " + path + ": " + error +
                         "; without it, a log left by a replaced file is not told from this file's own");
        }
        store->RememberOwnLog(opened, store_detail::Examine(path + "-wal"), store_detail::Examine(path + "-shm"));
    }
    // An open store closes as SQLite does by default: its log folded into the file.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    SqliteOpenResult result;
    result.store = std::move(store);
    return result;
}

}  // namespace

SqliteOpenResult TryOpenSqliteStore(const std::string& path, const SqliteOpenOptions& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string companions[] = {path + "-wal", path + "-shm"};
    bool existed[2];
    for (int i = 0; i < 2; ++i) existed[i] = fs::exists(companions[i], ec);
    SqliteOpenResult result = OpenAndLoad(path, options);
    // A file that failed is left as it was found: SQLite makes a -wal and -shm
    // when it reads a file in WAL mode, and keeps them when told not to checkpoint.
    if (!result.store)
        for (int i = 0; i < 2; ++i)
            if (!existed[i]) fs::remove(companions[i], ec);
    return result;
}

}  // namespace korveld

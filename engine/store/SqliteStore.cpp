#include "engine/store/SqliteStore.h"

#include "engine/base/Log.h"
#include "engine/store/TableStore.h"
#include "engine/store/ValueText.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace korveld {
namespace {

using store_detail::Value;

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

class SqliteStore final : public store_detail::TableStore {
public:
    SqliteStore(std::string path, DbPtr db) : path_(std::move(path)), db_(std::move(db)) {}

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
                Log::Warning("store file " + path_ + ": key '" + key + "' (kind " + kindName +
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
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, KindName(store_detail::KindOf(value)), -1, SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&value))
            sqlite3_bind_int(s, 3, *i);
        else if (const auto* f = std::get_if<float>(&value))
            sqlite3_bind_double(s, 3, static_cast<double>(*f));
        else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        return Run(s, "writing", &key);
    }

    bool CommitDelete(const std::string& key) override {
        if (!FileStillInPlace("deleting", &key)) return false;
        sqlite3_bind_text(deleteOne_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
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
        return key ? std::string(action) + " key '" + *key + "'" : std::string(action);
    }

    // In WAL mode SQLite goes on writing into a file that was deleted or
    // replaced under it, so those writes would vanish without an error.
    bool FileStillInPlace(const char* action, const std::string* key) {
        int moved = 0;
        if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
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
};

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

// An empty file is a valid empty database; anything else starts with this header.
bool StartsLikeSqlite(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return true;
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL
    char head[sizeof kHeader] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    // Unreadable files get SQLite's own message when it opens them.
    if (!in && in.gcount() == 0) return true;
    return in.gcount() == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0;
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
    if (options.create) {
        const fs::path folder = file.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec)
                return fail(StoreOpenProblem::Unusable,
                            "cannot be created: its folder " + folder.string() + " cannot be made: " + ec.message());
        }
    } else if (!fs::exists(file, ec)) {
        return fail(StoreOpenProblem::Missing, "does not exist");
    }
    if (fs::is_directory(file, ec)) return fail(StoreOpenProblem::Unusable, "cannot be opened: it is a folder");
    // Checked before SQLite sees the file: on closing it would remove a -wal
    // and -shm that sit beside a file it cannot read, and they must be kept.
    if (!StartsLikeSqlite(path)) {
        return fail(StoreOpenProblem::Corrupt,
                    "is corrupt or not a database: it does not begin with the SQLite file header");
    }

    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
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

    auto corrupt = [&](const std::string& why) {
        // The file is about to be moved aside: closing must not fold its -wal into it or remove it.
        sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return fail(StoreOpenProblem::Corrupt, "is corrupt or not a database: " + why);
    };
    auto failed = [&](int code, const std::string& during) {
        const std::string message = sqlite3_errmsg(connection);
        if (IsCorruption(code)) return corrupt(message);
        return fail(StoreOpenProblem::Unusable, "cannot be used (" + during + "): " + message);
    };

    // Reads first, so a file that is damaged or not ours is left as it was.
    std::string check;
    if ((rc = Query(connection, "PRAGMA quick_check", &check)) != SQLITE_OK) return failed(rc, "integrity check");
    if (check != "ok") return corrupt("the integrity check says " + check);
    {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(connection, kSelectAll, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        const std::string message = sqlite3_errmsg(connection);
        const bool noTable = message.rfind("no such table", 0) == 0;
        if (rc != SQLITE_OK && IsCorruption(rc)) return corrupt(message);
        if (rc != SQLITE_OK && !(noTable && options.create))
            return fail(StoreOpenProblem::Unusable, "has no prefs table of the expected layout: " + message);
    }

    std::string mode;
    if ((rc = Query(connection, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed(rc, "WAL mode");
    if (mode != "wal") {
        Log::Warning("store file " + path + ": SQLite would not switch to WAL mode (it stays in " + mode +
                     " mode); writes are still committed one by one");
    }
    // synchronous is not kept in the file: every connection sets it again.
    if ((rc = Query(connection, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, "synchronous mode");
    if (options.create && (rc = Query(connection, kCreateTable)) != SQLITE_OK)
        return failed(rc, "creating the prefs table");

    auto store = std::make_unique<SqliteStore>(path, std::move(db));
    std::string error;
    if ((rc = store->Load(&error)) != SQLITE_OK) {
        if (IsCorruption(rc)) return corrupt(error);
        return fail(StoreOpenProblem::Unusable, "cannot be read: " + error);
    }
    if (!store->Prepare(&error)) return fail(StoreOpenProblem::Unusable, "cannot be written: " + error);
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

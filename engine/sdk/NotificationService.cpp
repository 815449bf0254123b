/*
 * Keeps channels and pending notifications in memory and mirrors changes of the pending list to a
 * SQLite table while a file is open. UseFile opens the file and fills the list from it; Schedule,
 * SetReschedule, CancelAll and Pending then change the list first and pass the same change to
 * Write. The app's queries are answered from memory, and the table is read back only by UseFile
 * and ReadFile. Channels are not stored, so each run has to register them before Schedule accepts
 * anything.
 */
#include "engine/sdk/NotificationService.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceClock.h"
#include "engine/sdk/ServiceEventLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace korveld {
namespace {

// Write inserts by position, so this column order, its nine placeholders and its bind numbers must
// change together. IF NOT EXISTS leaves a table from an earlier run as it is, so a column added
// here would not appear in existing files.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY, channel TEXT NOT NULL, title TEXT NOT NULL, "
    "body TEXT NOT NULL, due_unix INTEGER NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, "
    "badge INTEGER, reschedule INTEGER NOT NULL)";

struct NotificationsState : Service {
    // Null means memory only: the list works the same and Write returns early.
    sqlite3* db = nullptr;
    std::string path;
    std::vector<NotificationChannel> channels;
    // Kept sorted by due time: ReadRows delivers it that way, Schedule sorts again after adding,
    // and removals do not disturb the order.
    std::vector<ScheduledNotification> pending;
    ~NotificationsState() override { sqlite3_close(db); }
};
NotificationsState& TheNotifications() { return WorldService<NotificationsState>(); }

std::string Column(sqlite3_stmt* s, int i) {
    // The text is fetched before its byte count, so the count belongs to the converted text. A
    // NULL column becomes an empty string.
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, i)) : std::string();
}

std::vector<ScheduledNotification> ReadRows(sqlite3* db, std::string& error) {
    std::vector<ScheduledNotification> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT id, channel, title, body, due_unix, small_icon, large_icon, badge, reschedule "
                           "FROM notifications ORDER BY due_unix, id",
                           -1, &s, nullptr) != SQLITE_OK) {
        // A file without the table ends up here; s is still null then, so there is nothing to
        // finalize.
        error = sqlite3_errmsg(db);
        return out;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        ScheduledNotification n;
        n.id = sqlite3_column_int(s, 0);
        n.channel = Column(s, 1);
        n.title = Column(s, 2);
        n.body = Column(s, 3);
        n.dueUnixSeconds = sqlite3_column_int64(s, 4);
        n.smallIcon = Column(s, 5);
        n.largeIcon = Column(s, 6);
        // Reading a NULL as an integer gives 0, so the type test is what keeps "no badge" apart
        // from a badge of 0.
        if (sqlite3_column_type(s, 7) != SQLITE_NULL) n.badge = sqlite3_column_int(s, 7);
        n.reschedule = sqlite3_column_int(s, 8) != 0;
        out.push_back(std::move(n));
    }
    sqlite3_finalize(s);
    return out;
}

void Text(sqlite3_stmt* s, int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the bind.
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Every change reaches the file before the call returns; a refusal is logged.
void Write(const ScheduledNotification* n, const char* removeSql = nullptr, int64_t value = 0) {
    NotificationsState& s = TheNotifications();
    if (!s.db) return;
    sqlite3_stmt* st = nullptr;
    // With n the whole row is written, and the primary key on id makes the insert replace an
    // earlier row. Without n, removeSql is run, so a caller must give one of the two.
    const char* sql = n ? "INSERT OR REPLACE INTO notifications VALUES(?,?,?,?,?,?,?,?,?)" : removeSql;
    bool ok = sqlite3_prepare_v2(s.db, sql, -1, &st, nullptr) == SQLITE_OK;
    if (ok && n) {
        sqlite3_bind_int(st, 1, n->id);
        Text(st, 2, n->channel);
        Text(st, 3, n->title);
        Text(st, 4, n->body);
        sqlite3_bind_int64(st, 5, n->dueUnixSeconds);
        Text(st, 6, n->smallIcon);
        Text(st, 7, n->largeIcon);
        if (n->badge)
            sqlite3_bind_int(st, 8, *n->badge);
        else
            sqlite3_bind_null(st, 8);
        sqlite3_bind_int(st, 9, n->reschedule ? 1 : 0);
    } else if (ok && sqlite3_bind_parameter_count(st) > 0) {
        // DropShown's delete has a placeholder for the current time; CancelAll's has none, and
        // value is then ignored.
        sqlite3_bind_int64(st, 1, value);
    }
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    // The message is read before the finalize call, which accepts the null statement left by a
    // failed prepare.
    if (!ok) Log::Error("notifications " + s.path + ": cannot write: " + sqlite3_errmsg(s.db));
    sqlite3_finalize(st);
}

// Removes what is due at or before now, using the same comparison in memory and in the table: at
// now = 100 a notification due at 100 goes and one due at 101 stays. The file is touched only when
// the list shrank, so repeated calls to Pending cost no writes.
void DropShown() {
    NotificationsState& s = TheNotifications();
    const int64_t now = DeviceClock::NowUnixSeconds();
    const size_t before = s.pending.size();
    std::erase_if(s.pending, [&](const ScheduledNotification& n) { return n.dueUnixSeconds <= now; });
    if (s.pending.size() != before) Write(nullptr, "DELETE FROM notifications WHERE due_unix <= ?", now);
}

sqlite3* OpenFile(const std::string& path, bool readOnly, std::string& error) {
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK ||
        (!readOnly && (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
                       sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
                       sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK))) {
        error = "notifications " + path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        // SQLite can hand back a handle even when opening fails, so it is closed here, after its
        // message has been copied into error.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

bool NotificationService::UseFile(const std::string& path, std::string& error) {
    NotificationsState& s = TheNotifications();
    // The previous file is let go and the list emptied before anything can fail, so entries of one
    // file never mix with those of the next.
    sqlite3_close(s.db);
    s.db = nullptr;
    s.path = path;
    s.pending.clear();
    if (path.empty()) return true;
    std::error_code ec;
    // A failure to create the folder is not reported here; opening the file below then fails and
    // gives the message.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    s.db = OpenFile(path, false, error);
    if (!s.db) return false;
    s.pending = ReadRows(s.db, error);
    if (!error.empty()) error = "notifications " + path + ": " + error;
    // The result rests on error being empty, so the caller must pass it in empty.
    return error.empty();
}

void NotificationService::RegisterChannels(const std::vector<NotificationChannel>& channels) {
    NotificationsState& s = TheNotifications();
    for (const NotificationChannel& c : channels) {
        // Removing the old entry first keeps ids unique; a channel registered again takes its new
        // place at the end of the list.
        std::erase_if(s.channels, [&](const NotificationChannel& old) { return old.id == c.id; });
        s.channels.push_back(c);
        RecordServiceEvent("Notifications", "register_channel", {{"id", c.id}, {"name", c.name}});
    }
}

std::vector<NotificationChannel> NotificationService::Channels() { return TheNotifications().channels; }
std::string NotificationService::DefaultChannel() { return TheNotifications().channels.empty() ? "" : TheNotifications().channels.front().id; }

bool NotificationService::Schedule(const ScheduledNotification& n) {
    NotificationsState& s = TheNotifications();
    if (std::none_of(s.channels.begin(), s.channels.end(), [&](const auto& c) { return c.id == n.channel; })) {
        Log::Error("notifications: no channel \"" + n.channel + "\" is registered; notification " +
                   std::to_string(n.id) + " not scheduled");
        return false;
    }
    std::erase_if(s.pending, [&](const ScheduledNotification& old) { return old.id == n.id; });
    s.pending.push_back(n);
    // The sort is stable, so equal due times keep their scheduling order: id 7 and then id 3, both
    // due at 500, list as 7, 3. After a reload ReadRows breaks the tie by id and gives 3, 7.
    std::stable_sort(s.pending.begin(), s.pending.end(),
                     [](const auto& a, const auto& b) { return a.dueUnixSeconds < b.dueUnixSeconds; });
    Write(&n);
    RecordServiceEvent("Notifications", "schedule",
                       {{"id", n.id}, {"channel", n.channel}, {"dueUnix", n.dueUnixSeconds}});
    return true;
}

// An id that is not in the list changes nothing and writes nothing.
void NotificationService::SetReschedule(int id, bool reschedule) {
    for (ScheduledNotification& n : TheNotifications().pending)
        if (n.id == id) {
            n.reschedule = reschedule;
            Write(&n);
        }
}

void NotificationService::CancelAll() {
    TheNotifications().pending.clear();
    Write(nullptr, "DELETE FROM notifications");
    RecordServiceEvent("Notifications", "cancel_all");
}

std::vector<ScheduledNotification> NotificationService::Pending() {
    DropShown();
    return TheNotifications().pending;
}

std::vector<ScheduledNotification> NotificationService::ReadFile(const std::string& path, int64_t now,
                                                                 std::string& error) {
    std::error_code ec;
    // A file that does not exist yet counts as nothing pending, and error stays untouched.
    if (!std::filesystem::exists(path, ec)) return {};
    sqlite3* db = OpenFile(path, true, error);
    if (!db) return {};
    std::vector<ScheduledNotification> rows = ReadRows(db, error);
    sqlite3_close(db);
    if (!error.empty()) error = "notifications " + path + ": " + error;
    // Shown entries are filtered from the result only, against the caller's now instead of the
    // device clock; the rows stay in the file.
    std::erase_if(rows, [&](const ScheduledNotification& n) { return n.dueUnixSeconds <= now; });
    return rows;
}

}  // namespace korveld

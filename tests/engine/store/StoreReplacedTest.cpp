// A store file replaced under the game (a player restoring a backup, a sync
// tool putting its copy in place) keeps the contents it was replaced with: the
// old session's -wal and -shm never reach it, whether that session closed or
// was killed, and they are kept aside rather than deleted. A log that does
// belong to the file is replayed as SQLite always did.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace korveld {
namespace {

namespace fs = std::filesystem;

// A closed store holding Coins 99999, as a backup is.
void MakeBackup(const std::string& path) { TryOpenSqliteStore(path).store->SetInt("Coins", 99999); }

// Runs steps on the store at path in a child that dies with the store still
// open, as a killed game does: no checkpoint, the -wal and -shm left behind.
void KilledSession(const std::string& path, const std::function<void(KeyValueStore&)>& steps) {
    ASSERT_EQ(test::RunInChild([&]() -> int {
                  auto store = TryOpenSqliteStore(path).store;
                  if (!store) return 3;
                  steps(*store);
                  _exit(0);
              }),
              0);
    ASSERT_TRUE(fs::exists(path + "-wal"));
}

// The files a store's companions were moved aside to, by suffix.
std::vector<std::string> StrayFiles(const test::TempDir& dir) {
    std::vector<std::string> out;
    for (const std::string& name : dir.Entries())
        if (name.rfind("prefs.db.stray-", 0) == 0) out.push_back(name);
    return out;
}

TEST(StoreReplaced, TheReplacingFileKeepsItsContentsAndTheOldLogIsKeptAside) {
    struct Case {
        const char* what;
        // Runs the old session; the backup at `backup` holds Coins 99999.
        std::function<void(const std::string& path, const std::string& backup)> session;
        int32_t coins;  // what the store holds afterwards; -1 for a fresh store
    };
    const Case cases[] = {
        {"replaced while open, then closed",
         [](const std::string& path, const std::string& backup) {
             auto store = TryOpenSqliteStore(path).store;
             store->SetInt("Coins", 5);
             fs::rename(backup, path);
             store->SetInt("Coins", 6);  // refused: the file was replaced
         },
         99999},
        {"replaced while open, then killed",
         [](const std::string& path, const std::string& backup) {
             KilledSession(path, [&](KeyValueStore& store) {
                 store.SetInt("Coins", 5);
                 fs::rename(backup, path);
                 store.SetInt("Coins", 6);
             });
         },
         99999},
        {"killed, then replaced",
         [](const std::string& path, const std::string& backup) {
             KilledSession(path, [](KeyValueStore& store) { store.SetInt("Coins", 5); });
             fs::rename(backup, path);
         },
         99999},
        // SQLite itself would delete a -wal beside a missing or empty file.
        {"killed, then the file removed",
         [](const std::string& path, const std::string&) {
             KilledSession(path, [](KeyValueStore& store) { store.SetInt("Coins", 5); });
             fs::remove(path);
         },
         -1},
        {"killed, then the file emptied",
         [](const std::string& path, const std::string&) {
             KilledSession(path, [](KeyValueStore& store) { store.SetInt("Coins", 5); });
             test::WriteBytes(path, "");
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.File("prefs.db");
        const std::string backup = dir.File("backup.db");
        MakeBackup(backup);
        TryOpenSqliteStore(path).store->SetInt("Coins", 1);

        LogCapture log;
        c.session(path, backup);
        if (!fs::exists(path + "-wal") && c.coins > 0) {
            // The old session closed and set its log aside: SQLite's own tools see the file as it is.
            EXPECT_EQ(test::RawQuery(path, "SELECT value FROM prefs WHERE key = 'Coins'"),
                      std::vector<std::string>{std::to_string(c.coins)});
        }
        if (fs::exists(path + "-wal")) {
            // The tools' open reports the stray log and changes nothing.
            const std::vector<std::string> before = dir.Entries();
            SqliteOpenResult tried = TryOpenSqliteStore(path);
            EXPECT_EQ(tried.problem, StoreOpenProblem::StrayCompanions) << tried.message;
            EXPECT_NE(tried.message.find(path + "-wal"), std::string::npos) << tried.message;
            EXPECT_EQ(dir.Entries(), before);
        }

        auto store = OpenSqliteStore(path);
        EXPECT_EQ(store->GetInt("Coins", -1), c.coins);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        for (const LogLine& l : log.Lines()) {
            if (l.level != LogLevel::Error) continue;
            EXPECT_NE(l.text.find("removed or replaced"), std::string::npos) << l.text;
        }

        // The old log is kept, named after the file with its suffix, and the warning says where.
        const std::vector<std::string> stray = StrayFiles(dir);
        if (stray.size() != 2u) {
            ADD_FAILURE() << "no -wal and -shm moved aside: " << ::testing::PrintToString(dir.Entries());
            continue;
        }
        EXPECT_TRUE(std::regex_match(stray[1], std::regex(R"(prefs\.db\.stray-\d{8}-\d{6}-wal)"))) << stray[1];
        EXPECT_EQ(stray[0], stray[1].substr(0, stray[1].size() - 4) + "-shm");
        EXPECT_GT(fs::file_size(dir.File(stray[1])), 32u) << "the log's frames are kept";
        for (const LogLine& l : log.Lines()) {
            if (l.level != LogLevel::Warning) continue;
            EXPECT_NE(l.text.find(path), std::string::npos) << l.text;
            EXPECT_NE(l.text.find(dir.File(stray[1])), std::string::npos) << l.text;
        }

        // From here on the file is an ordinary store, for the game and for SQLite's own tools.
        store->SetInt("Gems", 3);
        store.reset();
        if (c.coins > 0) {
            EXPECT_EQ(test::RawQuery(path, "SELECT value FROM prefs WHERE key = 'Coins'"),
                      std::vector<std::string>{std::to_string(c.coins)});
        }
        LogCapture reopened;
        auto again = OpenSqliteStore(path);
        EXPECT_EQ(again->GetInt("Coins", -1), c.coins);
        EXPECT_EQ(again->GetInt("Gems"), 3);
        EXPECT_TRUE(reopened.Lines().empty());
        EXPECT_EQ(StrayFiles(dir).size(), 2u);
    }
}

// The record lives as long as the log: a store closed by its last user is its
// file alone, as a player copies it, and one still in use keeps its record.
TEST(StoreReplaced, TheOwnerRecordLastsAsLongAsTheLog) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    auto game = TryOpenSqliteStore(path).store;
    game->SetInt("Coins", 5);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.db", "prefs.db-owner", "prefs.db-shm", "prefs.db-wal"}));
    {
        auto tool = TryOpenSqliteStore(path).store;
        tool->SetInt("Coins", 6);
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.db", "prefs.db-owner", "prefs.db-shm", "prefs.db-wal"}));
    game.reset();
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"prefs.db"});
    EXPECT_EQ(TryOpenSqliteStore(path).store->GetInt("Coins"), 6);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"prefs.db"});
}

// Files from before the owner record was kept: a killed session's log beside
// its own file is replayed, as SQLite always did, and the file keeps opening.
TEST(StoreReplaced, ALogWithoutAnOwnerRecordIsReplayedAsBefore) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    KilledSession(path, [](KeyValueStore& store) { store.SetInt("Coins", 5); });
    ASSERT_TRUE(fs::remove(path + "-owner"));

    LogCapture log;
    EXPECT_EQ(OpenSqliteStore(path)->GetInt("Coins"), 5);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(StrayFiles(dir).empty());
}

}  // namespace
}  // namespace korveld

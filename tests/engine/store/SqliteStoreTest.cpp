// What only the file store does at run time: values survive closing, the file
// has the documented layout, hand-edited rows are read or reported, and a
// write that SQLite refuses is logged and leaves the store as it was.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace korveld {
namespace {

using test::RawQuery;

// Built by appending: g++ 12 gives a false -Wrestrict for "literal" + std::string.
std::string Key(const char* prefix, size_t index) {
    // Key("I", 3) gives "I3"; the prefix keeps ints, floats and strings apart in one store.
    std::string key = prefix;
    key += std::to_string(index);
    return key;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyValueStore> Open(const SqliteOpenOptions& options = {}) {
        SqliteOpenResult opened = TryOpenSqliteStore(path, options);
        // An EXPECT, because gtest's ASSERT can't be used in a function that returns a value.
        // After a failed open the caller gets an empty pointer.
        EXPECT_TRUE(opened.store) << opened.message;
        return std::move(opened.store);
    }

    test::TempDir dir;
    std::string path = dir.File("prefs.db");
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopeningBitForBit) {
    const std::vector<float> floats = test::EdgeFloats();
    {
        // The block ends the first store's life, so the values below can only come from the file.
        auto store = Open();
        for (size_t i = 0; i < test::EdgeInts().size(); ++i) store->SetInt(Key("I", i), test::EdgeInts()[i]);
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat(Key("F", i), floats[i]);
        for (size_t i = 0; i < test::EdgeStrings().size(); ++i) store->SetString(Key("S", i), test::EdgeStrings()[i]);
        // A deletion and a change of kind must reach the file just like a plain value.
        store->SetInt("Deleted", 1);
        store->DeleteKey("Deleted");
        store->SetInt("Changed", 1);
        store->SetString("Changed", "now text");
    }
    auto store = Open();
    for (size_t i = 0; i < test::EdgeInts().size(); ++i) EXPECT_EQ(store->GetInt(Key("I", i), 42), test::EdgeInts()[i]);
    // Compared by bits, because == takes -0.0 for 0.0 and never finds a NaN equal to itself.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_TRUE(test::SameBits(store->GetFloat(Key("F", i), 42.0f), floats[i])) << floats[i];
    for (size_t i = 0; i < test::EdgeStrings().size(); ++i)
        EXPECT_EQ(store->GetString(Key("S", i), "?"), test::EdgeStrings()[i]);
    EXPECT_FALSE(store->HasKey("Deleted"));
    EXPECT_EQ(store->Find("Changed")->kind, ValueKind::String);
    EXPECT_EQ(store->GetString("Changed"), "now text");

    store->DeleteAll();
    // Closed first, so that the empty list comes from the file and not from this store's table.
    store.reset();
    EXPECT_TRUE(Open()->List().empty());
}

TEST_F(SqliteStoreTest, FileHoldsOneRowPerKeyWithNaturalSqliteTypes) {
    auto store = Open();
    store->SetInt("Coins", 5000);
    store->SetFloat("Volume", 0.25f);
    store->SetString("Name", "Jana");
    // The store is still open while a second connection reads these rows, so each write must have
    // been committed at once. 0.25 is exact in binary, which keeps its text the same after the way
    // through a float.
    EXPECT_EQ(RawQuery(path, "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Coins|int|integer|5000", "Name|string|text|Jana", "Volume|float|real|0.25"}));
    // SQLite keeps the WAL setting in the file itself, so the second connection sees it too.
    EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(RawQuery(path, "SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
              std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)"});
}

TEST_F(SqliteStoreTest, HandEditedRowsAreReadWhenTheyFitAndReportedWhenNot) {
    // The returned store is destroyed at the end of this statement and leaves an empty table for
    // the rows below.
    Open();
    // The value column has no declared type, so SQLite keeps '5000' as text and doesn't turn it
    // into a number. 3000000000 is beyond the 32-bit limit of 2147483647, and the blob's two bytes
    // are the letters "hi".
    RawQuery(path,
             "INSERT INTO prefs VALUES ('TypedAsText', 'int', '5000'), ('WholeFloat', 'float', 2),"
             " ('FloatAsText', 'float', '0.5'), ('NotANumber', 'int', 'abc'),"
             " ('TooBig', 'int', 3000000000), ('Flag', 'bool', 1), ('Blob', 'string', x'6869')");
    // Must be in place before the store opens, because the bad rows are reported while it loads.
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->GetInt("TypedAsText"), 5000);
    EXPECT_EQ(store->GetFloat("WholeFloat"), 2.0f);
    EXPECT_EQ(store->GetFloat("FloatAsText"), 0.5f);
    EXPECT_EQ(store->GetString("Blob"), "hi");
    for (const char* ignored : {"NotANumber", "TooBig", "Flag"}) {
        EXPECT_FALSE(store->HasKey(ignored));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("'") + ignored + "'")) << ignored;
    }
    // One warning for each ignored row; the four rows that could be read are accepted silently.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown kind 'bool'"));
    store.reset();
    // Reported, not removed: the rows wait for someone to fix them by hand.
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM prefs WHERE key IN ('NotANumber', 'TooBig', 'Flag')"),
              std::vector<std::string>{"3"});
}

TEST_F(SqliteStoreTest, AFileRemovedWhileOpenFailsEveryWriteLoudly) {
    auto store = Open();
    store->SetInt("Coins", 10);
    // On Linux a removed file lives on for those who have it open, so SQLite could go on writing
    // to a file that no longer has a name. The store has to notice this itself.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);

    LogCapture log;
    store->SetInt("Coins", 20);
    store->SetString("New", "x");
    store->DeleteKey("Coins");
    // One error for each of the three writes: the store must not go quiet after the first.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "removed or replaced"));
    // The table shows only what was committed.
    EXPECT_EQ(store->GetInt("Coins"), 10);
    EXPECT_FALSE(store->HasKey("New"));
}

TEST_F(SqliteStoreTest, AWriteSqliteRefusesIsLoggedWithItsMessageAndNotApplied) {
    SqliteOpenOptions quick;
    // A short wait for the lock, so the two refused writes below don't hold up the test.
    quick.busyTimeoutMs = 20;
    auto store = Open(quick);
    store->SetInt("Coins", 10);

    // Another process (the prefs tool, say) holding the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, though nothing is written; a plain BEGIN would wait
    // for the first statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        store->SetInt("Coins", 20);
        store->DeleteAll();
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "database is locked"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'Coins'"));
        // Checked after both refusals, so neither the new value nor the DeleteAll may have touched
        // the table in memory.
        EXPECT_EQ(store->GetInt("Coins"), 10);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same store writes again once the lock is released, so a refused write must not leave it
    // unusable. Reopening then shows that the value reached the file.
    store->SetInt("Coins", 30);
    store.reset();
    EXPECT_EQ(Open()->GetInt("Coins"), 30);
}

}  // namespace
}  // namespace korveld

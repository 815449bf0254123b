// What every store promises through KeyValueStore, run on the memory store
// and the SQLite store alike.
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace korveld {
namespace {

using test::SameBits;

// Runs each test body once per maker type, so the in-memory store and the file-backed one must
// pass the same assertions. The fixture asks its maker for a fresh store before every test, which
// is why a test can assume it starts with no keys. Tests then work through the KeyValueStore
// interface, writing, reading back, and checking what was logged. Where a LogCapture is opened
// matters: it comes after the setup writes in several tests, so its counts belong to the step
// being checked.
struct MemoryStoreMaker {
    std::unique_ptr<KeyValueStore> Make(size_t maxEntryBytes = kMaxEntryBytes) {
        return MakeMemoryStore(maxEntryBytes);
    }
};

// Owns the folder its database files live in, so the maker has to outlive the stores it makes. The
// counter gives each call its own file, prefs0.db and then prefs1.db, so a second store in the
// same test never shares data with the first.
struct SqliteStoreMaker {
    test::TempDir dir;
    int made = 0;
    std::unique_ptr<KeyValueStore> Make(size_t maxEntryBytes = kMaxEntryBytes) {
        // TryOpen rather than OpenSqliteStore: a fallback to memory must not pass for the file store.
        SqliteOpenOptions options;
        options.maxEntryBytes = maxEntryBytes;
        SqliteOpenResult opened = TryOpenSqliteStore(dir.File("prefs" + std::to_string(made++) + ".db"), options);
        EXPECT_TRUE(opened.store) << opened.message;
        // The store is a member of the result, not a local variable, so it isn't moved implicitly;
        // a unique_ptr can't be copied, so the move must be spelled out.
        return std::move(opened.store);
    }
};

template <class Maker>
class StoreContract : public ::testing::Test {
protected:
    // Must stay declared before the store. Members are initialised in order, so the maker exists
    // when the store is made, and destroyed in reverse, so the SQLite file is closed before its
    // folder is removed.
    Maker maker;
    std::unique_ptr<KeyValueStore> store = maker.Make();
};

struct StoreNames {
    template <class T>
    static std::string GetName(int) {
        // Anything that isn't MemoryStoreMaker is reported as "Sqlite", so a third maker added to
        // StoreMakers needs its own branch here.
        return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
    }
};

using StoreMakers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
TYPED_TEST_SUITE(StoreContract, StoreMakers, StoreNames);

TYPED_TEST(StoreContract, AbsentKeysGiveTheReadersDefaultQuietly) {
    // The this-> is required: the fixture is a base class that depends on the type parameter, so a
    // bare member name would not be looked up in it.
    KeyValueStore& s = *this->store;
    LogCapture log;
    EXPECT_EQ(s.GetInt("Coins"), 0);
    EXPECT_EQ(s.GetInt("Coins", 250), 250);
    EXPECT_EQ(s.GetFloat("Volume"), 0.0f);
    EXPECT_EQ(s.GetFloat("Volume", 0.75f), 0.75f);
    EXPECT_EQ(s.GetString("Name"), "");
    EXPECT_EQ(s.GetString("Name", "Driver"), "Driver");
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_FALSE(s.Find("Coins").has_value());
    EXPECT_TRUE(s.List().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TYPED_TEST(StoreContract, EveryKindRoundTripsExactly) {
    KeyValueStore& s = *this->store;
    LogCapture log;
    for (int32_t v : test::EdgeInts()) {
        // One key is reused for all values, so each pass also overwrites the previous one. The
        // default passed to the reader, here 123, is not among the edge values, so a lost write
        // can't pass as a successful read; 9.0f and "default" do the same below.
        s.SetInt("I", v);
        EXPECT_EQ(s.GetInt("I", 123), v);
    }
    for (float v : test::EdgeFloats()) {
        s.SetFloat("F", v);
        // Compared by bits because == treats -0 and 0 as equal, which would hide a lost sign.
        EXPECT_TRUE(SameBits(s.GetFloat("F", 9.0f), v)) << v;
    }
    for (const std::string& v : test::EdgeStrings()) {
        s.SetString("S", v);
        EXPECT_EQ(s.GetString("S", "default"), v);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TYPED_TEST(StoreContract, ValuesAreListedInTheirShortestExactText) {
    struct Case {
        std::function<void(KeyValueStore&)> write;
        ValueKind kind;
        std::string text;
    };
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit in
    // an int. For floats the text needs just enough digits to read back as the same float: 0.1f is
    // really about 0.1000000015, yet "0.1" is enough to recover it. The string "12" shows that the
    // kind, not the look of the text, tells a string from a number.
    const Case cases[] = {
        {[](KeyValueStore& s) { s.SetInt("K", -2147483647 - 1); }, ValueKind::Int, "-2147483648"},
        {[](KeyValueStore& s) { s.SetFloat("K", 0.1f); }, ValueKind::Float, "0.1"},
        {[](KeyValueStore& s) { s.SetFloat("K", -0.0f); }, ValueKind::Float, "-0"},
        {[](KeyValueStore& s) { s.SetFloat("K", 1e-45f); }, ValueKind::Float, "1e-45"},
        {[](KeyValueStore& s) { s.SetFloat("K", INFINITY); }, ValueKind::Float, "inf"},
        {[](KeyValueStore& s) { s.SetString("K", "12"); }, ValueKind::String, "12"},
    };
    for (const Case& c : cases) {
        c.write(*this->store);
        std::optional<StoredValue> found = this->store->Find("K");
        // An ASSERT, since the lines below dereference the result.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->kind, c.kind) << c.text;
        EXPECT_EQ(found->text, c.text);
    }
}

TYPED_TEST(StoreContract, ReadingAnotherKindGivesTheDefaultAndWarnsNamingKeyAndKinds) {
    KeyValueStore& s = *this->store;
    s.SetInt("Coins", 5000);
    s.SetFloat("Volume", 0.5f);
    s.SetString("Name", "Jana");
    struct Case {
        const char* key;
        const char* holds;
        const char* readAs;
        std::function<bool(KeyValueStore&)> readGivesDefault;
    };
    // Covers all six pairings of a held kind with a different read kind. Each default differs from
    // the stored value, so getting it back shows that nothing was converted: Volume holds 0.5, and
    // reading it as an int must give 7, not 0.
    const Case cases[] = {
        {"Coins", "int", "float", [](KeyValueStore& st) { return st.GetFloat("Coins", 1.5f) == 1.5f; }},
        {"Coins", "int", "string", [](KeyValueStore& st) { return st.GetString("Coins", "d") == "d"; }},
        {"Volume", "float", "int", [](KeyValueStore& st) { return st.GetInt("Volume", 7) == 7; }},
        {"Volume", "float", "string", [](KeyValueStore& st) { return st.GetString("Volume", "d") == "d"; }},
        {"Name", "string", "int", [](KeyValueStore& st) { return st.GetInt("Name", 7) == 7; }},
        {"Name", "string", "float", [](KeyValueStore& st) { return st.GetFloat("Name", 2.0f) == 2.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " read as " + c.readAs);
        // Opened anew for each case, so the count of one warning belongs to this read alone.
        LogCapture log;
        EXPECT_TRUE(c.readGivesDefault(s));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string line = log.Lines().front().text;
        EXPECT_NE(line.find(std::string("'") + c.key + "'"), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("holds kind ") + c.holds), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("read as kind ") + c.readAs), std::string::npos) << line;
    }
    // A mismatched read changes nothing.
    EXPECT_EQ(s.GetInt("Coins"), 5000);
    EXPECT_EQ(s.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(s.GetString("Name"), "Jana");
}

TYPED_TEST(StoreContract, WritingAnotherKindReplacesTheKind) {
    KeyValueStore& s = *this->store;
    s.SetInt("Level", 3);
    s.SetString("Level", "three");
    EXPECT_EQ(s.GetString("Level"), "three");
    EXPECT_EQ(s.Find("Level")->kind, ValueKind::String);
    // Opened after both writes, so the single warning counted comes from reading the string as an
    // int.
    LogCapture log;
    EXPECT_EQ(s.GetInt("Level", -1), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TYPED_TEST(StoreContract, KeysAreCaseSensitive) {
    KeyValueStore& s = *this->store;
    s.SetInt("Coins", 1);
    s.SetInt("coins", 2);
    s.SetInt("COINS", 3);
    EXPECT_EQ(s.GetInt("Coins"), 1);
    EXPECT_EQ(s.GetInt("coins"), 2);
    EXPECT_EQ(s.GetInt("COINS"), 3);
    // A spelling that was never written must stay absent even though three keys differ from it by
    // case alone.
    EXPECT_FALSE(s.HasKey("cOins"));
    s.DeleteKey("coins");
    EXPECT_TRUE(s.HasKey("Coins"));
    EXPECT_FALSE(s.HasKey("coins"));
    EXPECT_TRUE(s.HasKey("COINS"));
}

TYPED_TEST(StoreContract, HasKeyDeleteKeyAndDeleteAll) {
    KeyValueStore& s = *this->store;
    s.SetInt("Coins", 10);
    s.SetFloat("Volume", 0.5f);
    s.SetString("Name", "Jana");
    EXPECT_TRUE(s.HasKey("Coins") && s.HasKey("Volume") && s.HasKey("Name"));

    LogCapture log;
    s.DeleteKey("Coins");
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_EQ(s.GetInt("Coins", 99), 99);
    s.DeleteKey("NeverWritten");  // not an error: the key is absent either way
    EXPECT_TRUE(log.Lines().empty());

    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Volume"));
    EXPECT_FALSE(s.HasKey("Name"));
    EXPECT_TRUE(s.List().empty());
    // Clearing must leave the store usable, so a write after DeleteAll has to work as on a new
    // store.
    s.SetInt("Coins", 1);
    EXPECT_EQ(s.GetInt("Coins"), 1);
}

TYPED_TEST(StoreContract, ListGivesEveryKeyInBytewiseOrder) {
    KeyValueStore& s = *this->store;
    for (const char* key : {"b", "a2", "B", "a10", "A1", "a"}) s.SetInt(key, 1);
    // Rewriting "a" as a string must update its entry, not add a second one; the list still has
    // six keys, and index 2 shows the new kind and text.
    s.SetString("a", "text");
    std::vector<std::string> keys;
    for (const StoredValue& v : s.List()) keys.push_back(v.key);
    // Uppercase letters have smaller byte values than lowercase ones, so "A1" and "B" come before
    // "a". Digits are compared as characters too, which puts "a10" before "a2".
    EXPECT_EQ(keys, (std::vector<std::string>{"A1", "B", "a", "a10", "a2", "b"}));
    EXPECT_EQ(s.List()[2].kind, ValueKind::String);
    EXPECT_EQ(s.List()[2].text, "text");
}

// The limit is lowered to 64 bytes here; the game's is kMaxEntryBytes, and
// the same check guards it (no size reaches SQLite unchecked or narrowed).
TYPED_TEST(StoreContract, AnEntryOverTheSizeLimitIsRefusedAndTheKeyKeepsItsValue) {
    constexpr size_t kLimit = 64;
    // A second store from the same maker, used instead of the fixture's because the limit is fixed
    // when a store is made.
    auto store = this->maker.Make(kLimit);
    KeyValueStore& s = *store;
    const std::string longKey(65, 'K');
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> write;
        std::string key;
        bool fits;
    };
    // Key and value count together: "Name" is 4 bytes, so 60 more make exactly 64 and 61 make 65.
    // The int cases imply a charge of 8 bytes whatever its digits: 56 + 8 = 64 fits, 57 + 8 = 65
    // does not. The last two use a 65-byte key, which is over the limit before any value is added,
    // so even an empty text is refused.
    const Case cases[] = {
        {"key and text at the limit", [](KeyValueStore& st) { st.SetString("Name", std::string(60, 'v')); }, "Name",
         true},
        {"key and text a byte over", [](KeyValueStore& st) { st.SetString("Name", std::string(61, 'v')); }, "Name",
         false},
        {"an int under a key at the limit", [](KeyValueStore& st) { st.SetInt(std::string(56, 'k'), 1); },
         std::string(56, 'k'), true},
        {"an int under a key a byte over", [](KeyValueStore& st) { st.SetInt(std::string(57, 'k'), 1); },
         std::string(57, 'k'), false},
        {"a float under a key over the limit alone", [&](KeyValueStore& st) { st.SetFloat(longKey, 0.5f); }, longKey,
         false},
        {"an empty text under a key over the limit alone", [&](KeyValueStore& st) { st.SetString(longKey, ""); },
         longKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the same two entries before every case, so a write accepted earlier can't
        // affect the next result.
        s.DeleteAll();
        s.SetString("Name", "Jana");
        s.SetString("Other", "kept");
        LogCapture log;
        c.write(s);
        if (c.fits) {
            EXPECT_TRUE(log.Lines().empty());
            EXPECT_TRUE(s.HasKey(c.key));
            continue;
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // The count above is an EXPECT and lets the test go on, so an empty log is handled here
        // before back() is called.
        const std::string line = log.Lines().empty() ? "" : log.Lines().back().text;
        EXPECT_NE(line.find("at most 64 bytes"), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u) << "a long key is shortened in the message";
        std::vector<std::string> keys;
        for (const StoredValue& v : s.List()) keys.push_back(v.key + "=" + v.text);
        // Comparing the whole list shows both that "Name" kept its old value and that the refused
        // key was not added.
        EXPECT_EQ(keys, (std::vector<std::string>{"Name=Jana", "Other=kept"}));
    }
}

TYPED_TEST(StoreContract, NanIsRefusedWithAnErrorAndTheKeyKeepsItsValue) {
    KeyValueStore& s = *this->store;
    s.SetFloat("Volume", 0.5f);
    LogCapture log;
    s.SetFloat("Volume", std::nanf(""));
    // "Volume" already has a value and "Fresh" does not: a refused write must neither change the
    // one nor create the other. Each refusal logs its own error, hence two.
    s.SetFloat("Fresh", std::nanf(""));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Volume'"));
    EXPECT_EQ(s.GetFloat("Volume"), 0.5f);
    EXPECT_FALSE(s.HasKey("Fresh"));
}

}  // namespace
}  // namespace korveld

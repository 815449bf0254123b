// The table of persistent keys against what the game really stores.
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "tests/game/session/LevelTestSupport.h"

#include <cctype>
#include <set>

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {
// The row a stored key belongs to: its own, or its family's (prefix + digits).
const keys::KeyRow* RowOf(const std::string& key) {
    for (const keys::KeyRow& row : keys::kPlayerDataKeys) {
        // A plain row has to match the whole key, while an indexed row goes on to the prefix test
        // below.
        if (!row.indexed) {
            if (key == row.name) return &row;
            continue;
        }
        // A key no longer than the prefix is refused, so the bare prefix is no member of its
        // family. This also keeps rest from being empty, for which all_of would return true.
        if (key.size() <= row.name.size() || key.compare(0, row.name.size(), row.name) != 0) continue;
        const std::string rest = key.substr(row.name.size());
        // With a prefix "Item", "Item12" belongs to the family and "Item1x" does not. The unsigned
        // char keeps isdigit defined for bytes above 127, which UTF-8 keys can hold.
        if (std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); })) return &row;
    }
    return nullptr;
}
}  // namespace

TEST(PlayerDataKeys, EveryKeyIsListedOnceWithAMeaningAndNoFamilyCoversAnotherKey) {
    std::set<std::string_view> names;
    for (const keys::KeyRow& row : keys::kPlayerDataKeys) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " is listed twice";
        EXPECT_FALSE(row.meaning.empty()) << row.name;
    }
    for (const keys::KeyRow& row : keys::kPlayerDataKeys) {
        if (!row.indexed) {
            // RowOf returns the first row that matches, and a plain name at least matches its own
            // row, so the result is not null here. A different name means that a family standing
            // earlier in the table took the key.
            EXPECT_EQ(RowOf(std::string(row.name))->name, row.name) << "a family covers " << row.name;
        }
    }
}

TEST(PlayerDataKeys, APlayedLevelAndAProfileStoreOnlyListedKeysEachWithItsKind) {
    LevelWorld world;
    keys::Coins.Set(world.store(), 40);
    GameManager* gm = world.StartLevel(keys::kOpenWorldMode, 1);
    ASSERT_TRUE(world.WaitForLayout());
    DatabaseManager& db = DatabaseManager::Get();
    db.SetPlayerName("zoë");
    db.SetCompanyName("ACME");
    db.SetPlayerImage(2);
    db.SetCompanyImage(3);
    db.SetUserInfo();
    db.SetVehicleUnlocked(4);
    gm->ChooseControl(1);
    world.Step(12);  // a distance sample
    gm->MissionComplete();
    world.Step(8);  // the count-ups and the earnings
    gm->Next();

    const std::vector<StoredValue> stored = world.store().List();
    // The lower bound keeps the loop below from passing on a store that the level hardly wrote to.
    EXPECT_GE(stored.size(), 15u);
    for (const StoredValue& value : stored) {
        const keys::KeyRow* row = RowOf(value.key);
        if (!row) {
            // A failure is recorded without ending the test, so one run reports all unlisted keys;
            // the continue keeps the null row from being read below.
            ADD_FAILURE() << "\"" << value.key << "\" is stored but not in kPlayerDataKeys";
            continue;
        }
        EXPECT_EQ(value.kind, row->kind) << value.key << " is stored as " << KindName(value.kind);
    }
}

// The profile panel's save with missing parts, typing names, and the balance
// label following the wallet (and surviving a failure inside its refresh).
#include "tests/game/menus/MenuWorld.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/data/Data_Container.h"
#include "game/menus/CoinsUpdater.h"

#include <stdexcept>

using namespace korveld;
using korveld::testing::MenuWorld;
using korveld::testing::TestWorld;

namespace {

// Walks the profile panel and the balance label through what a player does, then checks both the
// shown text and the stored keys. P builds a path below the panel, Type fills a field through its
// focus, and Tap presses a button and steps a frame. The balance tests write through
// Data_Container and read what the label made of it. The last one puts a wrapping store into the
// world before the wallet and the label exist, so that a read can be made to throw in the middle
// of a refresh.
constexpr const char* kPp = "Canvas/PlayerInfoPanel";
std::string P(const char* child) { return std::string(kPp) + "/" + child; }

// The press has to focus the field at once, as no frame is stepped before the check. The text goes
// in byte by byte, so it must be ASCII: a UTF-8 letter of two bytes would arrive in halves. A
// failed ASSERT leaves only this helper, and the calling test runs on.
void Type(const std::string& field, const std::string& text) {
    ASSERT_TRUE(UIEvents::PressPath(field));
    auto* input = GameObject::Find(field)->GetComponent<InputField>();
    ASSERT_TRUE(input->isFocused());
    for (char c : text) input->AppendText(std::string(1, c));
    input->DeactivateInputField();
}

TEST(Profile, AnIncompleteSaveShowsOnlyTheMissingPartsHintsForTwoSecondsWithoutRestarting) {
    MenuWorld world;
    ASSERT_TRUE(world.Tap("Canvas/PolicyPanel/AcceptButton"));
    Type(P("PlayerInputField"), "ann");
    Type(P("CompanyInputField"), "haul co");
    ASSERT_TRUE(world.Tap(P("SaveButton")));  // no picture or logo chosen yet
    EXPECT_TRUE(MenuWorld::Shown(P("EnterFullInfoMsg")));
    EXPECT_TRUE(MenuWorld::Shown(P("PlayerImageHelp")));
    EXPECT_TRUE(MenuWorld::Shown(P("CompanyImageHelp")));
    EXPECT_FALSE(MenuWorld::Shown(P("PlayerNameHelp")));
    EXPECT_FALSE(MenuWorld::Shown(P("CompanyNameHelp")));
    world.Step(1.5);
    ASSERT_TRUE(world.Tap(P("SaveButton")));  // again: the 2 seconds are not restarted
    // Counted from the first save, 1.5 s, 0.55 s and the two frames stepped by the taps make about
    // 2.08 s, so the hints are gone. From the second save it is only about 0.57 s, so a restarted
    // timer would still be showing them.
    world.Step(0.55);
    EXPECT_FALSE(MenuWorld::Shown(P("EnterFullInfoMsg")));
    EXPECT_FALSE(MenuWorld::Shown(P("PlayerImageHelp")));
    // The refused save must not mark the profile as done, or the panel would not be shown at the
    // next start.
    EXPECT_FALSE(world.store().HasKey(keys::UserInfoSet.name));

    ASSERT_TRUE(world.Tap(P("PlayersPanel/Player2")));
    ASSERT_TRUE(world.Tap(P("CompaniesTab")));
    EXPECT_TRUE(MenuWorld::Shown(P("CompaniesTab/Outline")));
    EXPECT_FALSE(MenuWorld::Shown(P("PlayersPanel")));
    ASSERT_TRUE(world.Tap(P("CompaniesPanel/Company3")));
    ASSERT_TRUE(world.Tap(P("SaveButton")));
    EXPECT_FALSE(MenuWorld::Shown(kPp));
    EXPECT_EQ(world.store().GetInt(keys::UserInfoSet.name, 0), 1);
    EXPECT_EQ(keys::PlayerName.Get(world.store()), "ANN");
    EXPECT_EQ(keys::CompanyName.Get(world.store()), "HAUL CO");
    // The picture is stored under the number in its button's name: Player2 gives 2.
    EXPECT_EQ(keys::PlayerImage.Get(world.store()), 2);
    EXPECT_EQ(MenuWorld::Text("Canvas/MainPanel/ProfileSummary/PlayerNameTextFinal"), "ANN");
}

TEST(Profile, NamesAreUpperCasedAsTypedIncludingLettersBeyondAscii) {
    MenuWorld world;
    ASSERT_TRUE(world.Tap("Canvas/PolicyPanel/AcceptButton"));
    ASSERT_TRUE(UIEvents::PressPath(P("PlayerInputField")));
    auto* input = GameObject::Find(P("PlayerInputField"))->GetComponent<InputField>();
    for (const char* typed : {"z", "o", "\xC3\xAB"}) input->AppendText(typed);  // "zoë", as text input delivers it
    // The name reaches the store while the field is still focused, with no save pressed.
    // Upper-casing has to treat the two bytes C3 AB as one letter to get C3 8B.
    EXPECT_EQ(keys::PlayerName.Get(world.store()), "ZO\xC3\x8B");
    EXPECT_EQ(MenuWorld::Text(P("PlayerInputField/Text")), "zo\xC3\xAB|");  // the field shows what was typed
    // One Backspace has to take both bytes of the last letter; removing a single byte would leave
    // a broken UTF-8 sequence behind "zo".
    input->Backspace();
    EXPECT_EQ(input->text(), "zo");
}

TEST(Profile, ASavedProfileIsNotAskedForAtTheNextStart) {
    // The world starts without the scene because Open runs Start, and the keys of a returning
    // player must be in the store by then.
    MenuWorld world(false);
    world.Returning();
    world.Open();
    EXPECT_FALSE(MenuWorld::Shown(kPp));
}

struct CoinLabel : ::testing::Test {
    MenuWorld world{false};
    Data_Container* wallet = nullptr;
    void SetUp() override {
        world.Returning();
        world.Open();
        wallet = &Data_Container::Get();
    }
};

TEST_F(CoinLabel, FollowsEveryWalletWriteWhileShownAndCatchesUpWhenShownAgain) {
    wallet->SetCoins(1200);
    EXPECT_EQ(MenuWorld::Text("Canvas/CoinsBar"), "1200 COINS");
    // A negative balance is neither refused nor raised to 0, and the label prints its sign.
    wallet->SetCoins(-35);
    EXPECT_EQ(MenuWorld::Text("Canvas/CoinsBar"), "-35 COINS");
    // The pointer is kept because a lookup by path finds shown objects only; once the bar is
    // hidden, its text can be read only through the component.
    GameObject* bar = GameObject::Find("Canvas/CoinsBar");
    bar->SetActive(false);
    wallet->SetCoins(77);
    EXPECT_EQ(bar->GetComponent<Text>()->text, "-35 COINS");  // hidden: not refreshed
    bar->SetActive(true);
    EXPECT_EQ(MenuWorld::Text("Canvas/CoinsBar"), "77 COINS");
}

TEST(CoinLabelAlone, WithoutAWalletTheLabelKeepsItsText) {
    // This world has no menu scene and no Data_Container, so the updater's first frame runs with
    // no balance to show.
    TestWorld bare;
    GameObject* label = GameObject::Create("Label");
    auto* text = label->AddComponent<Text>();
    text->text = "-- COINS";
    label->AddComponent<CoinsUpdater>();
    bare.StepFrames(1);
    EXPECT_EQ(text->text, "-- COINS");
}

// A store that fails when the balance is read, as a broken disk would.
class FailingCoinsStore : public KeyValueStore {
public:
    explicit FailingCoinsStore(std::unique_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}
    // Stays off until the wallet and the label have had their first frame, so that both start on a
    // working store.
    bool failing = false;
    int32_t GetInt(const std::string& key, int32_t d) override {
        // Only reading the balance throws. Other keys and all writes still go to the inner store,
        // which keeps the failure on the reading side of a coin change.
        if (failing && key == keys::Coins.name) throw std::runtime_error("disk I/O error");
        return inner_->GetInt(key, d);
    }
    float GetFloat(const std::string& k, float d) override { return inner_->GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) override { return inner_->GetString(k, d); }
    void SetInt(const std::string& k, int32_t v) override { inner_->SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { inner_->SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v); }
    bool HasKey(const std::string& k) override { return inner_->HasKey(k); }
    void DeleteKey(const std::string& k) override { inner_->DeleteKey(k); }
    void DeleteAll() override { inner_->DeleteAll(); }
    std::optional<StoredValue> Find(const std::string& k) override { return inner_->Find(k); }
    std::vector<StoredValue> List() override { return inner_->List(); }

private:
    std::unique_ptr<KeyValueStore> inner_;
};

TEST(CoinLabelFailure, AFailingRefreshIsLoggedAndTheWriteAndOtherListenersGoOn) {
    TestWorld world;
    auto store = std::make_unique<FailingCoinsStore>(MakeMemoryStore());
    // The world takes over the store in the next statement; this plain pointer stays behind to
    // switch the failure on and is good only while the world holds that store.
    FailingCoinsStore* failing = store.get();
    world.SetStore(std::move(store));
    GameObject::Create("Wallet")->AddComponent<Data_Container>();
    GameObject* label = GameObject::Create("Label");
    label->AddComponent<Text>();
    label->AddComponent<CoinsUpdater>();
    world.StepFrames(1);
    int heard = 0;
    // Connected after the label's first frame, so it stands behind the label's own listener. An
    // exception getting out of that refresh would end the round before this one and leave heard at
    // 0.
    auto after = Data_Container::Get().onCoinsUpdate.Connect([&] { ++heard; });
    LogCapture log;
    failing->failing = true;
    EXPECT_NO_THROW(Data_Container::Get().SetCoins(10));
    EXPECT_EQ(heard, 1);  // the listener after the label still heard the change
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CoinsUpdater refresh: disk I/O error"));
}

}  // namespace

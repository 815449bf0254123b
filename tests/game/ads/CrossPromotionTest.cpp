// Cross promotion: the publisher's documents, a list downloaded from the
// publisher's server, the rotating icon, the large panel and the full-screen
// promotion.
#include "tests/game/ads/AdsFixture.h"

#include "engine/platform/Application.h"
#include "engine/render/TextureAsset.h"
#include "game/ads/ChartboostManager.h"
#include "game/ads/CrossPromotionDocuments.h"
#include "game/ads/CustomCrossPromotionalReferenceContainer.h"
#include "game/ads/CustomNativeAdAutoLoader.h"
#include "game/ads/JsonParsing.h"
#include "tests/support/ScratchAssets.h"
#include "tools/publisher-server/PublisherServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace korveld;
using korveld::testing::AdsFixture;

// Refusal has two levels. A field of the wrong type is left empty and listed in problems while ok
// stays true. A document that is a list, is cut short or is empty makes ok false and fills error.
TEST(CrossPromotionDocuments, KeysTextsAndRefusals) {
    auto links = ParseCredentials(R"({"Gameurl1": "market://a", "Gameurl3": 5, "Other": 1})", "links");
    ASSERT_TRUE(links.ok);
    EXPECT_EQ(links.value.Gameurl1, "market://a");
    EXPECT_EQ(links.value.Gameurl2, "");
    EXPECT_EQ(links.value.Gameurl3, "") << "a number is refused, not converted";
    // The unknown key Other and the absent Gameurl2 cause no complaint, so a document may carry
    // extra keys or leave some out. The one entry is for the wrongly typed Gameurl3.
    ASSERT_EQ(links.problems.size(), 1u);
    EXPECT_NE(links.problems[0].find("\"Gameurl3\""), std::string::npos);
    auto names = ParseNamesAndDescription(R"({"GameName2": "Cranes", "GameDesc2": "Lift"})", "names");
    EXPECT_EQ(names.value.GameName2, "Cranes");
    for (const char* bad : {"[1]", "{\"Gameurl1\": ", ""}) {
        // The second argument is a label that the parser works into its error, so that a reader of
        // the message can tell which document was refused.
        auto promotion = ParseChartBoostCredentials(bad, "promotion");
        EXPECT_FALSE(promotion.ok) << bad;
        EXPECT_NE(promotion.error.find("promotion"), std::string::npos) << promotion.error;
    }
}

namespace {

// Runs a publisher server over the checked-in publisher folder beside the ad layer. Tests enter
// their lists and promotions in container, because the icon under test is given an index and not a
// pointer to a list.
struct CrossPromotion : AdsFixture {
    // The options are built in a lambda called on the spot, because the server takes them at
    // construction and so they must be complete inside the member's initializer.
    PublisherServer server{[] {
        PublisherServerOptions o;
        o.root = std::string(KORVELD_SOURCE_DIR) + "/assets/publisher";
        return o;
    }()};
    CustomCrossPromotionalReferenceContainer* container = nullptr;
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test waits for
        // documents from a server that did not start.
        ASSERT_TRUE(server.Start(error)) << error;
        policy->showAppOpenAdsFlag = false;  // no advert freezes the game's delayed calls here
        container = GameObject::Create("Container")->AddComponent<CustomCrossPromotionalReferenceContainer>();
    }
    // Waits by the wall clock, since the server answers in real time however far the game clock
    // has been stepped. The short sleep leaves it room to work between frames. After three seconds
    // the function returns without failing, so callers must check their condition again
    // afterwards.
    void StepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static Sprite Picture() {
        Texture t;
        t.width = t.height = 2;
        // Two by two pixels of four bytes each make 16 bytes. With all of them at 255 the picture
        // is opaque white.
        t.rgba.assign(16, 255);
        return Sprite::Create(TextureAsset::FromPixels("test", t));
    }
    // The names count from one but the vector from zero: Slots("Game", 5)[2] is the image on the
    // object Game3.
    std::vector<Ref<Image>> Slots(const std::string& prefix, int count) {
        std::vector<Ref<Image>> slots;
        for (int i = 0; i < count; ++i)
            slots.push_back(GameObject::Create(prefix + std::to_string(i + 1))->AddComponent<Image>());
        return slots;
    }
    // Builds promotion list n and enters it in the container at index n. With fetch true the list
    // gets addresses on the server. With fetch false the test fills in links, names and pictures
    // by hand.
    JsonParsing* List(int n, bool fetch) {
        GameObject* o = GameObject::Create("List" + std::to_string(n));
        // The object stays inactive until its addresses and image slots are set, so the component
        // does not start work on half-filled fields.
        o->SetActive(false);
        auto* list = o->AddComponent<JsonParsing>();
        list->Game5UrlWithoutInternet = "market://editor-5";
        if (fetch) {
            const std::string promo = "/promo/";
            list->ServerUrlForLinks = server.Url(promo + "Links" + std::to_string(n) + ".json");
            list->ServerUrlForNameAndDescription = server.Url(promo + "Names" + std::to_string(n) + ".json");
            // File names count the games from one: list 1 asks for Icon1_1.png up to Icon1_4.png.
            for (int g = 1; g <= 4; ++g)
                list->GameImagesURLs.push_back(
                    server.Url(promo + "Icon" + std::to_string(n) + "_" + std::to_string(g) + ".png"));
        }
        list->GameImageArray = Slots("Slot" + std::to_string(n) + "_", 4);
        o->SetActive(true);
        // Grows the array just when n lies past its end, so lists can be added in either order and
        // a lower index does not cut off a higher one. With an empty array, n = 1 gives a size of
        // 2 and leaves index 0 without a list.
        if (static_cast<int>(container->jsonParsersArray.size()) <= n) container->jsonParsersArray.resize(n + 1);
        container->jsonParsersArray[n] = list;
        return list;
    }
};

}  // namespace

TEST_F(CrossPromotion, AListComesFromThePublishersServerWithItsPictures) {
    JsonParsing* list = List(1, true);
    // Names and pictures come from separate requests, so the arrival of one says nothing about the
    // other. The wait therefore asks for both the fourth picture and the fourth name.
    StepUntil([&] { return list->GameImageArray[3]->sprite && !list->gameNames[3].empty(); });
    EXPECT_EQ(list->Game1UrlWithoutInternet, "market://details?id=org.korveld.haulers1");
    EXPECT_EQ(list->Game5UrlWithoutInternet, "market://editor-5") << "game 5 keeps its editor link";
    EXPECT_EQ(list->gameNames[1], "Cranes");
    ASSERT_TRUE(list->GameImageArray[0]->sprite);
    EXPECT_EQ(list->GameImageArray[0]->sprite.size().x, 64);
    EXPECT_EQ(list->GameImageArray[0]->sprite.pixelsPerUnit(), 32);
}

// Games 1 and 3 have pictures, the others none. Game 1 shows until 4 s, game 2 is passed over by
// 4.2 s, game 3 shows until 8.2 s, games 4 and 5 are passed over by 8.6 s, and game 1 returns. The
// checks stand at 0, 4.1, 4.3 and 8.8 s.
TEST_F(CrossPromotion, TheIconShowsTheGamesWithPicturesFourSecondsEach) {
    JsonParsing* list = List(0, false);
    list->Game1UrlWithoutInternet = "market://one";
    list->Game3UrlWithoutInternet = "market://three";
    // Indexes 0 and 2 are games 1 and 3. A slot left without a sprite is what makes the icon pass
    // a game over.
    list->GameImageArray[0]->sprite = Picture();
    list->GameImageArray[2]->sprite = Picture();
    policy->showCustomNativeAdsFlag = true;
    GameObject* icon = GameObject::Create("Icon");
    GameObject* display = GameObject::Create("Display");
    display->transform().SetParent(&icon->transform());
    icon->SetActive(false);
    auto* loader = icon->AddComponent<CustomNativeAdAutoLoader>();
    loader->GameImageArray = Slots("Game", 5);
    loader->IconObject = display;
    icon->SetActive(true);
    EXPECT_EQ(loader->GenaricURL, "market://one");
    world.Step(4.1);
    EXPECT_EQ(loader->GenaricURL, "market://one") << "game 2 has no picture: skipped after 0.2 s";
    world.Step(0.2);
    EXPECT_EQ(loader->GenaricURL, "market://three");
    EXPECT_TRUE(loader->GameImageArray[2]->gameObject().activeSelf());
    EXPECT_FALSE(loader->GameImageArray[0]->gameObject().activeSelf());
    world.Step(4.0 + 0.2 * 2 + 0.1);
    EXPECT_EQ(loader->GenaricURL, "market://one") << "4 and 5 skipped, back to game 1";

    policy->showCustomNativeAdsFlag = false;
    // The flag was changed while the icon was already up. Closing and reopening the icon makes it
    // take the new value into account.
    icon->SetActive(false);
    icon->SetActive(true);
    // activeSelf reads the object's own switch and not its parent's, so this shows that the
    // display itself was hidden while the icon object around it is active.
    EXPECT_FALSE(display->activeSelf()) << "with the remote switch off the icon stays hidden";
}

// One number on the icon chooses two things. With customPrmotionalListNo at 1 the panel takes its
// names from list 1, so the first name is A, and the promotion at index 1 opens while the one at
// index 0 stays closed.
TEST_F(CrossPromotion, TheIconOpensTheLargePanelAndThePromotionOfItsList) {
    List(0, false);
    JsonParsing* list1 = List(1, false);
    list1->gameNames = {"A", "B", "C", "D"};
    GameObject* large = GameObject::Create("MoreGames");
    // The panel starts closed, so finding it active later proves that the click opened it.
    large->SetActive(false);
    auto* panel = large->AddComponent<CustomNativeAdvanceAdAutoLoader>();
    auto* name = GameObject::Create("Name1")->AddComponent<Text>();
    panel->GameNamesArray = {name};
    GameObject* promotionChild = GameObject::Create("ShowNativeChartboost");
    promotionChild->transform().SetParent(&large->transform());
    promotionChild->SetActive(false);
    promotionChild->AddComponent<ShowNativeChartboost>();
    container->customNativeAdvanceAdAutoLoader = panel;
    std::vector<ChartboostManager*> promotions;
    for (int n = 0; n < 2; ++n) {
        GameObject* o = GameObject::Create("Promotion" + std::to_string(n));
        auto* p = o->AddComponent<ChartboostManager>();
        p->ChartboostBg = GameObject::Create("Bg" + std::to_string(n));
        p->ChartboostBg->SetActive(false);
        // Set by hand, because these promotions are given no links from which a picture could
        // arrive.
        p->isImageDownloaded = true;
        container->chartboostManagersArray.push_back(p);
        promotions.push_back(p);
    }
    auto* icon = GameObject::Create("Icon")->AddComponent<CustomNativeAdAutoLoader>();
    // Set after the component was added to an active object, which works because the number is
    // needed at the click and not before.
    icon->customPrmotionalListNo = 1;
    icon->CustomNativeIconClicked();
    EXPECT_TRUE(large->activeSelf());
    EXPECT_EQ(panel->listNoToGo, 1);
    EXPECT_EQ(name->text, "A");
    EXPECT_TRUE(promotions[1]->ChartboostBg->activeSelf());
    EXPECT_FALSE(promotions[0]->ChartboostBg->activeSelf());
}

TEST_F(CrossPromotion, ThePromotionOfTheFirstGameShowsTheSecondOnceItsPictureHasCome) {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("korveld-promo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // The document names the running app itself as the first game. Promoting it would advertise
    // the game already being played, so the promotion must turn to the second link and the second
    // picture.
    std::ofstream(root / "Promotion.json") << R"({"FirstGameBundleID": ")" << Application::identifier()
                                           << R"(", "Gameurl1": "market://first", "Gameurl2": "market://second"})";
    // Overwriting lets the copy succeed even if a folder from an earlier run with the same process
    // id is still there.
    std::filesystem::copy_file(std::string(KORVELD_SOURCE_DIR) + "/assets/publisher/promo/Promotion0_2.png",
                               root / "Second.png", std::filesystem::copy_options::overwrite_existing);
    PublisherServerOptions options;
    options.root = root.string();
    // A second server is needed because the document depends on the running app's identifier and
    // so cannot come from the checked-in folder that the fixture serves.
    PublisherServer own(options);
    std::string error;
    ASSERT_TRUE(own.Start(error)) << error;
    GameObject* o = GameObject::Create("Promotion");
    o->SetActive(false);
    auto* promotion = o->AddComponent<ChartboostManager>();
    promotion->serverlink = own.Url("/Promotion.json");
    promotion->ChartboostImageLink = own.Url("/First.png");  // not served: must not be asked for
    promotion->ChartboostSecondImageLink = own.Url("/Second.png");
    promotion->ChartboostImage = GameObject::Create("Picture")->AddComponent<Image>();
    promotion->ChartboostBg = GameObject::Create("Bg");
    promotion->ChartboostBg->SetActive(false);
    o->SetActive(true);
    StepUntil([&] { return promotion->isImageDownloaded; });
    EXPECT_EQ(promotion->GameURL, "market://second");
    EXPECT_FALSE(promotion->firstChartboostImageFlag);
    // StepUntil may have come back at its deadline, so the flag is asserted before the promotion
    // is used. The check after it shows that the arrival of the picture does not open the
    // promotion by itself.
    ASSERT_TRUE(promotion->isImageDownloaded);
    EXPECT_FALSE(promotion->ChartboostBg->activeSelf());
    promotion->showchartBoost();
    EXPECT_TRUE(promotion->ChartboostBg->activeSelf());
    promotion->CloseChartBoost();
    EXPECT_FALSE(promotion->ChartboostBg->activeSelf());

    // The picture is already loaded at this point, so the promotion staying closed is due to the
    // missing network alone.
    SetOnline(false);
    LogCapture log;
    promotion->showchartBoost();
    EXPECT_FALSE(promotion->ChartboostBg->activeSelf());
    // The server is stopped before the folder it serves from is deleted.
    own.Stop();
    std::filesystem::remove_all(root);
}

TEST(CrossPromotionLinks, TheHoldersLinkRecordsReadFromSceneData) {
    // Declared before the world so that it is destroyed after it: the world reads its assets from
    // this folder.
    korveld::testing::ScratchAssets assets;
    assets.Write("resources/Links.json", R"({ "name": "Links", "components": [
        { "type": "CustomCrossPromotionalReferenceContainer", "uRLContainer": {
            "accountName": "Secondary", "showAdsFlagLinkFileUrl": "http://127.0.0.1:8765/ads/AdSettings.json",
            "dataContainingLinks": [ { "iconsUrls": ["i0", "i1"], "screenshotsUrls": ["s0"],
                "promotionalUrl": "p", "descriptionalUrl": "d", "chartboostLinkFileUrl": "c" } ] } },
        { "type": "URLsListContainer" }, { "type": "UpdateDownloadButtonWRTOS" } ] })");
    korveld::testing::TestWorld world(assets.root());
    GameObject* holder = Resources::Load("Links");
    ASSERT_TRUE(holder);
    const URLContainer& links = holder->GetComponent<CustomCrossPromotionalReferenceContainer>()->uRLContainer;
    // In the data the account is written by name, and the text "Secondary" becomes the enumeration
    // value.
    EXPECT_EQ(links.accountName, AccountName::Secondary);
    EXPECT_EQ(links.showAdsFlagLinkFileUrl, "http://127.0.0.1:8765/ads/AdSettings.json");
    ASSERT_EQ(links.dataContainingLinks.size(), 1u);
    EXPECT_EQ(links.dataContainingLinks[0].iconsUrls, (std::vector<std::string>{"i0", "i1"}));
    EXPECT_EQ(links.dataContainingLinks[0].chartboostLinkFileUrl, "c");
    // An entry that holds nothing but its type still yields a component on the loaded object.
    EXPECT_TRUE(holder->GetComponent<URLsListContainer>());
    EXPECT_TRUE(holder->GetComponent<UpdateDownloadButtonWRTOS>());
}

/*
 * Fetches one cross-promotion list over the network and cycles its pictures on screen. Start
 * launches three sequences; each sends its request, yields frame by frame until the callback sets
 * a shared flag, then writes its part of the list into public fields. The rotation is separate:
 * showIcons enters ChangeGame, which picks a link, shows one picture and schedules the next step,
 * so it works with whatever has arrived by then. ShowGame opens the link the latest step left in
 * GenaricURL. Request handles collect in requests_ so that OnDestroy can abort them.
 */
#include "game/ads/JsonParsing.h"

#include "engine/platform/OpenURL.h"
#include "engine/render/DownloadTexture.h"
#include "game/ads/CrossPromotionDocuments.h"
#include "game/ads/ShowAdsController.h"
#include "game/util/DebugExtensions.h"

#include <memory>

namespace korveld {

KORVELD_COMPONENT(JsonParsing);

namespace {
// Waits for one web request made from a sequence, its result kept in `out`.
struct Fetch {
    // The callback captures a copy of Fetch, so the members are shared pointers: both copies then
    // refer to the same result and flag. With plain members the sequence would wait on a flag that
    // nobody sets.
    std::shared_ptr<WebResult> result = std::make_shared<WebResult>();
    std::shared_ptr<Texture> texture = std::make_shared<Texture>();
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};
}  // namespace

void JsonParsing::Start() {
    DebugExtensions::Log("start from json parsing");
    StartSequence(Links());
    StartSequence(Names());
    StartSequence(Images());
}

void JsonParsing::OnDestroy() {
    // Abort comes before clear, because clearing drops the handles that the abort needs.
    for (WebRequest& r : requests_) r.Abort();
    requests_.clear();
}

Sequence JsonParsing::Links() {
    if (!ShowAdsController::IsInternetAvailable()) {
        co_await NextFrame();
        co_return;
    }
    Fetch fetch;
    requests_.push_back(WebRequest::Get(ServerUrlForLinks, [fetch](WebResult r) {
        *fetch.result = std::move(r);
        *fetch.done = true;
    }));
    while (!*fetch.done) co_await NextFrame();
    // A failed request returns before any field is written, so the links keep their present
    // values.
    if (fetch.result->result != WebResult::Success) {
        DebugExtensions::Log(fetch.result->error);
        co_return;
    }
    auto parsed = ParseCredentials(fetch.result->body, ServerUrlForLinks);
    // Problems are logged whether or not the parse succeeded; a document with problems is still
    // used as long as ok is true.
    for (const std::string& problem : parsed.problems) Log::Error(problem);
    if (!parsed.ok) {
        Log::Error(parsed.error + "; the editor's links stay");
        co_return;
    }
    // The document supplies four links. Game 5 keeps the value it already has.
    Game1UrlWithoutInternet = parsed.value.Gameurl1;
    Game2UrlWithoutInternet = parsed.value.Gameurl2;
    Game3UrlWithoutInternet = parsed.value.Gameurl3;
    Game4UrlWithoutInternet = parsed.value.Gameurl4;
}

Sequence JsonParsing::Names() {
    if (!ShowAdsController::IsInternetAvailable()) {
        co_await NextFrame();
        co_return;
    }
    Fetch fetch;
    requests_.push_back(WebRequest::Get(ServerUrlForNameAndDescription, [fetch](WebResult r) {
        *fetch.result = std::move(r);
        *fetch.done = true;
    }));
    while (!*fetch.done) co_await NextFrame();
    if (fetch.result->result != WebResult::Success) {
        DebugExtensions::Log(fetch.result->error);
        co_return;
    }
    auto parsed = ParseNamesAndDescription(fetch.result->body, ServerUrlForNameAndDescription);
    for (const std::string& problem : parsed.problems) Log::Error(problem);
    if (!parsed.ok) {
        Log::Error(parsed.error + "; no names are shown");
        co_return;
    }
    const NamesAndDescription& n = parsed.value;
    const std::string names[] = {n.GameName1, n.GameName2, n.GameName3, n.GameName4};
    const std::string descriptions[] = {n.GameDesc1, n.GameDesc2, n.GameDesc3, n.GameDesc4};
    // Both lists are editor fields, so a scene may supply fewer than four entries. Growing them
    // first keeps indexes 0 to 3 valid; entries from index 4 on are left alone.
    if (gameNames.size() < 4) gameNames.resize(4);
    if (gameDescriptions.size() < 4) gameDescriptions.resize(4);
    for (int i = 0; i < 4; ++i) {
        gameNames[i] = names[i];
        gameDescriptions[i] = descriptions[i];
    }
}

Sequence JsonParsing::Images() {
    if (!ShowAdsController::IsInternetAvailable()) {
        DebugExtensions::Log("internet is not available for images downloading");
        co_await NextFrame();
        co_return;
    }
    for (size_t i = 0; i < GameImagesURLs.size(); ++i) {
        // A fresh Fetch for each picture: a reused one would still have its flag set from the
        // picture before, and the wait below would end at once.
        Fetch fetch;
        requests_.push_back(DownloadTexture(
            WebClient::Default(), GameImagesURLs[i], kMaxIconBytes,
            [fetch](WebResult r, Texture t) {
                *fetch.result = std::move(r);
                *fetch.texture = std::move(t);
                *fetch.done = true;
            },
            kMaxIconPixels));
        while (!*fetch.done) co_await NextFrame();
        if (fetch.result->result != WebResult::Success) {
            DebugExtensions::Log(fetch.result->error);
            // One failed picture leaves its slot unchanged and the loop goes on with the next URL.
            continue;
        }
        // URL i belongs to slot i. A picture without a slot, or with an empty one, is dropped.
        if (i < GameImageArray.size() && GameImageArray[i]) {
            auto asset = TextureAsset::FromPixels(GameImagesURLs[i], std::move(*fetch.texture));
            GameImageArray[i]->sprite = Sprite::Create(asset, {}, {0.5f, 0.5f}, 32, GameImagesURLs[i]);
        }
    }
}

void JsonParsing::showIcons() {
    // Offline, neither the icon nor the rotation starts.
    if (!ShowAdsController::IsInternetAvailable()) return;
    if (IconObject) IconObject->SetActive(true);
    ChangeGame1();
}

void JsonParsing::HideIcons() {
    if (IconObject) IconObject->SetActive(false);
}

void JsonParsing::ShowGame() {
    DebugExtensions::Log("GenaricURL" + GenaricURL);
    OpenURL(GenaricURL);
}

// Runs the whole picture pass again from the first URL, including pictures that already arrived.
// This is how a failed picture gets another try.
void JsonParsing::DownloadImagesHandler() { StartSequence(Images()); }

// Any number outside 1 to 4 gets game 5's link, so there is no error result for a wrong number.
const std::string& JsonParsing::GameUrl(int n) const {
    switch (n) {
        case 1: return Game1UrlWithoutInternet;
        case 2: return Game2UrlWithoutInternet;
        case 3: return Game3UrlWithoutInternet;
        case 4: return Game4UrlWithoutInternet;
        default: return Game5UrlWithoutInternet;
    }
}

// The rotation as the list shows it: 1 -> 2 -> 3 -> 1, four seconds each;
// 4 leads to 5 and 5 to 1, but nothing leads to 4.
void JsonParsing::ChangeGame(int n) {
    DebugExtensions::Log("ChangeGame" + std::to_string(n));
    GenaricURL = GameUrl(n);
    // Games count from 1 and pictures from 0: game 3 shows the picture at index 2.
    EnableDisableImages(n - 1);
    const int next = n == 3 ? 1 : n == 5 ? 1 : n + 1;
    Invoke([this, next] { ChangeGame(next); }, 4);
}

void JsonParsing::ChangeGame1() { ChangeGame(1); }
void JsonParsing::ChangeGame2() { ChangeGame(2); }
void JsonParsing::ChangeGame3() { ChangeGame(3); }
void JsonParsing::ChangeGame4() { ChangeGame(4); }
void JsonParsing::ChangeGame5() { ChangeGame(5); }

// Turns on the picture at index and turns off the others. An index beyond the list, such as 4 with
// three pictures, turns them all off.
void JsonParsing::EnableDisableImages(int index) {
    for (size_t i = 0; i < GameImageArray.size(); ++i)
        if (GameImageArray[i]) GameImageArray[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

void JsonParsing::Describe(ComponentType<JsonParsing>& t) {
    // GenaricURL is not listed here, as the rotation fills it at run time.
    t.Field("customPrmotionalListNo", &JsonParsing::customPrmotionalListNo)
        .Field("customCrossPromotionalReferenceContainer", &JsonParsing::customCrossPromotionalReferenceContainer)
        .Field("ServerUrlForLinks", &JsonParsing::ServerUrlForLinks)
        .Field("ServerUrlForNameAndDescription", &JsonParsing::ServerUrlForNameAndDescription)
        .Field("Game1UrlWithoutInternet", &JsonParsing::Game1UrlWithoutInternet)
        .Field("Game2UrlWithoutInternet", &JsonParsing::Game2UrlWithoutInternet)
        .Field("Game3UrlWithoutInternet", &JsonParsing::Game3UrlWithoutInternet)
        .Field("Game4UrlWithoutInternet", &JsonParsing::Game4UrlWithoutInternet)
        .Field("Game5UrlWithoutInternet", &JsonParsing::Game5UrlWithoutInternet)
        .Field("GameImagesURLs", &JsonParsing::GameImagesURLs)
        .Field("GameImageArray", &JsonParsing::GameImageArray)
        .Field("IconObject", &JsonParsing::IconObject)
        .Field("gameNames", &JsonParsing::gameNames)
        .Field("gameDescriptions", &JsonParsing::gameDescriptions)
        .Operation("showIcons", &JsonParsing::showIcons)
        .Operation("HideIcons", &JsonParsing::HideIcons)
        .Operation("ShowGame", &JsonParsing::ShowGame)
        .Operation("DownloadImagesHandler", &JsonParsing::DownloadImagesHandler);
}

}  // namespace korveld

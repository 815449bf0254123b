/*
 * Runs the promotion as two coroutines in sequence. Document settles the store link and which
 * picture to use, then starts Picture, which downloads the image, puts it on the Image component
 * and sets isImageDownloaded. The button handlers read that state: showchartBoost opens the panel
 * only once the flag is set, and GoToPlayStore opens the link that Document stored.
 */
#include "game/ads/ChartboostManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/OpenURL.h"
#include "engine/render/DownloadTexture.h"
#include "game/ads/CrossPromotionDocuments.h"
#include "game/ads/ShowAdsController.h"
#include "game/util/DebugExtensions.h"

#include <memory>

namespace korveld {

KORVELD_COMPONENT(ChartboostManager);

void ChartboostManager::Start() { StartSequence(Document()); }

// The requests are kept as members so that one still running can be aborted when the component
// goes away.
void ChartboostManager::OnDestroy() {
    document_.Abort();
    picture_.Abort();
}

Sequence ChartboostManager::Document() {
    if (!ShowAdsController::IsInternetAvailable()) {
        co_await NextFrame();
        co_return;
    }
    // The callback and the coroutine share ownership of the result and the done flag, so neither
    // is left with a dangling reference if the other ends first.
    auto result = std::make_shared<WebResult>();
    auto done = std::make_shared<bool>(false);
    document_ = WebRequest::Get(serverlink, [result, done](WebResult r) {
        *result = std::move(r);
        *done = true;
    });
    while (!*done) co_await NextFrame();
    if (result->result != WebResult::Success) {
        DebugExtensions::Log(result->error);
        co_return;
    }
    auto parsed = ParseChartBoostCredentials(result->body, serverlink);
    // A refused key is only logged. Its field stays empty and the rest of the document is still
    // used.
    for (const std::string& problem : parsed.problems) Log::Error(problem);
    if (!parsed.ok) {
        Log::Error(parsed.error + "; the promotion stays unavailable");
        co_return;
    }
    // This app is the first promoted game: it promotes the second instead.
    const bool first = parsed.value.FirstGameBundleID != Application::identifier();
    // A missing FirstGameBundleID is an empty text, which differs from any non-empty identifier,
    // so the first game is chosen.
    GameURL = first ? parsed.value.Gameurl1 : parsed.value.Gameurl2;
    // Must be set before Picture starts, which picks its link by this flag.
    firstChartboostImageFlag = first;
    StartSequence(Picture());
}

Sequence ChartboostManager::Picture() {
    if (!ShowAdsController::IsInternetAvailable()) {
        DebugExtensions::Log("internet is not available for images downloading");
        co_await NextFrame();
        co_return;
    }
    // Picture can be started by Document and by each showchartBoost call; a second run ends here
    // while a download is pending.
    if (pictureUnderWay_) co_return;
    pictureUnderWay_ = true;
    const std::string url = firstChartboostImageFlag ? ChartboostImageLink : ChartboostSecondImageLink;
    auto result = std::make_shared<WebResult>();
    auto texture = std::make_shared<Texture>();
    auto done = std::make_shared<bool>(false);
    picture_ = DownloadTexture(
        WebClient::Default(), url, kMaxPictureBytes,
        [result, texture, done](WebResult r, Texture t) {
            *result = std::move(r);
            *texture = std::move(t);
            *done = true;
        },
        kMaxPicturePixels);
    while (!*done) co_await NextFrame();
    // Cleared before the result is checked, so that after a failed download the next
    // showchartBoost can try again.
    pictureUnderWay_ = false;
    if (result->result != WebResult::Success) {
        DebugExtensions::Log(result->error);
        co_return;
    }
    if (ChartboostImage)
        ChartboostImage->sprite =
            Sprite::Create(TextureAsset::FromPixels(url, std::move(*texture)), {}, {0.5f, 0.5f}, 100, url);
    isImageDownloaded = true;
}

// Without a picture this call opens nothing. It only starts a fetch, and a later call shows the
// panel. The flag is not reset here, so a closed panel reopens without another download.
void ChartboostManager::showchartBoost() {
    if (!ShowAdsController::IsInternetAvailable()) {
        DebugExtensions::Log("internet is not available");
        return;
    }
    if (isImageDownloaded) {
        if (ChartboostBg) ChartboostBg->SetActive(true);
        return;
    }
    StartSequence(Picture());
}

void ChartboostManager::GoToPlayStore() {
    if (ChartboostBg) ChartboostBg->SetActive(false);
    OpenURL(GameURL);
}

void ChartboostManager::CloseChartBoost() {
    if (ChartboostBg) ChartboostBg->SetActive(false);
}

// GameURL and the two picture flags are not registered, because the coroutines work them out at
// run time.
void ChartboostManager::Describe(ComponentType<ChartboostManager>& t) {
    t.Field("customPrmotionalListNo", &ChartboostManager::customPrmotionalListNo)
        .Field("customCrossPromotionalReferenceContainer", &ChartboostManager::customCrossPromotionalReferenceContainer)
        .Field("serverlink", &ChartboostManager::serverlink)
        .Field("ChartboostImageLink", &ChartboostManager::ChartboostImageLink)
        .Field("ChartboostSecondImageLink", &ChartboostManager::ChartboostSecondImageLink)
        .Field("ChartboostImage", &ChartboostManager::ChartboostImage)
        .Field("ChartboostBg", &ChartboostManager::ChartboostBg)
        .Operation("showchartBoost", &ChartboostManager::showchartBoost)
        .Operation("GoToPlayStore", &ChartboostManager::GoToPlayStore)
        .Operation("CloseChartBoost", &ChartboostManager::CloseChartBoost);
}

}  // namespace korveld

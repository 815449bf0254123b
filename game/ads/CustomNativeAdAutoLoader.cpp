/*
 * Feeds two promotion panels from the JsonParsing entry of a chosen list. The shared base picks
 * the list, copies its store links and pictures into the panel's own fields, and opens links. The
 * small icon rotates through the games one at a time with ChangeGame, while the large panel shows
 * its pictures together with names and descriptions. Pictures may arrive after a panel opens, so
 * copying is repeated by timed calls, which OnDisable cancels.
 */
#include "game/ads/CustomNativeAdAutoLoader.h"

#include "engine/platform/OpenURL.h"
#include "game/ads/CustomCrossPromotionalReferenceContainer.h"
#include "game/ads/JsonParsing.h"
#include "game/ads/ShowAdsController.h"
#include "game/util/DebugExtensions.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(CustomNativeAdAutoLoader);
KORVELD_COMPONENT(CustomNativeAdvanceAdAutoLoader);

// [SECTION] shared by both panels

JsonParsing* CrossPromotionLoader::Source() {
    auto* container = CustomCrossPromotionalReferenceContainer::Instance();
    if (!container || listNoToGo < 0 || listNoToGo >= static_cast<int>(container->jsonParsersArray.size()))
        return nullptr;
    return container->jsonParsersArray[listNoToGo].Get();
}

// Has to run before CopyList, since Source indexes by listNoToGo. A number other than 0 or 1
// leaves the earlier choice in place.
void CrossPromotionLoader::ChooseList() {
    if (customPrmotionalListNo == 0 || customPrmotionalListNo == 1) listNoToGo = customPrmotionalListNo;
}

void CrossPromotionLoader::CopyList() {
    JsonParsing* source = Source();
    // With no source, the links and pictures copied earlier stay as they are.
    if (!source) return;
    Game1UrlWithoutInternet = source->Game1UrlWithoutInternet;
    Game2UrlWithoutInternet = source->Game2UrlWithoutInternet;
    Game3UrlWithoutInternet = source->Game3UrlWithoutInternet;
    Game4UrlWithoutInternet = source->Game4UrlWithoutInternet;
    Game5UrlWithoutInternet = source->Game5UrlWithoutInternet;
    // Copies up to the shorter of the two arrays. A source slot without an Image clears the sprite
    // here, so ChangeGame then treats that game as having no picture.
    for (size_t k = 0; k < source->GameImageArray.size() && k < GameImageArray.size(); ++k)
        if (GameImageArray[k])
            GameImageArray[k]->sprite = source->GameImageArray[k] ? source->GameImageArray[k]->sprite : Sprite();
}

void CrossPromotionLoader::RecheckForData() { CopyList(); }

// Numbers count from 1; anything outside 1 to 4 gives the fifth link.
const std::string& CrossPromotionLoader::GameUrl(int n) const {
    switch (n) {
        case 1: return Game1UrlWithoutInternet;
        case 2: return Game2UrlWithoutInternet;
        case 3: return Game3UrlWithoutInternet;
        case 4: return Game4UrlWithoutInternet;
        default: return Game5UrlWithoutInternet;
    }
}

// Shows game n, from 1 to 5, and schedules the next, wrapping from 5 to 1. A game with a picture
// holds for 4, one without for 0.2: with pictures only for games 1 and 3, a pass takes 4 + 0.2 + 4
// + 0.2 + 0.2 = 8.6.
void CrossPromotionLoader::ChangeGame(int n) {
    const int next = n == 5 ? 1 : n + 1;
    const size_t index = static_cast<size_t>(n - 1);
    const bool hasPicture = index < GameImageArray.size() && GameImageArray[index] && GameImageArray[index]->sprite;
    if (hasPicture) {
        // Link and picture change together. While games are being skipped both stay as they were,
        // so ShowGame opens the game that is on screen.
        GenaricURL = GameUrl(n);
        EnableDisableImages(n - 1);
        Invoke([this, next] { ChangeGame(next); }, 4);
        return;
    }
    // Games without a picture are skipped quickly; the list is copied again
    // on the way, so a picture that arrived late shows on the next pass.
    if (n == 4) RecheckForData();
    Invoke([this, next] { ChangeGame(next); }, 0.2f);
    if (n == 5) RecheckForData();
}

// An index that matches no slot hides every picture.
void CrossPromotionLoader::EnableDisableImages(int index) {
    for (size_t i = 0; i < GameImageArray.size(); ++i)
        if (GameImageArray[i]) GameImageArray[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

void CrossPromotionLoader::ShowGame() {
    DebugExtensions::Log("GenaricURL" + GenaricURL);
    OpenURL(GenaricURL);
}

// Ids count from 0 while GameUrl counts from 1: id 2 opens Game3UrlWithoutInternet. The fifth link
// cannot be reached this way.
void CrossPromotionLoader::ShowGameWithId(int id) {
    if (id < 0 || id > 3) return;
    OpenURL(GameUrl(id + 1));
}

// [SECTION] the small rotating icon

void CustomNativeAdAutoLoader::OnEnable() {
    // The list is copied even when the policy keeps the icon hidden; the flag decides only whether
    // it shows.
    ChooseList();
    CopyList();
    ShowAdsController* policy = ShowAdsController::Instance();
    if (policy && policy->showCustomNativeAdsFlag) showIcons();
}

void CustomNativeAdAutoLoader::OnDisable() {
    // Each ChangeGame call schedules another, so the rotation ends only when the pending call is
    // cancelled.
    CancelInvoke();
    HideIcons();
}

void CustomNativeAdAutoLoader::showIcons() {
    if (!ShowAdsController::IsInternetAvailable()) return;
    for (const Ref<GameObject>& o : {IconObject, crossButton, label})
        if (o) o->SetActive(true);
    ChangeGame1();
}

void CustomNativeAdAutoLoader::HideIcons() {
    for (const Ref<GameObject>& o : {IconObject, crossButton, label})
        if (o) o->SetActive(false);
}

void CustomNativeAdAutoLoader::CheckForAllImagesToDownload() {
    JsonParsing* source = Source();
    // The size test comes first because begin() + 4 is not valid on a shorter vector. A fifth
    // picture is not waited for.
    allImagesDownloaded_ = source && source->GameImageArray.size() >= 4 &&
                           std::all_of(source->GameImageArray.begin(), source->GameImageArray.begin() + 4,
                                       [](const Ref<Image>& i) { return i && i->sprite; });
    RecheckForData();
    showIcons();
    if (!allImagesDownloaded_) Invoke([this] { CheckForAllImagesToDownload(); }, 1);
}

void CustomNativeAdAutoLoader::CustomNativeIconClicked() {
    // Passes on the requested number, not listNoToGo. The receivers apply their own 0 or 1 check
    // and otherwise keep their last list.
    if (auto* container = CustomCrossPromotionalReferenceContainer::Instance())
        container->ShowCustomNativePanel(customPrmotionalListNo);
}

// The copied links and GenaricURL are not registered, as CopyList and ChangeGame fill them while
// the panel runs.
void CustomNativeAdAutoLoader::Describe(ComponentType<CustomNativeAdAutoLoader>& t) {
    t.Field("customPrmotionalListNo", &CustomNativeAdAutoLoader::customPrmotionalListNo)
        .Field("listNoToGo", &CustomNativeAdAutoLoader::listNoToGo)
        .Field("GameImageArray", &CustomNativeAdAutoLoader::GameImageArray)
        .Field("IconObject", &CustomNativeAdAutoLoader::IconObject)
        .Field("crossButton", &CustomNativeAdAutoLoader::crossButton)
        .Field("label", &CustomNativeAdAutoLoader::label)
        .Operation("showIcons", &CustomNativeAdAutoLoader::showIcons)
        .Operation("HideIcons", &CustomNativeAdAutoLoader::HideIcons)
        .Operation("ShowGame", &CustomNativeAdAutoLoader::ShowGame)
        .Operation("ShowGameWithId", &CustomNativeAdAutoLoader::ShowGameWithId)
        .Operation("CustomNativeIconClicked", &CustomNativeAdAutoLoader::CustomNativeIconClicked);
}

// [SECTION] the large panel

void CustomNativeAdvanceAdAutoLoader::CopyList() {
    CrossPromotionLoader::CopyList();
    // Looked up again because the base copy returns nothing, not even when it found no source.
    JsonParsing* source = Source();
    if (!source) return;
    // Only slots present on both sides are written; surplus text slots keep what they held.
    for (size_t k = 0; k < source->gameNames.size() && k < GameNamesArray.size(); ++k)
        if (GameNamesArray[k]) GameNamesArray[k]->text = source->gameNames[k];
    for (size_t k = 0; k < source->gameDescriptions.size() && k < GameDescriptionArray.size(); ++k)
        if (GameDescriptionArray[k]) GameDescriptionArray[k]->text = source->gameDescriptions[k];
}

// Unlike the small icon, this panel does not consult showCustomNativeAdsFlag. It shows at once
// whatever has arrived, then starts checking for the rest.
void CustomNativeAdvanceAdAutoLoader::OnEnable() {
    ChooseList();
    CopyList();
    showIcons();
    Invoke([this] { CheckForAllImagesToDownload(); }, 1);
}

void CustomNativeAdvanceAdAutoLoader::OnDisable() {
    // Ends the repeating picture check, which would otherwise reschedule itself until all four
    // pictures are in.
    CancelInvoke();
    HideIcons();
}

void CustomNativeAdvanceAdAutoLoader::showIcons() {
    if (!ShowAdsController::IsInternetAvailable()) return;
    if (IconObject) IconObject->SetActive(true);
    // Only switches pictures on, so the repeated check can call it again without effect on those
    // already showing. A slot without a sprite keeps its current state.
    for (const Ref<Image>& image : GameImageArray)
        if (image && image->sprite) image->gameObject().SetActive(true);
}

// The pictures keep their own active state; only IconObject is switched off.
void CustomNativeAdvanceAdAutoLoader::HideIcons() {
    if (IconObject) IconObject->SetActive(false);
}

void CustomNativeAdvanceAdAutoLoader::CheckForAllImagesToDownload() {
    JsonParsing* source = Source();
    // Judged on the source before the copy below, so the pass that finds all four pictures also
    // copies them before the checking stops. A missing source counts as not finished.
    allImagesDownloaded_ = source && source->GameImageArray.size() >= 4 &&
                           std::all_of(source->GameImageArray.begin(), source->GameImageArray.begin() + 4,
                                       [](const Ref<Image>& i) { return i && i->sprite; });
    RecheckForData();
    showIcons();
    if (!allImagesDownloaded_) Invoke([this] { CheckForAllImagesToDownload(); }, 1);
}

// The three arrays fix how many slots the panel has: CopyList fills existing entries and never
// adds any.
void CustomNativeAdvanceAdAutoLoader::Describe(ComponentType<CustomNativeAdvanceAdAutoLoader>& t) {
    t.Field("customPrmotionalListNo", &CustomNativeAdvanceAdAutoLoader::customPrmotionalListNo)
        .Field("listNoToGo", &CustomNativeAdvanceAdAutoLoader::listNoToGo)
        .Field("GameImageArray", &CustomNativeAdvanceAdAutoLoader::GameImageArray)
        .Field("GameNamesArray", &CustomNativeAdvanceAdAutoLoader::GameNamesArray)
        .Field("GameDescriptionArray", &CustomNativeAdvanceAdAutoLoader::GameDescriptionArray)
        .Field("IconObject", &CustomNativeAdvanceAdAutoLoader::IconObject)
        .Operation("showIcons", &CustomNativeAdvanceAdAutoLoader::showIcons)
        .Operation("HideIcons", &CustomNativeAdvanceAdAutoLoader::HideIcons)
        .Operation("ShowGame", &CustomNativeAdvanceAdAutoLoader::ShowGame)
        .Operation("ShowGameWithId", &CustomNativeAdvanceAdAutoLoader::ShowGameWithId);
}

}  // namespace korveld

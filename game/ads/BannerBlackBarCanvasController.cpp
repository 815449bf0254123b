/*
 * Takes its layout from two singletons: the ad policy says which banner mode applies, and the
 * AdMob controller supplies the banner handles and heights. The two helpers either pin a strip
 * into place or switch it off. In both handled modes each assigned strip gets one of these
 * outcomes, so a repeated call replaces the earlier layout.
 */
#include "game/ads/BannerBlackBarCanvasController.h"

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdmobAdsController.h"
#include "game/ads/ShowAdsController.h"

namespace korveld {

KORVELD_COMPONENT(BannerBlackBarCanvasController);

namespace {
// Anchors and pivot share one point, so a zero offset pins the strip to that point of its parent:
// {1, 1} is the top right, {0.5, 1} the top centre.
void Place(Image& strip, Vector2 corner, float width, float height) {
    strip.gameObject().SetActive(true);
    if (auto* rect = strip.gameObject().GetComponent<RectTransform>()) {
        rect->anchorMin = rect->anchorMax = rect->pivot = corner;
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {width, height};
    }
}
void Off(const Ref<Image>& strip) {
    if (strip) strip->gameObject().SetActive(false);
}
}  // namespace

void BannerBlackBarCanvasController::OnEnable() {
    // Later activations keep the first layout; a new one needs a direct call of
    // SetImageSizesAndPosition.
    if (laidOut_) return;
    laidOut_ = true;
    SetImageSizesAndPosition();
}

void BannerBlackBarCanvasController::SetImageSizesAndPosition() {
    ShowAdsController* policy = ShowAdsController::Instance();
    AdmobAdsController* admob = AdmobAdsController::Instance();
    if (!policy) return;
    // A missing controller counts as two zero handles, so the branches that dereference admob run
    // only when it exists.
    const uint64_t first = admob ? admob->bannerView : 0;
    const uint64_t second = admob ? admob->bannerView_2 : 0;
    if (policy->bannerCountType == BannerCountType::DualBanner) {
        if (rightImage && first)
            Place(*rightImage, {1, 1}, 925, static_cast<float>(admob->BannerHeightPixels(first) + 5));
        else
            Off(rightImage);
        if (leftImage && second)
            Place(*leftImage, {0, 1}, 925, static_cast<float>(admob->BannerHeightPixels(second) + 5));
        else
            Off(leftImage);
    } else if (policy->bannerCountType == BannerCountType::SingleBanner) {
        if (policy->doShowMediatedBanner || !first || !rightImage) {
            Off(rightImage);
            Off(leftImage);
            return;
        }
        Off(leftImage);
        Place(*rightImage, {0.5f, 1}, admob->screenPercentage / 100 * Screen::width() + 30,
              static_cast<float>(admob->BannerHeightPixels(first) + 5));
    }
}

void BannerBlackBarCanvasController::Describe(ComponentType<BannerBlackBarCanvasController>& t) {
    t.Field("rightImage", &BannerBlackBarCanvasController::rightImage)
        .Field("leftImage", &BannerBlackBarCanvasController::leftImage)
        .Operation("SetImageSizesAndPosition", &BannerBlackBarCanvasController::SetImageSizesAndPosition);
}

}  // namespace korveld

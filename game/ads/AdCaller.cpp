/*
 * Passes advert requests from scene objects on to ShowAdsController. A rewarded request writes the
 * reward id to Data_Container first and then asks the policy; a plain one leaves the stored id
 * alone. The policy is looked up at the moment of use, and without one no advert is asked for. Two
 * further components switch a panel by a policy flag and keep their object across scenes.
 */
#include "game/ads/AdCaller.h"

#include "engine/core/GameObject.h"
#include "game/ads/ShowAdsController.h"
#include "game/data/Data_Container.h"

namespace korveld {

KORVELD_COMPONENT(AdCaller);
KORVELD_COMPONENT(ShouldGamePlayNativeBeShown);
KORVELD_COMPONENT(PersistentInstance);
KORVELD_COMPONENT(AdsCallingManagerVelkorDep);

void AdCaller::OnEnable() {
    // With both flags set, the interstitial is requested before the rewarded advert, each time the
    // component is enabled.
    if (doShowStaticAdWhenEnabled) ShowStaticAd(false);
    if (doShowRewardedAdWhenEnabled) ShowRewardedAd();
}

void AdCaller::ShowStaticAd(bool doConsiderAsRewardedAd) {
    if (doConsiderAsRewardedAd) Data_Container::Get().currentRewardedAdId = currentRewardedAdId;
    if (ShowAdsController* policy = ShowAdsController::Instance())
        policy->ShowInterstitialAd(doForceToPlayAdmobAd, doConsiderAsRewardedAd);
}

void AdCaller::ShowRewardedAd() {
    // Stored before the policy is asked, so that the id is in place should the reward be paid
    // during the call.
    Data_Container::Get().currentRewardedAdId = currentRewardedAdId;
    if (ShowAdsController* policy = ShowAdsController::Instance()) policy->ShowRewardedAd(doForceToPlayAdmobAd);
}

bool AdCaller::IsInternetAvailable() { return ShowAdsController::IsInternetAvailable(); }

void AdCaller::Describe(ComponentType<AdCaller>& t) {
    t.Field("doForceToPlayAdmobAd", &AdCaller::doForceToPlayAdmobAd)
        .Field("doShowStaticAdWhenEnabled", &AdCaller::doShowStaticAdWhenEnabled)
        .Field("doShowRewardedAdWhenEnabled", &AdCaller::doShowRewardedAdWhenEnabled)
        .Field("currentRewardedAdId", &AdCaller::currentRewardedAdId)
        .Operation("ShowStaticAd", &AdCaller::ShowStaticAd)
        .Operation("ShowRewardedAd", &AdCaller::ShowRewardedAd);
}

void ShouldGamePlayNativeBeShown::OnEnable() {
    ShowAdsController* policy = ShowAdsController::Instance();
    // A missing policy hides the panel, just as a switched-off flag does.
    if (customGamePlayNativePanel) customGamePlayNativePanel->SetActive(policy && policy->showCustomNativeAdsFlag);
}

void ShouldGamePlayNativeBeShown::HideIcons() {
    if (customGamePlayNativePanel) customGamePlayNativePanel->SetActive(false);
}

void ShouldGamePlayNativeBeShown::Describe(ComponentType<ShouldGamePlayNativeBeShown>& t) {
    t.Field("customGamePlayNativePanel", &ShouldGamePlayNativeBeShown::customGamePlayNativePanel)
        .Operation("HideIcons", &ShouldGamePlayNativeBeShown::HideIcons);
}

void PersistentInstance::Awake() { KeepAcrossScenes(&gameObject()); }

void AdsCallingManagerVelkorDep::Describe(ComponentType<AdsCallingManagerVelkorDep>& t) {
    t.Field("AdloadP", &AdsCallingManagerVelkorDep::AdloadP);
}

}  // namespace korveld

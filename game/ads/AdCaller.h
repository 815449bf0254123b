// A call point a screen carries to ask for adverts without code of its own:
// a plain interstitial whenever it is enabled (by default), a rewarded advert
// when so set, or either from a button. Every decision is the ad policy's;
// a rewarded request first stores this call point's reward id in the wallet.
#pragma once

#include "engine/core/Registry.h"

namespace korveld {

class AdCaller : public Component {
public:
    bool doForceToPlayAdmobAd = true;
    bool doShowStaticAdWhenEnabled = true;
    bool doShowRewardedAdWhenEnabled = false;
    int currentRewardedAdId = 9999;  // the wallet pays 1000 coins for 9999

    void OnEnable() override;
    void ShowStaticAd(bool doConsiderAsRewardedAd);
    void ShowRewardedAd();
    static bool IsInternetAvailable();
    static void Describe(ComponentType<AdCaller>& t);
};

// Shows or hides an in-game cross-promotion panel by the remote switch, read
// when enabled (not refreshed when the settings arrive later).
class ShouldGamePlayNativeBeShown : public Component {
public:
    Ref<GameObject> customGamePlayNativePanel;
    void OnEnable() override;
    void HideIcons();
    static void Describe(ComponentType<ShouldGamePlayNativeBeShown>& t);
};

// Keeps its object across scene changes; every copy a scene brings survives.
class PersistentInstance : public Component {
public:
    void Awake() override;
    static void Describe(ComponentType<PersistentInstance>&) {}
};

// A left-over connectivity probe: holds a panel and has no effect.
class AdsCallingManagerVelkorDep : public Component {
public:
    Ref<GameObject> AdloadP;
    void WaitToAdLoad() {}
    static void Describe(ComponentType<AdsCallingManagerVelkorDep>& t);
};

}  // namespace korveld

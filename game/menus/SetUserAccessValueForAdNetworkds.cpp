/*
 * Asks for consent once, stores the answer, then lets the scene loader go on. Awake either passes
 * straight to PostUserAction when an answer is stored, or freezes time and waits for one of the
 * two answer methods, which both end in Answer.
 */
#include "game/menus/SetUserAccessValueForAdNetworkds.h"

#include "engine/base/MainThreadDispatcher.h"
#include "engine/platform/Screen.h"
#include "game/services/ServiceKeys.h"

namespace korveld {

KORVELD_COMPONENT(SetUserAccessValueForAdNetworkds);

void SetUserAccessValueForAdNetworkds::Describe(ComponentType<SetUserAccessValueForAdNetworkds>& t) {
    t.Field("consentPanelToEnable", &SetUserAccessValueForAdNetworkds::consentPanelToEnable)
        .Field("sceneLoader", &SetUserAccessValueForAdNetworkds::sceneLoader)
        .Operation("SetConsentToYes", &SetUserAccessValueForAdNetworkds::SetConsentToYes)
        .Operation("SetConsentToNo", &SetUserAccessValueForAdNetworkds::SetConsentToNo);
}

void SetUserAccessValueForAdNetworkds::Awake() {
    Singleton<SetUserAccessValueForAdNetworkds>::Awake();
    // The base Awake may have destroyed this object as a duplicate; going on would let it freeze
    // time or start the loader a second time.
    if (destroyed()) return;
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    if (keys::IsConsentSetted.Get(World::Current().store()) != 0) {
        PostUserAction();
        return;
    }
    frozen_ = TimeFreeze::Current().Hold("consent screen");
    if (consentPanelToEnable) consentPanelToEnable->SetActive(true);
}

// Gives the hold back when the component goes away unanswered, so time does not stay frozen.
void SetUserAccessValueForAdNetworkds::OnDisable() { frozen_.Release(); }

void SetUserAccessValueForAdNetworkds::Answer(int value) {
    frozen_.Release();
    KeyValueStore& store = World::Current().store();
    // Kept apart from the answer, so a stored no (0) is still an answer and is not asked again.
    keys::IsConsentSetted.Set(store, 1);
    keys::ConsentValue.Set(store, value);
    PostUserAction();
}

void SetUserAccessValueForAdNetworkds::SetConsentToYes() { Answer(1); }
void SetUserAccessValueForAdNetworkds::SetConsentToNo() { Answer(0); }

void SetUserAccessValueForAdNetworkds::PostUserAction() {
    // The queued work may run after this component is gone, so it holds a Ref and tests it first.
    Ref<SetUserAccessValueForAdNetworkds> self(this);
    MainThreadDispatcher::Enqueue([self] {
        if (!self) return;
        if (self->consentPanelToEnable) self->consentPanelToEnable->SetActive(false);
        if (self->sceneLoader) self->sceneLoader->LoadScene();
    });
}

}  // namespace korveld

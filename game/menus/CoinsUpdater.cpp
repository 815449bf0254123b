/*
 * Keeps one or two text fields equal to the wallet's coin count. Enabling refreshes at once and
 * then connects to the wallet's change event; disabling disconnects. The enable, disable and
 * refresh steps run through a wrapper that logs exceptions.
 */
#include "game/menus/CoinsUpdater.h"

#include "engine/core/GameObject.h"
#include "game/data/Data_Container.h"
#include "game/util/DebugExtensions.h"

#include <exception>

namespace korveld {

KORVELD_COMPONENT(CoinsUpdater);

void CoinsUpdater::Describe(ComponentType<CoinsUpdater>& t) {
    t.Field("coinsText", &CoinsUpdater::coinsText)
        .Field("coinsRichText", &CoinsUpdater::coinsRichText)
        .Field("leftExtensionText", &CoinsUpdater::leftExtensionText)
        .Field("rightExtensionText", &CoinsUpdater::rightExtensionText)
        .Operation("UpdateCoins", &CoinsUpdater::UpdateCoins);
}

namespace {
// Runs work and turns anything it throws into a log entry naming the step, so callers carry on as
// if it had returned.
template <class F>
void Guarded(const char* step, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        DebugExtensions::LogError(std::string("CoinsUpdater ") + step + ": " + e.what(), true);
    } catch (...) {
        DebugExtensions::LogError(std::string("CoinsUpdater ") + step + ": unknown failure", true);
    }
}
}  // namespace

void CoinsUpdater::Awake() {
    if (!coinsText) coinsText = gameObject().GetComponentInChildren<Text>(true);
}

void CoinsUpdater::OnEnable() {
    Guarded("enable", [&] {
        // UpdateCoins has its own guard, so a failed first refresh still lets the subscription
        // below be made.
        UpdateCoins();
        // With no wallet at this moment nothing is connected; the next enable tries again.
        if (Data_Container* wallet = Data_Container::Instance())
            subscription_ = wallet->onCoinsUpdate.Connect([this] { UpdateCoins(); });
    });
}

void CoinsUpdater::OnDisable() {
    Guarded("disable", [&] { subscription_.Disconnect(); });
}

void CoinsUpdater::UpdateCoins() {
    Guarded("refresh", [&] {
        Data_Container* wallet = Data_Container::Instance();
        // Without a wallet the texts keep what they showed before.
        if (!wallet) return;
        const std::string shown = leftExtensionText + std::to_string(wallet->Coins()) + rightExtensionText;
        if (coinsText) coinsText->text = shown;
        if (coinsRichText) coinsRichText->text = shown;
    });
}

}  // namespace korveld

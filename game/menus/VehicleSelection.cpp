/*
 * Runs the truck panel around one index, currentVehicle. Next and Previous swap the preview and
 * then let ShowOwnership choose between the select and buy buttons, while Update slides the bars
 * toward the current truck's figures. Ownership is held in vehiclesUnlocked, a copy of the
 * database flags that OnEnable reloads and BuyVehicle updates alongside the database. The chosen
 * truck reaches the database only through Continue.
 */
#include "game/menus/VehicleSelection.h"

#include "engine/core/Shown.h"
#include "engine/core/Time.h"
#include "game/data/Data_Container.h"
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/MenuSound.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(VehicleSelection);

void VehicleSelection::Describe(ComponentType<VehicleSelection>& t) {
    t.Field("selectButton", &VehicleSelection::selectButton)
        .Field("buyButton", &VehicleSelection::buyButton)
        .Field("levelSelectionPanel", &VehicleSelection::levelSelectionPanel)
        .Field("modeSelectionPanel", &VehicleSelection::modeSelectionPanel)
        .Field("notEnoughCashPanel", &VehicleSelection::notEnoughCashPanel)
        .Field("mainPanel", &VehicleSelection::mainPanel)
        .Field("loadingPanel", &VehicleSelection::loadingPanel)
        .Field("tutorialPanel", &VehicleSelection::tutorialPanel)
        .Field("nextButton", &VehicleSelection::nextButton)
        .Field("prevButton", &VehicleSelection::prevButton)
        .Field("raceFillBar", &VehicleSelection::raceFillBar)
        .Field("brakeFillBar", &VehicleSelection::brakeFillBar)
        .Field("handlingFillBar", &VehicleSelection::handlingFillBar)
        .Field("priceText", &VehicleSelection::priceText)
        .Field("prices", &VehicleSelection::prices)
        .Field("race", &VehicleSelection::race)
        .Field("brake", &VehicleSelection::brake)
        .Field("handling", &VehicleSelection::handling)
        .Field("vehicles", &VehicleSelection::vehicles)
        .Field("vehicleNameText", &VehicleSelection::vehicleNameText)
        .Field("vehicleNames", &VehicleSelection::vehicleNames)
        .Operation("Next", &VehicleSelection::Next)
        .Operation("Previous", &VehicleSelection::Previous)
        .Operation("BuyVehicle", &VehicleSelection::BuyVehicle)
        .Operation("Continue", &VehicleSelection::Continue)
        .Operation("Back", &VehicleSelection::Back)
        .Operation("CloseNotEnoughCashPanel", &VehicleSelection::CloseNotEnoughCashPanel);
}

namespace {
// Reads a per-truck list that may be shorter than the truck list: a missing entry gives 0 for
// numbers and an empty string for names.
template <class T>
T At(const std::vector<T>& values, int i) {
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i] : T{};
}
}  // namespace

void VehicleSelection::Awake() {
    // The length is fixed here from prices, and OnEnable fills in the real flags; a truck beyond
    // this length is treated as not owned.
    vehiclesUnlocked.assign(prices.size(), false);
    Show(prevButton, false);
    if (DatabaseManager::Get().GetTutorialValue() == 0) Show(tutorialPanel, true);
}

void VehicleSelection::OnEnable() {
    ShowPreview(currentVehicle, true);
    DatabaseManager& data = DatabaseManager::Get();
    for (size_t i = 0; i < vehiclesUnlocked.size(); ++i)
        vehiclesUnlocked[i] = data.GetVehicleUnlocked(static_cast<int>(i)) != 0;
    // Truck 0 is owned whatever the database holds, so this has to come after the loop that copies
    // the flags.
    if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;
}

void VehicleSelection::Update() {
    // Scaling by the frame time keeps the bars' speed roughly the same at different frame rates.
    fillAmountSpeed = Time::deltaTime() * 5;
    // Above 0.2 seconds per frame the factor would pass 1 and the bars would overshoot their
    // targets, so it is capped.
    const float t = std::clamp(fillAmountSpeed, 0.0f, 1.0f);
    auto approach = [&](const Ref<Image>& bar, const std::vector<float>& targets) {
        if (!bar) return;
        const float fill = bar->fillAmount();
        // Covers a fraction t of the remaining gap, so the bar slows as it nears the target: with
        // a frame of 0.02 seconds t is 0.1, and a fill of 0.5 heading for 0.9 moves to 0.54.
        bar->SetFillAmount(fill + t * (At(targets, currentVehicle) - fill));
    };
    approach(raceFillBar, race);
    approach(brakeFillBar, brake);
    approach(handlingFillBar, handling);
}

void VehicleSelection::ShowPreview(int index, bool value) {
    if (index >= 0 && index < static_cast<int>(vehicles.size())) Show(vehicles[index], value);
    // The name changes only when a preview is shown; hiding the old one leaves the text for the
    // following call to replace.
    if (value && vehicleNameText) vehicleNameText->text = At(vehicleNames, index);
}

void VehicleSelection::ShowOwnership() {
    const bool owned = currentVehicle >= 0 && currentVehicle < static_cast<int>(vehiclesUnlocked.size()) &&
                       vehiclesUnlocked[currentVehicle];
    Show(selectButton, owned);
    Show(buyButton, !owned);
    if (!owned && priceText) priceText->text = "BUY: " + std::to_string(At(prices, currentVehicle));
}

void VehicleSelection::Next() {
    MenuSound::Click();
    // An empty truck list makes this -1, so the check below returns before anything is indexed.
    const int last = static_cast<int>(vehicles.size()) - 1;
    if (currentVehicle >= last) return;
    // The old preview must be hidden before the index moves, or two models would stay visible.
    ShowPreview(currentVehicle, false);
    ++currentVehicle;
    ShowPreview(currentVehicle, true);
    // Next disappears on the last truck: with four trucks, stepping from 2 to 3 hides it. Previous
    // can be shown without a test, since the index is now at least 1.
    Show(nextButton, currentVehicle != last);
    Show(prevButton, true);
    ShowOwnership();
}

void VehicleSelection::Previous() {
    MenuSound::Click();
    if (currentVehicle <= 0) return;
    ShowPreview(currentVehicle, false);
    --currentVehicle;
    ShowPreview(currentVehicle, true);
    Show(prevButton, currentVehicle != 0);
    Show(nextButton, true);
    ShowOwnership();
}

void VehicleSelection::BuyVehicle() {
    MenuSound::Click();
    Data_Container& wallet = Data_Container::Get();
    const int price = At(prices, currentVehicle);
    // A price of 500 is refused at 499 coins and accepted at 500. The refusal returns before any
    // ownership or balance changes.
    if (wallet.Coins() < price) {
        Show(notEnoughCashPanel, true);
        return;
    }
    // The local flag is set as well as the database, so paging away and back shows the truck as
    // owned without waiting for the next OnEnable.
    if (currentVehicle >= 0 && currentVehicle < static_cast<int>(vehiclesUnlocked.size()))
        vehiclesUnlocked[currentVehicle] = true;
    DatabaseManager::Get().SetVehicleUnlocked(currentVehicle);
    wallet.SetCoins(wallet.Coins() - price);
    Show(buyButton, false);
    Show(selectButton, true);
    MenuSound::Purchase();
    KeyValueStore& store = World::Current().store();
    // Buying the truck at index 4 makes the achievement available, unless it has already been
    // claimed.
    if (currentVehicle == 4 && keys::Achievement2Claimed.Get(store) == 0) keys::Achievement2Available.Set(store, 1);
}

void VehicleSelection::Continue() {
    Show(levelSelectionPanel, true);
    DatabaseManager::Get().SetCurrentVehicle(currentVehicle);
    gameObject().SetActive(false);
    MenuSound::Click();
}

// Leaves without writing the truck to the database, unlike Continue; currentVehicle keeps its
// value, so reopening the panel shows the same truck.
void VehicleSelection::Back() {
    gameObject().SetActive(false);
    Show(modeSelectionPanel, true);
    MenuSound::Click();
}

void VehicleSelection::CloseNotEnoughCashPanel() { Show(notEnoughCashPanel, false); }

}  // namespace korveld

// The truck panel: pages through the trucks one at a time with their
// preview models and three performance bars, buys a locked truck with coins
// (refused below the price, a balance equal to it is enough) and continues
// with the truck on show. Truck 0 is always owned. The truck on show lives
// as long as the menu scene; loading the menu anew starts at truck 0.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace korveld {

class VehicleSelection : public Component {
public:
    Ref<GameObject> selectButton, buyButton, levelSelectionPanel, modeSelectionPanel, notEnoughCashPanel, mainPanel,
        loadingPanel, tutorialPanel, nextButton, prevButton;
    Ref<Image> raceFillBar, brakeFillBar, handlingFillBar;
    Ref<Text> priceText;
    int currentVehicle = 0;
    std::vector<bool> vehiclesUnlocked;        // built at creation, as long as prices
    std::vector<int> prices;                   // coins, by truck index
    std::vector<float> race, brake, handling;  // 0..1, by truck index
    float fillAmountSpeed = 0;                 // the bars' approach factor of the current frame
    std::vector<Ref<GameObject>> vehicles;     // one preview model per truck
    Ref<Text> vehicleNameText;                 // the name of the truck on show, when set
    std::vector<std::string> vehicleNames;     // by truck index

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Next();
    void Previous();
    void BuyVehicle();
    void Continue();
    void Back();
    void CloseNotEnoughCashPanel();

    static void Describe(ComponentType<VehicleSelection>& t);

private:
    void ShowPreview(int index, bool value);
    void ShowOwnership();
};

}  // namespace korveld

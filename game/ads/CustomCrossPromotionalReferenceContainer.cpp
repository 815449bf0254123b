/*
 * Passes a list number from the caller to the panels that show that list. ShowCustomNativePanel
 * writes the number into the large panel and its ShowNativeChartboost, then activates both. On
 * being enabled, ShowNativeChartboost uses the number to find the matching ChartboostManager in
 * the shared container and asks it to show.
 */
#include "game/ads/CustomCrossPromotionalReferenceContainer.h"

#include "game/ads/ChartboostManager.h"
#include "game/ads/CustomNativeAdAutoLoader.h"
#include "game/ads/JsonParsing.h"

namespace korveld {

KORVELD_COMPONENT(CustomCrossPromotionalReferenceContainer);
KORVELD_COMPONENT(ShowNativeChartboost);

void ShowNativeChartboost::OnEnable() {
    // Numbers other than 0 and 1 are ignored and the previous choice stays: with listNoToGo at 1,
    // a request for 5 still shows list 1.
    if (customPrmotionalListNo == 0 || customPrmotionalListNo == 1) listNoToGo = customPrmotionalListNo;
    auto* container = CustomCrossPromotionalReferenceContainer::Instance();
    // listNoToGo is a registered field of its own and may hold any value, so it is checked against
    // the array before indexing.
    if (!container || listNoToGo < 0 || listNoToGo >= static_cast<int>(container->chartboostManagersArray.size()))
        return;
    if (ChartboostManager* panel = container->chartboostManagersArray[listNoToGo].Get()) panel->showchartBoost();
}

void ShowNativeChartboost::Describe(ComponentType<ShowNativeChartboost>& t) {
    t.Field("customPrmotionalListNo", &ShowNativeChartboost::customPrmotionalListNo)
        .Field("listNoToGo", &ShowNativeChartboost::listNoToGo);
}

void CustomCrossPromotionalReferenceContainer::ShowCustomNativePanel(int listNo) {
    CustomNativeAdvanceAdAutoLoader* panel = customNativeAdvanceAdAutoLoader.Get();
    if (!panel) return;
    // The number is written before either object is activated, because both OnEnable methods read
    // it to choose their list.
    panel->customPrmotionalListNo = listNo;
    // The found component is kept, so later calls skip the search.
    if (!showNativeChartboostScript)
        showNativeChartboostScript = panel->gameObject().GetComponentInChildren<ShowNativeChartboost>(true);
    if (ShowNativeChartboost* promotion = showNativeChartboostScript.Get()) {
        promotion->customPrmotionalListNo = listNo;
        promotion->gameObject().SetActive(true);
    }
    panel->gameObject().SetActive(true);
}

void CustomCrossPromotionalReferenceContainer::Describe(ComponentType<CustomCrossPromotionalReferenceContainer>& t) {
    t.Field("jsonParsersArray", &CustomCrossPromotionalReferenceContainer::jsonParsersArray)
        .Field("chartboostManagersArray", &CustomCrossPromotionalReferenceContainer::chartboostManagersArray)
        .Field("customNativeAdvanceAdAutoLoader",
               &CustomCrossPromotionalReferenceContainer::customNativeAdvanceAdAutoLoader)
        .Field("showNativeChartboostScript", &CustomCrossPromotionalReferenceContainer::showNativeChartboostScript)
        .Field("currentPlateform", &CustomCrossPromotionalReferenceContainer::currentPlateform)
        .Field("uRLContainer", &CustomCrossPromotionalReferenceContainer::uRLContainer)
        .Operation("ShowCustomNativePanel", &CustomCrossPromotionalReferenceContainer::ShowCustomNativePanel);
}

}  // namespace korveld

// The shared holder of the cross-promotion lists (indexed by list number, 0
// and 1), their full-screen promotion panels and the large promotion panel;
// ShowCustomNativePanel opens the large panel and the promotion of a list.
// ShowNativeChartboost, inside the large panel, asks its list's promotion
// panel to show whenever it is enabled.
#pragma once

#include "game/ads/URLContainer.h"
#include "game/util/Singleton.h"

#include <vector>

namespace korveld {

class JsonParsing;
class ChartboostManager;
class CustomNativeAdvanceAdAutoLoader;

enum class CurrentPlateform { Android = 0, IOS = 1, Amazon = 2 };
KORVELD_ENUM_NAMES(CurrentPlateform, {CurrentPlateform::Android, "Android"}, {CurrentPlateform::IOS, "IOS"},
                   {CurrentPlateform::Amazon, "Amazon"})

class ShowNativeChartboost : public Component {
public:
    int customPrmotionalListNo = 0;
    int listNoToGo = 0;
    void OnEnable() override;
    static void Describe(ComponentType<ShowNativeChartboost>& t);
};

class CustomCrossPromotionalReferenceContainer : public Singleton<CustomCrossPromotionalReferenceContainer> {
public:
    std::vector<Ref<JsonParsing>> jsonParsersArray;
    std::vector<Ref<ChartboostManager>> chartboostManagersArray;
    Ref<CustomNativeAdvanceAdAutoLoader> customNativeAdvanceAdAutoLoader;
    Ref<ShowNativeChartboost> showNativeChartboostScript;
    CurrentPlateform currentPlateform = CurrentPlateform::Android;  // held only
    URLContainer uRLContainer;                                      // held only

    void ShowCustomNativePanel(int listNo);
    static void Describe(ComponentType<CustomCrossPromotionalReferenceContainer>& t);
};

}  // namespace korveld

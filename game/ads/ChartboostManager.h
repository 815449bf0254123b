// The game's own full-screen promotion of another of the publisher's games:
// a picture covering the screen with a button to the game's store page and a
// close button. At start it reads the promotion document (which game to
// promote: the first, or the second when this app is the first) and fetches
// that picture; it shows only once the picture has arrived. No ad network.
#pragma once

#include "engine/net/WebRequest.h"
#include "engine/ui/Image.h"

#include <string>

namespace korveld {

class ChartboostManager : public Component {
public:
    int customPrmotionalListNo = 0;                            // held only
    Ref<GameObject> customCrossPromotionalReferenceContainer;  // held only
    std::string serverlink;
    std::string ChartboostImageLink;
    std::string ChartboostSecondImageLink;
    Ref<Image> ChartboostImage;
    std::string GameURL;
    Ref<GameObject> ChartboostBg;
    bool isImageDownloaded = false;
    bool firstChartboostImageFlag = true;

    static constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;
    static constexpr int kMaxPicturePixels = 2048;

    void Start() override;
    void OnDestroy() override;
    void showchartBoost();
    void GoToPlayStore();
    void CloseChartBoost();
    static void Describe(ComponentType<ChartboostManager>& t);

private:
    Sequence Document();
    Sequence Picture();
    WebRequest document_, picture_;
    bool pictureUnderWay_ = false;
};

}  // namespace korveld

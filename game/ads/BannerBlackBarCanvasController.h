// Lays out the black strips behind the AdMob banners on the banner bar
// overlay, once, when the overlay first becomes active: two 925-unit strips
// at the top corners in dual mode, one strip of the adaptive banner's width
// plus a margin at the top centre in single mode, none for a LevelPlay
// banner. Each strip is 5 units taller than its banner.
#pragma once

#include "engine/ui/Image.h"

namespace korveld {

class BannerBlackBarCanvasController : public Component {
public:
    Ref<Image> rightImage;
    Ref<Image> leftImage;

    void OnEnable() override;
    void SetImageSizesAndPosition();
    static void Describe(ComponentType<BannerBlackBarCanvasController>& t);

private:
    bool laidOut_ = false;
};

}  // namespace korveld

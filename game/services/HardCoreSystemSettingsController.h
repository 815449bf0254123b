// The device quality profile: at the first start the device is sorted by its
// graphics memory into one of six tiers (RamType), which gives a
// post-processing level, a rendering quality level, a gameplay-detail level
// (each stored once, so later changes survive) and a target frame rate. At
// every launch the frame rate is set, the weakest tiers render at a reduced
// resolution computed from the stored native size, and the stored rendering
// quality level is applied. The player's own quality step in the main menu
// applies after it.
#pragma once

#include "game/util/Singleton.h"

namespace korveld {

enum class RamType { _2GB = 0, _3GB = 1, _4GB = 2, _6GB = 3, _8GB = 4, _12GB = 5 };
KORVELD_ENUM_NAMES(RamType, {RamType::_2GB, "_2GB"}, {RamType::_3GB, "_3GB"}, {RamType::_4GB, "_4GB"},
                   {RamType::_6GB, "_6GB"}, {RamType::_8GB, "_8GB"}, {RamType::_12GB, "_12GB"})

struct TierSettings {
    int postProcessing, quality, gameplayDetail, frameRate;
};

class HardCoreSystemSettingsController : public Singleton<HardCoreSystemSettingsController> {
public:
    bool doRunOnStart = true;

    void Awake() override;
    void Start() override;

    // The tier of a memory size in megabytes.
    static RamType TierOf(int megabytes);
    static TierSettings SettingsOf(RamType tier);
    static RamType GetCurrentRamType();
    static void InitializeMobileSettings();
    static void SetResolutionToCustom(float resPercentage);
    static void SetResolutionWRT_Height(float height);

    static void Describe(ComponentType<HardCoreSystemSettingsController>& t) {
        t.Field("doRunOnStart", &HardCoreSystemSettingsController::doRunOnStart);
    }
};

}  // namespace korveld

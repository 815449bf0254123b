// A stand-in for the game's controller in UI tests: the operations that the
// test HUD's buttons, slider and input field are wired to, counting calls.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"

#include <string>
#include <vector>

namespace korveld::testing {

class UiProbe : public Component {
public:
    int starts = 0, brakeDowns = 0, brakeUps = 0;
    std::vector<float> volumes;
    std::vector<std::string> names;

    void StartEngine() { ++starts; }
    void BrakeDown() { ++brakeDowns; }
    void BrakeUp() { ++brakeUps; }
    void SetVolume(float v) { volumes.push_back(v); }
    void SetName(std::string n) { names.push_back(std::move(n)); }

    static void Describe(ComponentType<UiProbe>& t) {
        t.Operation("StartEngine", &UiProbe::StartEngine)
            .Operation("BrakeDown", &UiProbe::BrakeDown)
            .Operation("BrakeUp", &UiProbe::BrakeUp)
            .Operation("SetVolume", &UiProbe::SetVolume)
            .Operation("SetName", &UiProbe::SetName);
    }
};

// The test HUD (tests/assets/scenes/Hud.json) on a 1920 x 1080 screen: its
// canvas scales a 1280 x 720 layout by exactly 1.5.
struct HudWorld : TestWorld {
    LogCapture log;  // from the loading of the scene on
    UiProbe* probe = nullptr;
    HudWorld() {
        Screen::SetDisplay(1920, 1080, 400);
        scenes().LoadNow("Hud", LoadSceneMode::Single);
        probe = GameObject::Find("GameManager")->GetComponent<UiProbe>();
    }
};

}  // namespace korveld::testing

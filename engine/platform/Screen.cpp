/*
 * Keeps the screen's state in a per-world service, so the static methods read and write the
 * current world's values. SetDisplay describes the device and resets the rendering size and safe
 * area to match; SetResolution then changes only the rendering size, the safe area scaled with it,
 * and the full-screen state. Listeners of the changed event hear of both.
 */
#include "engine/platform/Screen.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <string>

namespace korveld {
namespace {

struct ScreenState : Service {
    Resolution display{Screen::kDefaultWidth, Screen::kDefaultHeight, 60};
    int width = Screen::kDefaultWidth, height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    bool fullScreen = true;
    Rect safeArea{0, 0, float(Screen::kDefaultWidth), float(Screen::kDefaultHeight)};
    int sleepTimeout = SleepTimeout::SystemSetting;
    Event<> changed;
};

ScreenState& TheScreen() { return WorldService<ScreenState>(); }

}  // namespace

int Screen::width() { return TheScreen().width; }
int Screen::height() { return TheScreen().height; }
float Screen::dpi() { return TheScreen().dpi; }
bool Screen::fullScreen() { return TheScreen().fullScreen; }
Resolution Screen::currentResolution() { return TheScreen().display; }
Rect Screen::safeArea() { return TheScreen().safeArea; }
int Screen::sleepTimeout() { return TheScreen().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { TheScreen().sleepTimeout = value; }
Event<>& Screen::changed() { return TheScreen().changed; }

void Screen::SetFullScreen(bool value) {
    ScreenState& s = TheScreen();
    // Setting the same value again raises no event.
    if (s.fullScreen == value) return;
    s.fullScreen = value;
    s.changed.Invoke();
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Log::Error("Screen.SetResolution(" + std::to_string(width) + ", " + std::to_string(height) +
                   ") refused: a size needs at least one pixel on each side");
        return;
    }
    ScreenState& s = TheScreen();
    // The safe area scales with the rendering size, as the device reports it in those pixels.
    float sx = float(width) / float(s.width), sy = float(height) / float(s.height);
    // The ratios come from the old size, so this must precede the new width and height. Going from
    // 1920x1080 to 960x540 halves everything: an inset of 100 pixels becomes 50.
    s.safeArea = {s.safeArea.x * sx, s.safeArea.y * sy, s.safeArea.width * sx, s.safeArea.height * sy};
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    // Raised last, so listeners read the new size, safe area and full-screen state together.
    s.changed.Invoke();
}

void Screen::SetDisplay(int width, int height, float dpi) {
    // Written as a negation so that a NaN density is refused as well.
    if (width < 1 || height < 1 || !(dpi > 0)) {
        Log::Error("Screen.SetDisplay(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
                   std::to_string(dpi) + ") refused: size and density must be positive");
        return;
    }
    ScreenState& s = TheScreen();
    s.display.width = width;
    s.display.height = height;
    s.width = width;
    s.height = height;
    s.dpi = dpi;
    s.safeArea = {0, 0, float(width), float(height)};
    s.changed.Invoke();
}

// Taken as given, in pixels of the rendering size, and without raising changed.
void Screen::SetSafeArea(const Rect& area) { TheScreen().safeArea = area; }

}  // namespace korveld

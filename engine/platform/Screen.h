// The device screen: the rendering size in pixels, the display's own size,
// density, safe area, full-screen state and the sleep timeout. Headless runs
// get a landscape phone by default; the window and tests set their own.
#pragma once

#include "engine/base/Event.h"
#include "engine/platform/Rect.h"

namespace korveld {

struct Resolution {
    int width = 0;         // pixels
    int height = 0;        // pixels
    int refreshRate = 60;  // hertz
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;     // the screen never dims while the game runs
    static constexpr int SystemSetting = -2;  // the device's own timeout
};

class Screen {
public:
    // The size the game renders at: the display's size unless SetResolution lowered it.
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    static void SetFullScreen(bool value);
    // The display's own size, unchanged by SetResolution (what "native" means to callers).
    static Resolution currentResolution();
    // The area not covered by notches or rounded corners, in pixels of the rendering size.
    static Rect safeArea();
    // Seconds before the screen dims, or a SleepTimeout constant.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // Asks for a rendering size; sizes below one pixel are refused with an error.
    static void SetResolution(int width, int height, bool fullScreen);

    // The device itself: the window (or a test) reports its display. Resets the
    // rendering size and the safe area to the whole display.
    static void SetDisplay(int width, int height, float dpi);
    static void SetSafeArea(const Rect& area);

    // Raised after every change of the rendering size or full-screen state.
    static Event<>& changed();

    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
    static constexpr float kDefaultDpi = 400;
};

}  // namespace korveld

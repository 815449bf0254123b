// What the ad networks put on screen, in the window: the full-screen advert
// that covers the game (which network and format it stands for, a countdown
// to its reward, a close button; Escape closes it too) and the banners where
// their network placed them. F3 shows the ad inspector: the latest requests
// with their decisions and the summary. While an advert covers the game the
// game gets no mouse or key input.
#pragma once

#include <SDL.h>

namespace korveld {

class AdOverlay {
public:
    // Adverts stay up until the player closes them (the stand-ins close
    // adverts by themselves only in headless runs).
    AdOverlay();
    // True when the event was the overlay's and must not reach the game.
    bool Handle(const SDL_Event& event);
    void Draw(int width, int height);

private:
    bool inspector_ = false;
    float closeButton_[4] = {0, 0, 0, 0};  // the close button's corners, drawable pixels
};

}  // namespace korveld

// The menus' click and purchase sounds: one-shots on the shared sound
// manager's effects source ("SoundManager/Effects", kept across scenes) with
// the clips the sound manager is given (Sounds/ButtonClick, Sounds/Purchase).
// The menus sit below the level code that owns SoundManager, so they reach its
// source by path; without one, nothing plays.
#pragma once

#include <string>

namespace korveld {

struct MenuSound {
    static void Click();
    static void Purchase();
    // The clip resource played last ("" before any) and how many have played, for tests.
    static const std::string& lastPlayed();
    static int playedCount();
};

}  // namespace korveld

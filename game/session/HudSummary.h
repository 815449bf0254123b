// One line of what the player sees: the game clock, and in a level the level
// clock, the truck's place and speed, the destination and the panels on show;
// outside a level, the panels of the screen. The headless runner prints it as
// it plays, and a replay ends with it in the window and headless alike.
#pragma once

#include <string>

namespace korveld {

std::string HudSummary();

}  // namespace korveld

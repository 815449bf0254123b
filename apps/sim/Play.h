// korveld-sim play: one level from its start to its end, printing a line for
// every event a player would notice (the intro done, a message, a button, a
// panel, the coins counted, the level complete or failed), each with the game
// clock, and a summary. With the autopilot the level is played through the
// player's controls; without it nobody drives and the clock runs out.
#pragma once

#include <iosfwd>
#include <string>

namespace korveld {

class World;

struct PlayOptions {
    bool autopilot = false;
    bool trace = false;       // the autopilot's own decisions too
    double maxTime = 0.0;     // game seconds to give up after; 0: the level's time and 30 s more
    bool resultLine = false;  // a last tab-separated line for levels check
};

struct PlayOutcome {
    enum class Result { Complete, Failed, Unfinished };
    Result result = Result::Unfinished;
    std::string mission;  // the autopilot's name for the mission kind ("" without it)
    std::string vehicle;  // what was driven: Truck 0..3, ForkLifter, Car
    double used = 0.0;    // game seconds from the level's start to its end
    int levelTime = 0, reward = 0, coins = 0, stuckRecoveries = 0;
    bool laidOut = false;  // false: the level never started (bad content); nothing was played
};

// Plays the level the world's store names (the GamePlay scene must be loaded).
PlayOutcome RunPlay(World& world, const PlayOptions& options, std::ostream& out);

const char* ResultName(PlayOutcome::Result result);

}  // namespace korveld

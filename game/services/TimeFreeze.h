// Who may stop game time. Every screen that must freeze the game behind it
// (pause, a first-launch question, a full-screen advert, the no-connection
// screen) holds a named freeze; game time stands still while any hold is alive
// and runs again, at the running scale, when the last one is released. No two
// owners can undo each other: releasing one hold never unfreezes the game
// behind another.
//
// Rules callers rely on:
//  - a hold is a move-only handle; it releases when destroyed or Released, once;
//  - a hold may outlive the world (a component destroyed at teardown): it then
//    releases nothing;
//  - the running scale (the developer's fast-forward key) is kept while frozen
//    and applied at the last release;
//  - game code does not write the engine's time scale itself; Apply() puts the
//    engine back in line if something did (a level start).
// Main thread only.
#pragma once

#include "engine/base/ServiceTable.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korveld {

class World;

class FreezeHold;

class TimeFreeze : public Service {
public:
    struct State;

    TimeFreeze();
    ~TimeFreeze() override;

    // The freeze service of a world (made on first use); Current() is the
    // current world's.
    static TimeFreeze& Of(World& world);
    static TimeFreeze& Current();

    // Freezes game time until the returned hold is released. `who` names the
    // owner in logs and in holders().
    [[nodiscard]] FreezeHold Hold(std::string who);

    // The scale game time runs at when nothing holds it (1 by default).
    void SetRunningScale(double scale);
    double runningScale() const;

    bool frozen() const;
    std::vector<std::string> holders() const;

    // Writes the scale the holds call for into the engine's clock.
    void Apply() const;

private:
    std::shared_ptr<State> state_;
};

// One owner's freeze; see TimeFreeze.
class FreezeHold {
public:
    FreezeHold() = default;
    FreezeHold(FreezeHold&& other) noexcept;
    FreezeHold& operator=(FreezeHold&& other) noexcept;
    FreezeHold(const FreezeHold&) = delete;
    FreezeHold& operator=(const FreezeHold&) = delete;
    ~FreezeHold() { Release(); }

    void Release();
    bool held() const { return id_ != 0 && !state_.expired(); }

private:
    friend class TimeFreeze;
    FreezeHold(std::weak_ptr<TimeFreeze::State> state, unsigned id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<TimeFreeze::State> state_;
    unsigned id_ = 0;
};

}  // namespace korveld

/*
 * Keeps a list of live holds and derives the clock's scale from it: zero while the list has
 * entries, the running scale otherwise. Hold adds an entry and returns a handle with its id;
 * Release removes that entry and applies the result. The service owns the state and the handles
 * watch it weakly, so a handle that outlives the service finds nothing to change.
 */
#include "game/services/TimeFreeze.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <utility>

namespace korveld {

struct TimeFreeze::State {
    World* world = nullptr;
    double runningScale = 1;
    // Starts at 1 because id 0 marks an empty handle.
    unsigned nextId = 1;
    std::vector<std::pair<unsigned, std::string>> holds;  // in the order they were taken

    void Apply() const {
        if (!world) return;
        world->clock().timeScale = holds.empty() ? runningScale : 0;
    }
};

TimeFreeze::TimeFreeze() : state_(std::make_shared<State>()) {}
TimeFreeze::~TimeFreeze() = default;

TimeFreeze& TimeFreeze::Of(World& world) {
    TimeFreeze& freeze = world.Service<TimeFreeze>();
    // The constructor gets no world, so the state learns it here; until then Apply does nothing.
    freeze.state_->world = &world;
    return freeze;
}

TimeFreeze& TimeFreeze::Current() { return Of(World::Current()); }

FreezeHold TimeFreeze::Hold(std::string who) {
    const unsigned id = state_->nextId++;
    state_->holds.emplace_back(id, std::move(who));
    state_->Apply();
    return FreezeHold(state_, id);
}

void TimeFreeze::SetRunningScale(double scale) {
    // The negated test also refuses NaN, which a plain "scale <= 0" would let through.
    if (!(scale > 0)) {
        Log::Error("the running time scale must be above zero; kept " + std::to_string(state_->runningScale));
        return;
    }
    state_->runningScale = scale;
    state_->Apply();
}

double TimeFreeze::runningScale() const { return state_->runningScale; }
bool TimeFreeze::frozen() const { return !state_->holds.empty(); }

std::vector<std::string> TimeFreeze::holders() const {
    std::vector<std::string> names;
    for (const auto& [id, who] : state_->holds) names.push_back(who);
    return names;
}

void TimeFreeze::Apply() const { state_->Apply(); }

// The source is left with id 0, so its destructor releases nothing.
FreezeHold::FreezeHold(FreezeHold&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

FreezeHold& FreezeHold::operator=(FreezeHold&& other) noexcept {
    if (this != &other) {
        // The old hold must go first: once its id is overwritten, no handle could remove its entry
        // and the game would stay frozen.
        Release();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void FreezeHold::Release() {
    // The handle is emptied before anything else, so a second Release finds id 0 and returns.
    const unsigned id = std::exchange(id_, 0);
    std::shared_ptr<TimeFreeze::State> state = state_.lock();
    state_.reset();
    if (id == 0 || !state) return;
    auto& holds = state->holds;
    holds.erase(std::remove_if(holds.begin(), holds.end(), [id](const auto& h) { return h.first == id; }), holds.end());
    state->Apply();
}

}  // namespace korveld

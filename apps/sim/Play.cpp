// Index: [events a player notices] [playing]
#include "Play.h"

#include "TrafficNear.h"

#include "engine/core/Shown.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Trailer.h"
#include "engine/vehicle/TrailerHitch.h"
#include "engine/vehicle/VehicleMath.h"
#include "game/autopilot/Autopilot.h"
#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/GameManager.h"
#include "game/vehicle/M_CarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

namespace korveld {

namespace {

std::string Stamp() {
    char text[64];
    GameManager* gm = GameManager::Instance();
    std::snprintf(text, sizeof text, "%8.2f s  %-8s", Time::time(),
                  gm && gm->timerText ? gm->timerText->text.c_str() : "");
    return text;
}

// What a button says: its label, else its name.
std::string Label(const GameObject& button) {
    // Only direct children are searched, and the first one with a text that is not empty wins.
    for (Transform* child : button.transform().children())
        if (const Text* t = child->gameObject().GetComponent<Text>(); t && !t->text.empty()) return t->text;
    return button.name;
}

// [SECTION] events a player notices

class PlayerEvents {
public:
    explicit PlayerEvents(std::ostream& out) : out_(out) {}

    // Called after each frame once the level is laid out. It compares what is on screen with the
    // flags kept from earlier calls and prints only changes, so something shown and hidden again
    // within one frame goes unnoticed.
    void Look(GameManager& gm) {
        // Whichever of the two appears first marks the end of the intro; the flag is not reset, so
        // the line comes once.
        if (!introDone_ && (Shown(gm.startEngineButton) || Shown(gm.objectivePanel))) {
            introDone_ = true;
            Line("intro done");
        }
        for (const Ref<GameObject>* panel : {&gm.welcomePanel, &gm.chooseControlPanel, &gm.objectivePanel,
                                             &gm.pausePanel, &gm.missionCompletePanel, &gm.missionFailPanel})
            Edge(*panel, [&](GameObject& o) { Line("panel shown: " + o.name); });
        for (const Ref<GameObject>* button :
             {&gm.startEngineButton, &gm.attachTrailerButton, &gm.rotateCraneButton, &gm.lowerCraneButton,
              &gm.fuelButton, &gm.openLoaderTopButton, &gm.closeLoaderTopButton, &gm.openLoaderBottomButton,
              &gm.closeLoaderBottomButton, &gm.detachTrailerButton, &gm.lifterUpButton, &gm.lifterDownButton,
              &gm.fireExtinguishButton, &gm.giveFoodButton, &gm.refuelTankerButton})
            Edge(*button, [&](GameObject& o) { Line("button shown: " + Label(o)); });
        const bool message = Shown(gm.messagePanel) && gm.messageText;
        // A message is reported when its panel appears or when the text changes while the panel is
        // open. The same text counts as new again after the panel was hidden for a frame.
        if (message && (!messageShown_ || gm.messageText->text != lastMessage_)) {
            lastMessage_ = gm.messageText->text;
            Line("message \"" + lastMessage_ + "\"");
        }
        messageShown_ = message;
        if (gm.isGameOver && !over_) {
            over_ = true;
            // Completion shows the confetti at once; a failure never does.
            if (Shown(gm.confettiObj))
                Line("level complete");
            else if (gm.timeLeft <= 0)
                Line("level failed: the time ran out");
            else if (gm.carController && gm.carController->maxHealth > 0 && gm.carController->health <= 0)
                Line("level failed: the truck's health is gone (hurdle hits)");
            else
                Line("level failed");
        }
        // The line waits until both texts show their final numbers: with 500 coins stored, a label
        // still reading 340 prints nothing. RunPlay waits for counted() before it ends a completed
        // level.
        if (Shown(gm.missionCompletePanel) && !counted_ && gm.levelCompleteRewardText && gm.coinsTextGameComplete) {
            const std::string coins = std::to_string(Data_Container::Get().Coins());
            if (gm.coinsTextGameComplete->text == coins &&
                gm.levelCompleteRewardText->text == std::to_string(gm.levelReward)) {
                counted_ = true;
                Line("coins counted: reward " + gm.levelCompleteRewardText->text + ", coins " + coins);
            }
        }
    }
    bool counted() const { return counted_; }
    void Line(const std::string& what) { out_ << Stamp() << "  " << what << "\n"; }

private:
    template <class F>
    void Edge(const Ref<GameObject>& o, F said) {
        if (!o) return;
        const bool now = o->activeInHierarchy();
        // A new entry starts as false, so an object that is already active when first looked at is
        // reported as just shown.
        bool& was = shown_[o.Get()];
        if (now && !was) said(*o);
        was = now;
    }

    std::ostream& out_;
    std::map<const GameObject*, bool> shown_;
    bool introDone_ = false, messageShown_ = false, over_ = false, counted_ = false;
    std::string lastMessage_;
};

std::string VehicleName(const GameManager& gm, int truck) {
    if (!gm.levelInfo) return "";
    switch (gm.levelInfo->startingVehicleType) {
        case VehicleType::Forklifter: return "ForkLifter";
        case VehicleType::Car: return "Car";
        default: return "Truck " + std::to_string(truck);
    }
}

std::string PoseText(const Transform& t) {
    const Vector3 p = t.position(), up = t.rotation() * Vector3(0, 1, 0);
    char text[96];
    // Brings a negative heading into the range from 0 to 360: -90 becomes 270.
    std::snprintf(text, sizeof text, "(%.1f, %.1f) heading %.0f", p.x, p.z, std::fmod(HeadingOf(t) + 360.0f, 360.0f));
    std::string pose = text;
    // Leaning far over (a trailer on its side drags the truck to a halt) is worth a word.
    if (up.y < 0.9f) {
        std::snprintf(text, sizeof text, ", leaning %.0f degrees",
                      glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f))));
        pose += text;
    }
    return pose;
}

// While the player's vehicle is nearly at rest, every 2 s: where it and its
// trailer stand and the traffic around them, so the trace shows what holds it up.
void TraceAtRest(GameManager& gm, PlayerEvents& events, double& nextAt) {
    constexpr float kSlow = 3;     // km/h
    constexpr float kRadius = 30;  // metres
    GameObject* vehicle = gm.vehicleObj.Get();
    const CarController* car = vehicle ? vehicle->GetComponent<CarController>() : nullptr;
    if (!car || gm.isGameOver || std::fabs(car->speed()) > kSlow || Time::time() < nextAt) return;
    // The caller keeps nextAt between frames. A stop of 5 s is reported at about 0, 2 and 4 s, and
    // short stops in quick succession share the same 2 s spacing.
    nextAt = Time::time() + 2.0;
    const Transform& t = vehicle->transform();
    std::string line = "at rest: vehicle " + PoseText(t);
    const TrailerHitch* hitch = vehicle->GetComponent<TrailerHitch>();
    // trailer is null unless the hitch is connected, so a trailer that is merely assigned is not
    // described.
    if (GameObject* trailer = hitch && hitch->isConnected() ? hitch->trailer.Get() : nullptr) {
        const Trailer* wheels = trailer->GetComponent<Trailer>();
        line += ", trailer " + PoseText(trailer->transform());
        if (wheels) line += ", " + std::to_string(wheels->wheelsOnGround()) + " trailer wheels on the ground";
    }
    events.Line(line + ";" + TrafficNear(t.position(), kRadius));
}

}  // namespace

// These words also travel in the result line, where levels check compares them with "complete";
// changing that one would make each run there count as bad.
const char* ResultName(PlayOutcome::Result result) {
    switch (result) {
        case PlayOutcome::Result::Complete: return "complete";
        case PlayOutcome::Result::Failed: return "failed";
        default: return "unfinished";
    }
}

// [SECTION] playing

PlayOutcome RunPlay(World& world, const PlayOptions& options, std::ostream& out) {
    PlayOutcome outcome;
    PlayerEvents events(out);
    Autopilot autopilot(options.trace ? Autopilot::Trace([&](const std::string& l) { events.Line("autopilot: " + l); })
                                      : Autopilot::Trace());
    // Read before the first frame, so the name is that of the truck the run began with, whatever
    // the store holds later.
    const int truck = keys::CurrentVehicle.Get(world.store());
    // Limits count frames (unscaled time): an advert over the panels stops the game's clock.
    double startedAt = -1.0, overAt = -1.0, overFrames = 0.0, nearbyAt = 0.0;
    const double dt = world.frameStep();
    // The loop passes through three phases: waiting for the level info, playing until isGameOver,
    // then waiting for an end panel. startedAt and overAt are negative until their phase begins.
    while (true) {
        // The autopilot steps before the frame, so what it decides can act in the frame that
        // follows.
        if (options.autopilot) autopilot.Step();
        world.Frame(dt);
        GameManager* gm = GameManager::Instance();
        if (!gm || !gm->levelInfo) {
            if (world.clock().unscaledTime > 60.0) break;  // the level never laid out
            continue;
        }
        if (startedAt < 0.0) {
            outcome.laidOut = true;
            startedAt = Time::time();
            outcome.levelTime = gm->levelInfo->levelTime;
            outcome.vehicle = VehicleName(*gm, truck);
        }
        events.Look(*gm);
        if (options.trace) TraceAtRest(*gm, events, nearbyAt);
        if (gm->isGameOver && overAt < 0.0) {
            overAt = Time::time();
            // Game time is taken at the moment of game over, so the wait for the end panels is not
            // part of it.
            outcome.used = overAt - startedAt;
        }
        if (overAt >= 0.0) {
            if (Shown(gm->missionFailPanel)) {
                outcome.result = PlayOutcome::Result::Failed;
                break;
            }
            // The panel alone is not enough: waiting for the coin texts puts the "coins counted"
            // line ahead of the summary.
            if (Shown(gm->missionCompletePanel) && events.counted()) {
                outcome.result = PlayOutcome::Result::Complete;
                break;
            }
            overFrames += dt;
            // A fallback for when the expected panel or coin count does not come. At 1/60 s a
            // frame it gives up after about 900 frames and judges by the complete panel alone.
            if (overFrames > 15.0) {
                outcome.result =
                    Shown(gm->missionCompletePanel) ? PlayOutcome::Result::Complete : PlayOutcome::Result::Failed;
                break;
            }
            continue;
        }
        // With no maxTime, a level of 120 s gets 150 s of game time. The second test allows 60 s
        // more on the unscaled clock, 210 s here, and so ends a run whose game clock stands still.
        // The result then stays Unfinished.
        const double limit = options.maxTime > 0.0 ? options.maxTime : outcome.levelTime + 30.0;
        if (Time::time() - startedAt > limit || world.clock().unscaledTime - startedAt > limit + 60.0) {
            outcome.used = Time::time() - startedAt;
            events.Line("given up after " + std::to_string(static_cast<int>(limit)) + " s of game time");
            break;
        }
    }
    // Every way out of the loop is a break, so the controls are released here however the run
    // ended.
    autopilot.ReleaseAll();
    // With nothing played, neither a summary nor a result line is printed; levels check then keeps
    // its initial "error" for the run.
    if (!outcome.laidOut) return outcome;
    outcome.mission = autopilot.missionKind();
    outcome.stuckRecoveries = autopilot.stuckRecoveries();
    if (GameManager* gm = GameManager::Instance()) outcome.reward = gm->levelReward;
    outcome.coins = Data_Container::Get().Coins();

    const bool career = keys::IsCareer(keys::Mode.Get(world.store()));
    char used[64];
    std::snprintf(used, sizeof used, "%.1f s of %d s", outcome.used, outcome.levelTime);
    out << "summary: " << (career ? "Career" : "Open World") << " level " << keys::CurrentLevel.Get(world.store())
        << ", " << (outcome.vehicle.empty() ? "truck " + std::to_string(truck) : outcome.vehicle) << ", "
        << ResultName(outcome.result) << ", reward " << outcome.reward << ", coins " << outcome.coins << ", " << used
        << " used" << (outcome.mission.empty() ? "" : ", mission " + outcome.mission) << "\n";
    if (options.resultLine) {
        char line[160];
        // RunWorker in LevelsCheck.cpp reads these fields by position, so their order and the tabs
        // have to stay in step with it.
        std::snprintf(line, sizeof line, "result\t%s\t%s\t%s\t%.2f\t%d\t%d\n", outcome.mission.c_str(),
                      outcome.vehicle.c_str(), ResultName(outcome.result), outcome.used, outcome.levelTime,
                      outcome.stuckRecoveries);
        out << line;
    }
    return outcome;
}

}  // namespace korveld

// A test player for the authored levels: presses the HUD's buttons, and drives
// the vehicle being driven with the inputs a player has — the race and brake
// pedals of the touch controls and the device tilt for steering — toward
// points one after another. It steers straight at each point and keeps to a
// slow cruise; it is no autopilot, so the levels it plays are laid out along
// the lanes and roads with their corners as the points.
#pragma once

#include "tests/game/session/LevelTestSupport.h"

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/TouchButton.h"
#include "game/data/Data_Container.h"
#include "game/map/MapPoints.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace korveld::testing {

class PlayerDriver {
public:
    explicit PlayerDriver(LevelWorld& world) : world_(world) {}

    GameManager& gm() const { return *GameManager::Instance(); }

    // Starts a level as the menus leave it, with the first-run tour done and
    // the tilt controls chosen, and plays its intro up to the driving.
    bool Start(int mode, int level) {
        world_.store().SetInt(keys::Tutorial.name, 1);
        if (!world_.StartLevel(mode, level) || !world_.WaitForLayout()) return false;
        MobileControls::SetMobileController(MobileControls::Tilt);
        if (mode != 0) {
            if (!StepUntil([this] { return LevelWorld::Shown(gm().startEngineButton); }, 12)) return false;
            Click(gm().startEngineButton);
        } else {
            world_.Frame(1.0 / 60);
            Click("Canvas/ObjectivePanel/StartGameButton");
        }
        return LevelWorld::Shown(gm().gameplayPanel);
    }

    // A HUD button's click, only when the player can see it.
    bool Click(const Ref<GameObject>& button) {
        if (!LevelWorld::Shown(button)) return false;
        auto* b = button->GetComponent<Button>();
        return b && b->Click();
    }
    bool Click(const std::string& path) { return Click(Ref<GameObject>(GameObject::Find(path))); }
    // A held HUD button (the lift buttons), pressed until `done` or `seconds`.
    bool Hold(const Ref<GameObject>& button, const std::function<bool()>& done, double seconds) {
        if (!LevelWorld::Shown(button)) return false;
        auto* b = button->GetComponent<Button>();
        if (!b || !b->Press()) return false;
        bool ok = StepUntil(done, seconds);
        if (button && button->activeInHierarchy()) b->Release();
        return ok;
    }

    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            world_.Frame(1.0 / 60);
        }
        return done();
    }

    GameObject* Vehicle() const { return gm().vehicleObj.Get(); }
    // The driven vehicle has been taken out of the player's hands by an approach.
    bool Frozen() const {
        GameObject* v = Vehicle();
        auto* body = v ? v->GetComponent<Rigidbody>() : nullptr;
        return body && body->isKinematic;
    }
    // The points of the level's route line, in order.
    std::vector<Vector3> Route() const {
        std::vector<Vector3> out;
        if (auto* c = gm().levelInfo->gameObject().GetComponentInChildren<MapPointsController>(true))
            for (const Ref<GameObject>& p : c->mapPointslist)
                if (p) out.push_back(p->transform().position());
        return out;
    }
    // Where an Open World level's trailer waits to be hitched.
    Vector3 TrailerPlace() const {
        const Ref<GameObject>& place = gm().levelInfo->trailerPos;
        return place ? place->transform().position() : Vector3(0);
    }
    Vector3 At(const std::string& pathInLevel) const {
        Transform* t = gm().levelInfo->transform().Find(pathInLevel);
        return t ? t->position() : Vector3(0);
    }

    // Drives through `points` until `arrived` holds (or the time is up):
    // each point counts as passed within `radius`; near the last one the
    // brakes come on, so the vehicle stops there.
    bool Drive(std::vector<Vector3> points, const std::function<bool()>& arrived, double seconds = 60,
               float cruise = 28, float radius = 7) {
        TouchButton* race = TouchButton::Find(TouchRole::Race);
        TouchButton* brake = TouchButton::Find(TouchRole::Brake);
        if (!race || !brake) return false;
        size_t next = 0;
        bool ok = false;
        for (int i = 0; i < seconds * 60; ++i) {
            if (arrived()) {
                ok = true;
                break;
            }
            GameObject* v = Vehicle();
            if (!v) break;
            const Transform& t = v->transform();
            while (next + 1 < points.size() && Flat(points[next] - t.position()) < radius) ++next;
            const Vector3 to = points[next] - t.position();
            const float ahead = glm::dot(to, t.forward()), side = glm::dot(to, t.right());
            const float angle = std::atan2(side, ahead) * math::kRad2Deg;
            // Full lock at 35 degrees off the line; 0.5 g of tilt is full lock.
            MobileControls::SetAcceleration(Vector3(std::clamp(angle / 35.0f, -1.0f, 1.0f) * 0.5f, 0, 0));
            auto* car = v->GetComponent<CarController>();
            const float speed = car ? car->speed() : 0;
            const bool last = next + 1 == points.size();
            const float distance = Flat(to);
            const float wanted = last ? std::min(cruise, 4 + distance * 1.2f) : (std::fabs(angle) > 25 ? 12 : cruise);
            Set(race, speed < wanted - 1 && !(last && distance < 2));
            Set(brake, speed > wanted + 4 || (last && distance < 2 && speed > 0.5f));
            world_.Frame(1.0 / 60);
        }
        Set(race, false);
        Set(brake, false);
        MobileControls::SetAcceleration(Vector3(0));
        return ok;
    }

    // Waits for a work button and clicks it.
    bool ClickWhenShown(const Ref<GameObject>& button, double seconds = 8) {
        return StepUntil([&] { return LevelWorld::Shown(button); }, seconds) && Click(button);
    }
    // The level ended complete: its reward was paid.
    bool Completed(double seconds = 15) {
        const int before = Data_Container::Get().Coins();
        if (!StepUntil([this] { return gm().isGameOver; }, seconds)) return false;
        return Data_Container::Get().Coins() == before + gm().levelInfo->levelReward;
    }

private:
    static float Flat(const Vector3& d) { return std::hypot(d.x, d.z); }
    // The pedal's HUD button, pressed or released as a finger would.
    static void Set(TouchButton* pedal, bool down) {
        if (pedal->pressed() == down) return;
        if (auto* b = pedal->gameObject().GetComponent<Button>()) {
            if (down)
                b->Press();
            else
                b->Release();
        }
    }
    LevelWorld& world_;
};

}  // namespace korveld::testing

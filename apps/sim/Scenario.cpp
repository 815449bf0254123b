#include "Scenario.h"

#include "engine/base/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"
#include "game/session/GameManager.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace korveld {

namespace {

TouchRole RoleOf(const std::string& name) {
    for (auto& [role, text] : KorveldEnumNames(TouchRole{}))
        if (name == text) return role;
    return TouchRole::None;
}

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

void RunFor(World& world, double seconds, double reportEvery) {
    double waited = 0, sinceReport = 0;
    while (waited + 1e-9 < seconds) {
        world.Frame(world.frameStep());
        waited += world.frameStep();
        sinceReport += world.frameStep();
        if (reportEvery > 0 && sinceReport + 1e-9 >= reportEvery) {
            std::cout << HudSummary() << "\n";
            sinceReport = 0;
        }
    }
}

}  // namespace

std::string HudSummary() {
    std::ostringstream line;
    char t[32];
    std::snprintf(t, sizeof t, "%7.2f s", Time::time());
    line << t;
    GameManager* gm = GameManager::Instance();
    if (!gm) return line.str() + "  (no level)";
    if (gm->timerText) line << "  clock " << gm->timerText->text;
    if (gm->vehicleObj) {
        Vector3 p = gm->vehicleObj->transform().position();
        char at[80];
        std::snprintf(at, sizeof at, "  truck (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        line << at;
        if (auto* car = gm->vehicleObj->GetComponent<CarController>()) {
            std::snprintf(at, sizeof at, " %.0f km/h", car->speed());
            line << at;
        }
    }
    if (gm->destinationText && !gm->destinationText->text.empty()) line << "  [" << gm->destinationText->text << "]";
    if (Shown(gm->startEngineButton)) line << "  START ENGINE";
    if (Shown(gm->objectivePanel)) line << "  objective";
    if (Shown(gm->messagePanel) && gm->messageText) line << "  message \"" << gm->messageText->text << "\"";
    if (Shown(gm->missionCompletePanel)) line << "  MISSION COMPLETE";
    if (Shown(gm->missionFailPanel)) line << "  MISSION FAILED";
    if (Shown(gm->pausePanel)) line << "  PAUSED";
    return line.str();
}

ScenarioResult RunScenario(World& world, const nlohmann::json& scenario, double reportEvery) {
    ScenarioResult result;
    if (!scenario.contains("steps") || !scenario["steps"].is_array()) {
        std::cerr << "scenario: needs a \"steps\" list\n";
        result.failures = 1;
        return result;
    }
    for (const auto& step : scenario["steps"]) {
        if (step.contains("wait") && step["wait"].is_number()) {
            RunFor(world, step["wait"].get<double>(), reportEvery);
        } else if (step.contains("press") || step.contains("release")) {
            bool press = step.contains("press");
            std::string name = (press ? step["press"] : step["release"]).get<std::string>();
            TouchButton* button = TouchButton::Find(RoleOf(name));
            if (!button) {
                std::cerr << "scenario: no touch control \"" << name << "\"\n";
                ++result.failures;
                continue;
            }
            press ? button->Press() : button->Release();
            std::cout << (press ? "press " : "release ") << name << "\n";
        } else if (step.contains("call")) {
            std::string target = step.value("target", std::string("GameManager"));
            GameObject* object = GameObject::Find(target);
            const nlohmann::json* arg = step.contains("arg") ? &step["arg"] : nullptr;
            if (!object || !Registry::Global().Call(*object, step["call"].get<std::string>(), arg)) {
                std::cerr << "scenario: call " << JsonExcerpt(step["call"]) << " on \"" << target << "\" failed\n";
                ++result.failures;
                continue;
            }
            std::cout << "call " << step["call"].get<std::string>() << "\n";
        } else if (step.contains("expect")) {
            const auto& e = step["expect"];
            std::string path = e.value("text", std::string());
            GameObject* object = GameObject::Find(path);
            Text* text = object ? object->GetComponent<Text>() : nullptr;
            std::string want = e.value("equals", std::string());
            if (!text || text->text != want) {
                std::cerr << "scenario: expected \"" << want << "\" in " << path << ", found "
                          << (text ? "\"" + text->text + "\"" : std::string("no text")) << "\n";
                ++result.failures;
            } else {
                std::cout << "ok " << path << " = \"" << want << "\"\n";
            }
        } else {
            std::cerr << "scenario: unknown step " << JsonExcerpt(step) << "\n";
            ++result.failures;
        }
    }
    return result;
}

}  // namespace korveld

/*
 * Builds one status line by reading live game state and changing none of it. The clock comes
 * first. With no GameManager the line lists the active children of the Canvas object and returns
 * early; with one, it adds the level's parts in a fixed order, and missing references simply leave
 * their part out.
 */
#include "game/session/HudSummary.h"

#include "engine/core/GameObject.h"
#include "engine/core/Shown.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "game/session/GameManager.h"

#include <cstdio>
#include <sstream>

namespace korveld {

std::string HudSummary() {
    std::ostringstream line;
    char t[32];
    // Width 7 with two decimals keeps the column steady: 3.5 prints as three spaces and "3.50 s",
    // and the text first grows wider at 10000 seconds.
    std::snprintf(t, sizeof t, "%7.2f s", Time::time());
    line << t;
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        // Outside a level: the panels of the screen on show, in drawing order.
        GameObject* canvas = GameObject::Find("Canvas");
        if (!canvas) return line.str() + "  (no level)";
        line << "  panels:";
        for (Transform* child : canvas->transform().children())
            if (child->gameObject().activeSelf()) line << " " << child->gameObject().name;
        return line.str();
    }
    if (gm->timerText) line << "  clock " << gm->timerText->text;
    if (gm->vehicleObj) {
        Vector3 p = gm->vehicleObj->transform().position();
        char at[80];
        std::snprintf(at, sizeof at, "  truck (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        line << at;
        if (auto* car = gm->vehicleObj->GetComponent<CarController>()) {
            // The buffer can be reused because the position text has already been copied into the
            // stream.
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

}  // namespace korveld

/*
 * Reacts to the player's contact by advancing the map route, switching its own object off and
 * playing a clip.
 */
#include "game/roadside/PlayPathSound.h"

#include "engine/core/GameObject.h"
#include "game/map/MapPoints.h"
#include "game/roadside/PlayerContact.h"
#include "game/session/SoundManager.h"

namespace korveld {

KORVELD_COMPONENT(PlayPathSound);

void PlayPathSound::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (MapPointsController* points = MapPointsController::Instance()) points->AdvanceMapPoint();
    gameObject().SetActive(false);
    // Played through SoundManager, since this object is already inactive by now.
    if (clip)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotClip(clip);
}

}  // namespace korveld

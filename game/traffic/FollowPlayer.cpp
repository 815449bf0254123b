/*
 * Copies the settings' player position onto this object in LateUpdate, leaving it in place without
 * a player.
 */
#include "game/traffic/FollowPlayer.h"

#include "game/traffic/AIContoller.h"

namespace korveld {

KORVELD_COMPONENT(FollowPlayer);

void FollowPlayer::LateUpdate() {
    AIContoller* settings = AIContoller::Instance();
    if (settings && settings->player) transform().SetPosition(settings->player->transform().position());
}

}  // namespace korveld

/*
 * Decides by tag, looking first at the touched object and then at the one that owns the physics
 * body.
 */
#include "game/roadside/PlayerContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/session/StaticObjects.h"

namespace korveld {

namespace {

// Accepts null, because a Collision hands over its object as a pointer.
bool Tagged(const GameObject* object) { return object && object->CompareTag(StaticObjects::PlayerTag); }

}  // namespace

bool IsPlayer(const Collider& other) {
    if (Tagged(&other.gameObject())) return true;
    // Null for a collider without a body, which then counts as not the player.
    const Rigidbody* body = other.attachedRigidbody();
    return body && Tagged(&body->gameObject());
}

bool IsPlayer(const Collision& collision) {
    if (Tagged(collision.gameObject)) return true;
    return collision.rigidbody && Tagged(&collision.rigidbody->gameObject());
}

}  // namespace korveld

// Whether what touched a roadside actor is the player's truck: the touching
// collider's object, or the object carrying its body, is tagged "Player".
// The truck's colliders sit on the body and on children (its cab), and each
// of them is its own contact.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace korveld {

bool IsPlayer(const Collider& other);
bool IsPlayer(const Collision& collision);

}  // namespace korveld

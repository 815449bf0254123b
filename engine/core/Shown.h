// Showing and hiding an object that a scene may have left unset: game code
// names its panels and buttons by reference, and an absent one is skipped.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/GameObject.h"

namespace korveld {

inline void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// Shown on screen: the object and all its parents are active.
inline bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace korveld

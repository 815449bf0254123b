/*
 * Switches a component's object on or off and gives a whole subtree one layer, ignoring null
 * arguments.
 */
#include "game/util/OtherExtentions.h"

#include "engine/core/GameObject.h"

namespace korveld {

void OtherExtentions::SetActive(Component* component, bool value) {
    if (component && !component->destroyed()) component->gameObject().SetActive(value);
}

void OtherExtentions::SetLayerRecursively(GameObject* object, int layer) {
    // Concerns the outermost call; the recursion passes addresses of existing objects.
    if (!object) return;
    object->layer = layer;
    for (Transform* child : object->transform().children()) SetLayerRecursively(&child->gameObject(), layer);
}

}  // namespace korveld

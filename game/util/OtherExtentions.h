// Small helpers on scene objects.
#pragma once

namespace korveld {

class Component;
class GameObject;

struct OtherExtentions {
    // Activates or deactivates the object that carries the component.
    static void SetActive(Component* component, bool value);
    // The object's layer, then each child subtree's in child order, depth first.
    static void SetLayerRecursively(GameObject* object, int layer);
};

}  // namespace korveld

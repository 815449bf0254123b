// CanvasGroup: fades and locks a whole UI subtree at once. Its alpha multiplies
// into every element below it, and its interactable and blocksRaycasts flags
// combine with those of the groups above (each can only switch off), up to a
// group that ignores its parents.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <algorithm>

namespace korveld {

class GameObject;

class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;  // off: pointers pass through to what lies beneath
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    void SetAlpha(float value) { alpha_ = std::clamp(value, 0.0f, 1.0f); }

    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the enabled groups on the object and above it make of it.
    static Effect On(const GameObject& object);

    void Awake() override { SetAlpha(alpha_); }

    static void Describe(ComponentType<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha_)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
            .Operation("SetAlpha", &CanvasGroup::SetAlpha);
    }

private:
    float alpha_ = 1;
};

}  // namespace korveld

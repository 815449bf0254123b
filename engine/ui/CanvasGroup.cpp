/*
 * Walks from an object up to the root, multiplying alphas (0.5 under 0.5 gives 0.25) and combining
 * flags.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace korveld {

KORVELD_COMPONENT(CanvasGroup);

CanvasGroup::Effect CanvasGroup::On(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            e.alpha *= g->alpha();
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so other groups on the same object still count whatever
        // their order.
        if (stop) break;
    }
    return e;
}

}  // namespace korveld

/*
 * Decides whether a control accepts input, asking the canvas groups last.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace korveld {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::On(gameObject()).interactable;
}

}  // namespace korveld

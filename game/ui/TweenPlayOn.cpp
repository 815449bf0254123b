#include "game/ui/TweenPlayOn.h"

namespace korveld {

KORVELD_COMPONENT(TweenPlayOnMouseHover);
KORVELD_COMPONENT(TweenPlayOnTrigger);

void PlayAll(const std::vector<Ref<TweenCustomAnimator>>& animations, const std::vector<std::string>& names,
             GameObject& owner) {
    // Handles taken first: an animation may destroy its object on completion.
    std::vector<Ref<TweenCustomAnimator>> all = animations;
    for (const std::string& name : names)
        for (TweenCustomAnimator* a : owner.GetComponents<TweenCustomAnimator>())
            if (a->Name == name) all.emplace_back(a);
    for (const Ref<TweenCustomAnimator>& a : all)
        if (a) a->PlayAnimation();
}

}  // namespace korveld

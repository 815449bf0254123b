// The animators' two companions: TweenPlayOnMouseHover plays a list of
// animators when the pointer enters, leaves, presses or releases its object;
// TweenPlayOnTrigger when a body enters or leaves its object's trigger. Both
// play every non-empty entry in order, and only for the event of their type.
#pragma once

#include "engine/ui/PointerListener.h"
#include "game/ui/TweenCustomAnimator.h"

#include <string>
#include <vector>

namespace korveld {

enum class MOUSE_HOVER_TYPE { onMouseEnter = 0, onMouseExit = 1, OnMouseClickDown = 2, OnMouseClickUp = 3 };
KORVELD_ENUM_NAMES(MOUSE_HOVER_TYPE, {MOUSE_HOVER_TYPE::onMouseEnter, "onMouseEnter"},
                   {MOUSE_HOVER_TYPE::onMouseExit, "onMouseExit"},
                   {MOUSE_HOVER_TYPE::OnMouseClickDown, "OnMouseClickDown"},
                   {MOUSE_HOVER_TYPE::OnMouseClickUp, "OnMouseClickUp"})
enum class WHICHTYPE { onEnter = 0, onExit = 1 };
KORVELD_ENUM_NAMES(WHICHTYPE, {WHICHTYPE::onEnter, "onEnter"}, {WHICHTYPE::onExit, "onExit"})

// Plays the entries, then the object's animators named in `names` (a file
// can reach only the first animator of an object by reference).
void PlayAll(const std::vector<Ref<TweenCustomAnimator>>& animations, const std::vector<std::string>& names,
             GameObject& owner);

class TweenPlayOnMouseHover : public PointerListener {
public:
    MOUSE_HOVER_TYPE type = MOUSE_HOVER_TYPE::onMouseEnter;  // "hoverType" in files
    std::vector<Ref<TweenCustomAnimator>> Animations;
    std::vector<std::string> animatorNames;

    void OnPointerEnter(const Vector2&) override { Play(MOUSE_HOVER_TYPE::onMouseEnter); }
    void OnPointerExit(const Vector2&) override { Play(MOUSE_HOVER_TYPE::onMouseExit); }
    void OnPointerDown(const Vector2&) override { Play(MOUSE_HOVER_TYPE::OnMouseClickDown); }
    void OnPointerUp(const Vector2&) override { Play(MOUSE_HOVER_TYPE::OnMouseClickUp); }

    static void Describe(ComponentType<TweenPlayOnMouseHover>& t) {
        t.Field("hoverType", &TweenPlayOnMouseHover::type)
            .Field("Animations", &TweenPlayOnMouseHover::Animations)
            .Field("animatorNames", &TweenPlayOnMouseHover::animatorNames);
    }

private:
    void Play(MOUSE_HOVER_TYPE event) {
        if (event == type) PlayAll(Animations, animatorNames, gameObject());
    }
};

class TweenPlayOnTrigger : public Component {
public:
    WHICHTYPE type = WHICHTYPE::onEnter;  // "triggerType" in files
    std::vector<Ref<TweenCustomAnimator>> Animations;
    std::vector<std::string> animatorNames;

    void OnTriggerEnter(Collider&) override {
        if (type == WHICHTYPE::onEnter) PlayAll(Animations, animatorNames, gameObject());
    }
    void OnTriggerExit(Collider&) override {
        if (type == WHICHTYPE::onExit) PlayAll(Animations, animatorNames, gameObject());
    }

    static void Describe(ComponentType<TweenPlayOnTrigger>& t) {
        t.Field("triggerType", &TweenPlayOnTrigger::type)
            .Field("Animations", &TweenPlayOnTrigger::Animations)
            .Field("animatorNames", &TweenPlayOnTrigger::animatorNames);
    }
};

}  // namespace korveld

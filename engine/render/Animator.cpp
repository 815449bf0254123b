/*
 * Runs a small state machine driven by named parameters. Awake fills the value table from the
 * declared parameters, and enabling enters the first state. Setters go through Slot, which may
 * create an entry, and getters through Peek, which never does; both refuse a name used with the
 * wrong type. Update tests the transitions against the table, takes at most one and then clears
 * the triggers whose turn has passed. Every state change goes through Enter, which raises the
 * event.
 */
#include "engine/render/Animator.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(Animator);

namespace {
const char* ParameterTypeName(AnimatorParameterType t) { return EnumName(t); }
}  // namespace

void Animator::Awake() {
    for (const AnimatorParameter& p : parameters) {
        if (p.name.empty()) {
            Log::Error("Animator on \"" + gameObject().name + "\": a parameter without a name is ignored");
            continue;
        }
        Value v;
        v.type = p.type;
        switch (p.type) {
            case AnimatorParameterType::Float: v.number = p.defaultValue; break;
            // The fraction is cut off towards zero: 2.7 starts as 2.
            case AnimatorParameterType::Int: v.number = static_cast<float>(static_cast<int>(p.defaultValue)); break;
            case AnimatorParameterType::Bool: v.number = p.defaultValue != 0 ? 1.0f : 0.0f; break;
            // The frame stamp stays 0, so a trigger that starts set can act in the first update
            // with a frame number above 0.
            case AnimatorParameterType::Trigger: v.triggered = p.defaultValue != 0; break;
        }
        // When a name is declared twice, the later declaration wins.
        values_[p.name] = v;
    }
}

// Without states this enters the empty name, which Update takes as not started yet.
void Animator::OnEnable() { Enter(states.empty() ? std::string() : states.front()); }

Animator::Value* Animator::Slot(const std::string& name, AnimatorParameterType type, const char* op) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        if (!parameters.empty()) {
            Log::Warning("Animator on \"" + gameObject().name + "\": " + op + " of \"" + name +
                         "\" ignored: no such parameter");
            return nullptr;
        }
        // With nothing declared, the first setter to use a name fixes its type for later calls.
        Value v;
        v.type = type;
        it = values_.emplace(name, v).first;
    }
    if (it->second.type != type) {
        Log::Error("Animator on \"" + gameObject().name + "\": " + op + " of \"" + name + "\" ignored: it is a " +
                   ParameterTypeName(it->second.type) + " parameter");
        return nullptr;
    }
    return &it->second;
}

const Animator::Value* Animator::Peek(const std::string& name, AnimatorParameterType type, const char* op) const {
    auto it = values_.find(name);
    if (it == values_.end()) return nullptr;  // never set: reads as the type's zero
    if (it->second.type != type) {
        Log::Error("Animator on \"" + gameObject().name + "\": " + op + " of \"" + name + "\": it is a " +
                   ParameterTypeName(it->second.type) + " parameter");
        return nullptr;
    }
    return &it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Slot(name, AnimatorParameterType::Bool, "SetBool")) v->number = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    const Value* v = Peek(name, AnimatorParameterType::Bool, "GetBool");
    return v && v->number != 0;
}
void Animator::SetInteger(const std::string& name, int value) {
    // Stored as a float, which holds whole numbers exactly up to 16,777,216.
    if (Value* v = Slot(name, AnimatorParameterType::Int, "SetInteger")) v->number = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = Peek(name, AnimatorParameterType::Int, "GetInteger");
    return v ? static_cast<int>(v->number) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = Slot(name, AnimatorParameterType::Float, "SetFloat")) v->number = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = Peek(name, AnimatorParameterType::Float, "GetFloat");
    return v ? v->number : 0.0f;
}
void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Slot(name, AnimatorParameterType::Trigger, "SetTrigger")) {
        v->triggered = true;
        // The stamp keeps the trigger from acting before a later frame; setting it again moves the
        // stamp forward.
        v->setInFrame = Time::frameCount();
    }
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Slot(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->triggered = false;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = Peek(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return v && v->triggered;
}
bool Animator::HasParameter(const std::string& name) const { return values_.count(name) > 0; }

void Animator::Play(const std::string& state) {
    // With no declared states, any name is accepted.
    if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
        Log::Warning("Animator on \"" + gameObject().name + "\": Play(\"" + state + "\") ignored: no such state");
        return;
    }
    Enter(state);
}

void Animator::Enter(const std::string& state) {
    // Stored before the event, so a listener that asks for the current state gets the new one.
    state_ = state;
    stateEntered.Invoke(state);
}

bool Animator::Holds(const AnimatorTransition& t, int64_t frame) const {
    auto it = values_.find(t.when);
    if (it == values_.end()) return false;
    const Value& v = it->second;
    switch (v.type) {
        // A trigger set in frame 10 does not hold in frame 10, whatever the update order, but does
        // in frame 11.
        case AnimatorParameterType::Trigger: return v.triggered && v.setInFrame < frame;
        case AnimatorParameterType::Bool: return (v.number != 0) == (t.value != 0);
        case AnimatorParameterType::Int: return static_cast<int>(v.number) == static_cast<int>(t.value);
        // Strictly greater: with a value of 1, a parameter at 1.0 does not hold and 1.5 does.
        case AnimatorParameterType::Float: return v.number > t.value;
    }
    return false;
}

void Animator::Update() {
    const int64_t frame = Time::frameCount();
    // States given after the animator became live (made in code) start here.
    if (state_.empty() && !states.empty()) Enter(states.front());
    // One transition a frame, the first authored that holds; a trigger it used is spent.
    for (const AnimatorTransition& t : transitions) {
        // Skipping a transition to the current state keeps an any-state transition from entering
        // its target again each frame. Holds is false for an unknown parameter, so the lookup
        // below always finds an entry.
        if ((!t.from.empty() && t.from != state_) || t.to == state_ || !Holds(t, frame)) continue;
        auto it = values_.find(t.when);
        // Spent before Enter raises its event, so a listener that sets the same trigger again
        // keeps it for the next frame.
        if (it->second.type == AnimatorParameterType::Trigger) it->second.triggered = false;
        Enter(t.to);
        break;
    }
    // Drops triggers that no transition used: one set in frame 10 is gone after the update of
    // frame 11, while one set during this frame stays for the next.
    for (auto& [name, v] : values_)
        if (v.type == AnimatorParameterType::Trigger && v.triggered && v.setInFrame < frame) v.triggered = false;
}

}  // namespace korveld

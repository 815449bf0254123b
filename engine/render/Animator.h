// Animator: an animation controller's state and named parameters (bool, int,
// float, trigger). The motion itself is drawn in apps/; this model keeps the
// current state and applies the authored transitions once per frame.
//
// A trigger set during a frame (or between two) acts in the animator's update
// of the next frame: it fires a transition waiting on it and is cleared, so
// callers see it set for the rest of the frame that set it, whatever the
// update order. A disabled or inactive animator does not update; its triggers wait.
// Parameters may be declared in the scene file; an animator with declared
// parameters refuses unknown names (warning), one without declares them on first use.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korveld {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
KORVELD_ENUM_NAMES(AnimatorParameterType, {AnimatorParameterType::Float, "Float"}, {AnimatorParameterType::Int, "Int"},
                   {AnimatorParameterType::Bool, "Bool"}, {AnimatorParameterType::Trigger, "Trigger"})

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // the starting value; bools and ints read it as 0 / non-zero and whole

    static void Describe(StructType<AnimatorParameter>& t) {
        t.Field("name", &AnimatorParameter::name)
            .Field("type", &AnimatorParameter::type)
            .Field("default", &AnimatorParameter::defaultValue);
    }
};

// From a state (empty: any state) to another when the parameter holds: a
// trigger is set, a bool equals `value` (non-zero is true), an int equals it,
// a float exceeds it.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string when;
    float value = 1;

    static void Describe(StructType<AnimatorTransition>& t) {
        t.Field("from", &AnimatorTransition::from)
            .Field("to", &AnimatorTransition::to)
            .Field("when", &AnimatorTransition::when)
            .Field("value", &AnimatorTransition::value);
    }
};

class Animator : public Component {
public:
    std::vector<std::string> states;  // the first is where the animator starts
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Enters a state at once; a state not among the declared ones is refused with a warning.
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& state) const { return state_ == state; }
    // Raised with the state's name whenever a state is entered (Play, a transition, enabling).
    Event<std::string> stateEntered;

    void Awake() override;
    void OnEnable() override;  // back to the first state; parameters keep their values
    void Update() override;

    static void Describe(ComponentType<Animator>& t) {
        t.Field("states", &Animator::states)
            .Field("parameters", &Animator::parameters)
            .Field("transitions", &Animator::transitions)
            .Field("speed", &Animator::speed)
            .Field("stateEntered", &Animator::stateEntered)
            .Operation("SetTrigger", &Animator::SetTrigger)
            .Operation("ResetTrigger", &Animator::ResetTrigger)
            .Operation("Play", &Animator::Play);
    }

private:
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float number = 0;  // floats, ints and bools (0 / 1)
        bool triggered = false;
        int64_t setInFrame = 0;
    };
    Value* Slot(const std::string& name, AnimatorParameterType type, const char* op);
    const Value* Peek(const std::string& name, AnimatorParameterType type, const char* op) const;
    bool Holds(const AnimatorTransition& t, int64_t frame) const;
    void Enter(const std::string& state);

    std::map<std::string, Value> values_;
    std::string state_;
};

}  // namespace korveld

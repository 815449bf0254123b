// Component: behaviour attached to a GameObject. Lifecycle hooks are virtual and
// empty; the world calls only the hooks a type overrides (see HooksOf below), in
// the order written in engine/core/World.h.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/ComponentTypeId.h"
#include "engine/sequence/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace korveld {

class GameObject;
class Transform;
class Collider;
struct Collision;

enum Hook : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookUpdate = 1u << 3,
    kHookLateUpdate = 1u << 4,
    kHookFixedUpdate = 1u << 5,
    kHookOnDisable = 1u << 6,
    kHookOnDestroy = 1u << 7,
    kHookAll = 0xFFFFFFFFu,
};

class Component : private SequenceHost {
public:
    Component() : life_(std::make_shared<const char>(0)) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Lifecycle. Awake runs once at the first activation of the object, even
    // when the component itself is disabled; Start runs once, before the
    // component's first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& TypeName() const { return typeName_; }
    // The concrete class's ComponentTypeId; 0 for one made outside MakeComponent.
    uint32_t TypeId() const { return typeId_; }
    // Whether this component is a T (or derives from it), without dynamic_cast once the pair was seen.
    template <class T>
    bool Is() const {
        return IsComponentOf<T>(*this, typeId_);
    }

    // The component's own switch; it runs only when enabled and its object is
    // active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return live_; }

    // Sequences run on this component as host: they stop when its object is
    // deactivated or it is destroyed (disabling the component alone does not
    // stop them). Starting one on an inactive object is refused with an error.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

    // Delayed calls in scaled game time on the same scheduler.
    void Invoke(std::function<void()> call, float delaySeconds);
    void InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatRate);
    void CancelInvoke();
    bool IsInvoking() const;

    const LifeToken& Life() const { return life_; }
    bool destroyed() const { return destroyPending_ || !owner_; }

private:
    friend class GameObject;
    friend class World;
    template <class T>
    friend std::unique_ptr<T> MakeComponent();

    // The scheduler's reports on the sequences hosted here.
    void SequenceStarted(const SequenceHandle& started) override;
    void SequenceEnded(const SequenceHandle& ended) override;
    std::string SequenceHostName() const override;

    GameObject* owner_ = nullptr;
    LifeToken life_;
    std::string typeName_ = "Component";
    uint32_t hooks_ = kHookAll;
    uint32_t typeId_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    int32_t updateSlot_ = -1, lateSlot_ = -1, fixedSlot_ = -1;
    // Running sequences hosted here, in start order, from hostedHead_ on (the
    // entries before it are spent). Sequences mostly end first in, first out
    // (equal waits) or last in, first out (short work beside a long loop);
    // an end shifts the shorter side of the list, so both cost O(1).
    struct Hosted {
        SequenceHandle handle;
        bool invoke;  // made by Invoke or InvokeRepeating
    };
    std::vector<Hosted> hosted_;
    uint32_t hostedHead_ = 0;
    uint32_t invokeCount_ = 0;
    bool HostsSequences() const { return hostedHead_ < hosted_.size(); }
    // Forgets and returns the running sequences, or only the delayed calls.
    std::vector<SequenceHandle> TakeHosted(bool invokesOnly);
    void MarkInvoke(const SequenceHandle& h);
};

// Which hooks T overrides, found at compile time so the world never calls an
// empty Update for ten thousand components.
template <class T>
constexpr uint32_t HooksOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= kHookAwake;
    if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookOnEnable;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookOnDisable;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= kHookOnDestroy;
    return m;
}

// The one way components are made: records the hooks and the type name.
const std::string& TypeNameOf(const std::type_info& type);
template <class T>
std::unique_ptr<T> MakeComponent() {
    auto c = std::make_unique<T>();
    c->hooks_ = HooksOf<T>();
    c->typeName_ = TypeNameOf(typeid(T));
    c->typeId_ = ComponentTypeId<T>();
    return c;
}

}  // namespace korveld

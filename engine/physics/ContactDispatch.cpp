// PhysicsSystem: hands the events of a step to components. Each side hears
// about the other: the collider's own object and, when the collider sits on
// a child, the object carrying its Rigidbody. An event whose collider or
// object is destroyed (or waiting to be) is dropped; once an event has begun,
// it reaches both sides even if a callback destroys one of them (a coin that
// destroys itself on pick-up is still seen by the player), unless an object
// is deleted outright. Every target is checked again right before its call.
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <exception>
#include <functional>
#include <string>

namespace korveld {

namespace {

bool Gone(const Collider* c) { return !c || c->destroyed() || c->gameObject().destroyed(); }
bool Deleted(const Ref<Collider>& c) { return !c; }

// An object and the value its components receive.
template <class Arg>
struct Target {
    Ref<GameObject> object;
    Arg arg;
};

// Calls `hook` on every enabled component of `object`, over a copy of its
// list; stops when the object or what the call names goes away.
void CallComponents(const Ref<GameObject>& holder, const char* hook, const std::function<bool()>& stillValid,
                    const std::function<void(Component&)>& call) {
    if (!holder || !stillValid()) return;
    std::vector<Ref<Component>> components;
    components.reserve(holder->components().size());
    for (auto& c : holder->components()) components.emplace_back(c.get());
    for (Ref<Component>& ref : components) {
        if (!holder || !stillValid()) return;
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Error(std::string(hook) + " of \"" + holder->name + "\" (" + c->TypeName() + ") failed: " + e.what());
        }
    }
}

}  // namespace

void PhysicsSystem::Dispatch() {
    world_.DrainEvents(events_);
    if (events_.Empty()) return;

    auto carrier = [this](Collider& c) -> GameObject* {
        Rigidbody* rb = OwnerOf(c);
        return rb && !rb->destroyed() && &rb->gameObject() != &c.gameObject() ? &rb->gameObject() : nullptr;
    };

    auto deliverTrigger = [&](const TriggerEvent& e, bool entered) {
        Collider* trigger = ColliderOfKey(e.triggerUserValue);
        Collider* other = ColliderOfKey(e.otherUserValue);
        if (Gone(trigger) || Gone(other)) return;
        std::vector<Target<Collider*>> targets;
        auto add = [&](GameObject* object, Collider* arg) {
            if (!object) return;
            for (auto& t : targets)
                if (t.object == object && t.arg == arg) return;
            targets.push_back({Ref<GameObject>(object), arg});
        };
        add(&trigger->gameObject(), other);
        add(carrier(*trigger), other);
        add(&other->gameObject(), trigger);
        add(carrier(*other), trigger);
        Ref<Collider> triggerRef(trigger), otherRef(other);
        auto valid = [&] { return !Deleted(triggerRef) && !Deleted(otherRef); };
        const char* hook = entered ? "OnTriggerEnter" : "OnTriggerExit";
        for (auto& t : targets) {
            if (!valid()) return;
            Collider* arg = t.arg;
            CallComponents(t.object, hook, valid, [&](Component& c) {
                if (entered)
                    c.OnTriggerEnter(*arg);
                else
                    c.OnTriggerExit(*arg);
            });
        }
    };

    auto deliverCollision = [&](const CollisionEvent& e) {
        Collider* a = ColliderOfKey(e.userValueA);
        Collider* b = ColliderOfKey(e.userValueB);
        if (Gone(a) || Gone(b)) return;
        Rigidbody* bodyA = a->body_;
        Rigidbody* bodyB = b->body_;
        const Vector3 va = bodyA ? bodyA->velocityBeforeStep_ : Vector3(0.0f);
        const Vector3 vb = bodyB ? bodyB->velocityBeforeStep_ : Vector3(0.0f);
        Collision forA{b, &b->gameObject(), bodyB,   bodyB ? &bodyB->transform() : &b->transform(),
                       a, vb - va,          e.point, e.normal};
        Collision forB{a, &a->gameObject(), bodyA,   bodyA ? &bodyA->transform() : &a->transform(),
                       b, va - vb,          e.point, -e.normal};
        std::vector<Target<const Collision*>> targets;
        auto add = [&](GameObject* object, const Collision* arg) {
            if (!object) return;
            for (auto& t : targets)
                if (t.object == object) return;
            targets.push_back({Ref<GameObject>(object), arg});
        };
        add(&a->gameObject(), &forA);
        add(carrier(*a), &forA);
        add(&b->gameObject(), &forB);
        add(carrier(*b), &forB);
        Ref<Collider> aRef(a), bRef(b);
        auto valid = [&] { return !Deleted(aRef) && !Deleted(bRef); };
        for (auto& t : targets) {
            if (!valid()) return;
            const Collision* arg = t.arg;
            CallComponents(t.object, "OnCollisionEnter", valid, [&](Component& c) { c.OnCollisionEnter(*arg); });
        }
    };

    for (const TriggerEvent& e : events_.triggerLeft) deliverTrigger(e, false);
    for (const TriggerEvent& e : events_.triggerEntered) deliverTrigger(e, true);
    for (const CollisionEvent& e : events_.collisionBegan) deliverCollision(e);
}

}  // namespace korveld

// One registered instance per component type, by one rule written once here.
//
// The rule (Singleton<T>, and SingletonRules' defaults):
//   - creation: the first component of T to wake registers itself while no
//     live one is registered; a later one removes itself (only the
//     component, never its object);
//   - destruction of any component of T clears the registration;
//   - Instance() reads the registration and, while it is empty, searches the
//     active objects of the loaded scenes and registers what it finds;
//   - dontDestroyOnLoad (an editor value per object) moves the registered
//     one's object to the root and keeps it across scene changes; a removed
//     duplicate's object stays where it is and goes with its scene, so
//     reloading a scene that holds a kept manager leaves nothing behind.
// Managers with rules of their own (GameManager, DatabaseManager, SoundManager,
// GameAnalyticsController) state them as SingletonRules and go through the same
// SingletonSlot steps; they are not Singleton<T> subclasses, so scenes see no
// new editor value on them.
//
// Where registrations are kept: SingletonRegistration<T>() is the only place,
// a service of the current world, so two worlds never share a registration.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace korveld {

struct SingletonRules {
    enum class Duplicate {
        RemoveComponent,  // a later component removes itself
        RemoveObject,     // a later component removes its whole object
        TakeOver,         // the newest component is registered; older ones stay
    };
    Duplicate duplicate = Duplicate::RemoveComponent;
    // True: any destruction of a T clears the registration (the next read
    // searches again). False: only the registered one's own destruction does.
    bool clearOnAnyDestruction = true;
    // Instance() searches the loaded scenes while nothing is registered.
    bool searchWhenEmpty = true;
    // The registered component's object is kept across scene changes when it
    // stands at the root of its scene. Only while it is registered: one taken
    // over by a newer component goes back to the active scene and goes with it
    // (else every scene load would add one kept object for good), and one
    // registered again by the search is kept again.
    bool keepRegisteredRootAcrossScenes = false;
};

template <class T>
struct SingletonRegistrationOf : Service {
    Ref<T> registered;
};

// The registration of type T in the current world. The only storage of registrations.
template <class T>
Ref<T>& SingletonRegistration() {
    return WorldService<SingletonRegistrationOf<T>>().registered;
}

// The steps of the rule for type T, given that type's rules.
template <class T>
struct SingletonSlot {
    static T* Instance(const SingletonRules& rules) {
        if (!World::CurrentOrNull()) return nullptr;
        Ref<T>& registered = SingletonRegistration<T>();
        if (!registered && rules.searchWhenEmpty) {
            registered = FindObjectOfType<T>();
            if (registered) Keep(*registered, rules);
        }
        return registered.Get();
    }

    // The creation step. True when `self` is the registered instance after it;
    // false when `self` (or its object) has been removed as a duplicate.
    static bool Created(T& self, const SingletonRules& rules) {
        Ref<T>& registered = SingletonRegistration<T>();
        // An empty registration does not mean there is none: the removal of a
        // duplicate clears it (clearOnAnyDestruction) while the one kept
        // across scenes lives on. That one stays the manager, so a scene
        // reloaded over a kept manager never makes a second kept one.
        if (!registered && rules.duplicate != SingletonRules::Duplicate::TakeOver) registered = FindKept(self);
        if (!registered || rules.duplicate == SingletonRules::Duplicate::TakeOver) {
            if (registered && registered.Get() != &self && rules.keepRegisteredRootAcrossScenes &&
                &registered->gameObject() != &self.gameObject())
                StopKeepingAcrossScenes(&registered->gameObject());
            registered = &self;
        }
        if (registered.Get() != &self) {
            if (rules.duplicate == SingletonRules::Duplicate::RemoveObject)
                Destroy(&self.gameObject());
            else
                Destroy(&self);
            return false;
        }
        Keep(self, rules);
        return true;
    }

    // The destruction step.
    static void Destroyed(T& self, const SingletonRules& rules) {
        Ref<T>& registered = SingletonRegistration<T>();
        if (rules.clearOnAnyDestruction || registered.Get() == &self) registered.Reset();
    }

private:
    // A live T, other than `self`, on an object kept across scenes.
    static T* FindKept(const T& self) {
        for (GameObject* root : World::Current().scenes().SurvivorScene()->rootObjects())
            if (!root->destroyed())
                for (T* t : root->GetComponentsInChildren<T>(true))
                    if (t != &self) return t;
        return nullptr;
    }
    static void Keep(T& self, const SingletonRules& rules) {
        if (rules.keepRegisteredRootAcrossScenes && !self.transform().parent()) KeepAcrossScenes(&self.gameObject());
    }
};

// The component base that follows the rule with its defaults.
template <class T>
class Singleton : public Component {
public:
    bool dontDestroyOnLoad = false;  // kept across scene changes, moved to the root at creation

    // The registered instance, searched for among the active objects of the
    // loaded scenes while none is registered; null when there is none.
    static T* Instance() { return SingletonSlot<T>::Instance(kRules); }

    // The creation step; an override runs this first.
    void Awake() override {
        if (!SingletonSlot<T>::Created(static_cast<T&>(*this), kRules)) return;
        if (dontDestroyOnLoad) {
            transform().SetParent(nullptr);
            KeepAcrossScenes(&gameObject());
        }
    }

    // The destruction step; an override runs this first.
    void OnDestroy() override { SingletonSlot<T>::Destroyed(static_cast<T&>(*this), kRules); }

    static void DescribeInherited(ComponentType<T>& t) {
        t.Field("dontDestroyOnLoad", &Singleton<T>::dontDestroyOnLoad);
    }

private:
    static constexpr SingletonRules kRules{};
};

}  // namespace korveld

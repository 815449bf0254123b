// One registered instance per component type, by one rule written once here.
//
// The rule (Singleton<T>, and SingletonRules' defaults):
//   - creation: the first component of T to wake registers itself while no
//     live one is registered; a later one removes itself (only the
//     component, never its object);
//   - destruction of any component of T clears the registration;
//   - Instance() reads the registration and, while it is empty, searches the
//     active objects of the loaded scenes and registers what it finds;
//   - dontDestroyOnLoad (an editor value per object) moves the object to the
//     root and keeps it across scene changes, a removed duplicate's too.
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
    // stands at the root of its scene.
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
        if (!registered && rules.searchWhenEmpty) registered = FindObjectOfType<T>();
        return registered.Get();
    }

    // The creation step. True when `self` is the registered instance after it;
    // false when `self` (or its object) has been removed as a duplicate.
    static bool Created(T& self, const SingletonRules& rules) {
        Ref<T>& registered = SingletonRegistration<T>();
        if (!registered || rules.duplicate == SingletonRules::Duplicate::TakeOver) registered = &self;
        if (registered.Get() != &self) {
            if (rules.duplicate == SingletonRules::Duplicate::RemoveObject)
                Destroy(&self.gameObject());
            else
                Destroy(&self);
            return false;
        }
        if (rules.keepRegisteredRootAcrossScenes && !self.transform().parent()) KeepAcrossScenes(&self.gameObject());
        return true;
    }

    // The destruction step.
    static void Destroyed(T& self, const SingletonRules& rules) {
        Ref<T>& registered = SingletonRegistration<T>();
        if (rules.clearOnAnyDestruction || registered.Get() == &self) registered.Reset();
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
        SingletonSlot<T>::Created(static_cast<T&>(*this), kRules);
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

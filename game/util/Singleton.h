// The component base with one registered instance per type T, optionally kept
// across scene changes. The first component of T to wake registers itself;
// later ones remove themselves (only the component, never its object). Any
// destruction of a T clears the registration, and the next Instance() read
// finds the surviving object again by search.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace korveld {

template <class T>
class Singleton : public Component {
public:
    bool dontDestroyOnLoad = false;  // kept across scene changes, moved to the root at creation

    // The registered instance, searched for among the active objects of the
    // loaded scenes while none is registered; null when there is none.
    static T* Instance() {
        if (!instance_ && World::CurrentOrNull()) instance_ = FindObjectOfType<T>();
        return instance_.Get();
    }

    // The creation step; an override runs this first.
    void Awake() override {
        if (!instance_)
            instance_ = static_cast<T*>(this);
        else if (instance_.Get() != static_cast<T*>(this))
            Destroy(this);
        if (dontDestroyOnLoad) {
            transform().SetParent(nullptr);
            KeepAcrossScenes(&gameObject());
        }
    }

    // The destruction step; an override runs this first.
    void OnDestroy() override { instance_.Reset(); }

    static void DescribeInherited(ComponentType<T>& t) { t.Field("dontDestroyOnLoad", &Singleton<T>::dontDestroyOnLoad); }

private:
    static inline Ref<T> instance_;
};

}  // namespace korveld

// GameObject: a named thing in a scene with a Transform, a tag, a layer, an
// active flag and its components. Objects are created and owned by the world;
// Destroy is deferred to the end of the frame.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/WatchedValue.h"

#include <memory>
#include <string>
#include <vector>

namespace korveld {

class Scene;

class GameObject {
public:
    // Creates an active object at the root of the active scene.
    static GameObject* Create(const std::string& name = "GameObject");

    std::string name;
    std::string tag = "Untagged";
    // Watched: a write raises the world's count of layer writes
    // (TransformChanges::layerWrites), so systems keyed on layers notice it.
    WatchedValue<int, GameObject> layer{this, 0};

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Null, with an error logged, when this object or a parent of it is being
    // destroyed; null too when the new component's Awake destroyed the object at once.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(Attach(MakeComponent<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    // By component type id: an integer compare per component, and a table
    // look-up for base classes (engine/core/ComponentTypeId.h).
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_ && IsComponentOf<T>(*c, c->typeId_)) return Cast<T>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents<T>(out);
        return out;
    }
    // Appends to `out` (no allocation once it has grown); returns how many it added.
    template <class T>
    size_t AppendComponents(std::vector<T*>& out) const {
        const size_t before = out.size();
        for (auto& c : components_)
            if (!c->destroyPending_ && IsComponentOf<T>(*c, c->typeId_)) out.push_back(Cast<T>(c.get()));
        return out.size() - before;
    }
    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponentByName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    const LifeToken& Life() const { return life_; }
    bool destroyed() const { return destroyPending_; }
    bool survivesSceneChanges() const { return keptAcrossScenes_; }

    // Finds an active object by name, or by a path "Root/Child/Leaf", in the loaded scenes.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject();

private:
    friend class World;
    friend class Component;
    friend class SceneManager;
    friend class Transform;
    friend class ObjectBuilder;
    template <class V, class O>
    friend class WatchedValue;
    void ValueWritten();
    friend void KeepAcrossScenes(GameObject*);
    friend void StopKeepingAcrossScenes(GameObject*);
    explicit GameObject(std::string name);
    template <class T>
    static T* Cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    Component* Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents<T>(out);
        for (Transform* child : transform_.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_{this};
    LifeToken life_;
    Scene* scene_ = nullptr;  // set on roots; children read their root's
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool keptAcrossScenes_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deferred destruction, flushed at the end of the frame: the object with its
// children, or a single component.
void Destroy(GameObject* object);
void Destroy(Component* component);
// At once; from inside a lifecycle callback (Awake, OnEnable, OnDisable,
// OnDestroy, ...) the object is switched off at once and deleted when the
// engine's walk over the tree ends, before the call that began it returns.
void DestroyImmediate(GameObject* object);
// Moves a root object into the scene that survives scene changes.
void KeepAcrossScenes(GameObject* object);
// Moves a kept root object back into the active scene, with which it then goes.
void StopKeepingAcrossScenes(GameObject* object);

template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

}  // namespace korveld

/*
 * Creates game objects, attaches components to them, finds them by name, path or tag, and passes
 * destruction on to the current world. The world makes each object while the scene manager keeps
 * it in a scene's list of roots, so creation and moves between scenes involve both. Activation and
 * component start-up are left to the world, once the object's own flags and lists are up to date.
 * The lookups walk the scene manager's objects with a callback that returns false to stop.
 */
#include "engine/core/GameObject.h"

#include "engine/base/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TransformChanges.h"
#include "engine/core/World.h"

namespace korveld {

GameObject::GameObject(std::string n) : name(std::move(n)), life_(std::make_shared<const char>(0)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) {
    World& world = World::Current();
    GameObject* object = world.NewObject(name);
    Scene* scene = world.scenes().Active();
    if (!scene) scene = world.scenes().CreateScene("Untitled");
    // The object joins a scene before its activation is refreshed, so the refresh works on an
    // object that already has its place.
    world.scenes().AddRoot(*scene, *object);
    world.RefreshActivation(*object);
    return object;
}

void GameObject::ValueWritten() {
    if (transform_.changes_) transform_.changes_->NoteLayerWrite();
}

Scene* GameObject::scene() const {
    // Only the root's scene_ is read, so a whole subtree changes scene when its root does.
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().scene_;
}

void GameObject::SetActive(bool value) {
    // Writing the value it already has costs no refresh. activeInHierarchy_ is not touched here;
    // that is left to the world.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    World::Current().RefreshActivation(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    // A component added now would never wake, and the deletion under way may be walking this list.
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& going = t->gameObject();
        if (!going.destroyPending_) continue;
        Log::Error(c->TypeName() + " not added to \"" + name + "\": " +
                   (&going == this ? std::string("it is being destroyed")
                                   : "its parent \"" + going.name + "\" is being destroyed"));
        return nullptr;
    }
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // Attaching can run code that destroys the object and leaves raw dangling, so the Ref is taken
    // before the call and read after it.
    Ref<Component> attached = raw;
    World::Current().ComponentAttached(*raw);
    return attached.Get();  // empty when its Awake destroyed its object at once
}

Component* GameObject::GetComponentByName(const std::string& typeName) const {
    // The name must match exactly, and the first match in list order wins.
    for (auto& c : components_)
        if (!c->destroyPending_ && c->TypeName() == typeName) return c.get();
    return nullptr;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    if (nameOrPath.find('/') != std::string::npos) {
        // "Root/Child/Leaf" splits into "Root" and "Child/Leaf". A root whose path leads nowhere,
        // or to an inactive object, does not end the walk, so a later root of the same name can
        // still match.
        std::string first = nameOrPath.substr(0, nameOrPath.find('/'));
        std::string rest = nameOrPath.substr(first.size() + 1);
        GameObject* found = nullptr;
        World::Current().scenes().ForEachObject([&](GameObject& o) {
            if (o.transform().parent() == nullptr && o.name == first) {
                Transform* t = o.transform().Find(rest);
                if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
            }
            return found == nullptr;
        });
        return found;
    }
    GameObject* found = nullptr;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (o.name == nameOrPath) found = &o;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (o.tag == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

void Destroy(GameObject* object) {
    if (object) World::Current().RequestDestroy(*object);
}

void Destroy(Component* component) {
    if (component) World::Current().RequestDestroy(*component);
}

void DestroyImmediate(GameObject* object) {
    if (object) World::Current().DestroyNow(*object);
}

void KeepAcrossScenes(GameObject* object) {
    if (!object) return;
    World& world = World::Current();
    if (object->transform().parent()) {
        Log::Warning("KeepAcrossScenes works on root objects only: \"" + object->name + "\" is a child");
        return;
    }
    SceneManager& scenes = world.scenes();
    // Removed before it is added, so the object is not in two root lists. Its children need no
    // step of their own, since scene() asks the root.
    scenes.RemoveRoot(*object);
    scenes.AddRoot(*scenes.SurvivorScene(), *object);
    object->keptAcrossScenes_ = true;
}

void StopKeepingAcrossScenes(GameObject* object) {
    // The flag makes a second call, or a call on an object that was not kept, do nothing.
    if (!object || !object->keptAcrossScenes_) return;
    SceneManager& scenes = World::Current().scenes();
    Scene* active = scenes.Active();
    if (!active) active = scenes.CreateScene("Untitled");
    scenes.RemoveRoot(*object);
    scenes.AddRoot(*active, *object);
    object->keptAcrossScenes_ = false;
}

}  // namespace korveld

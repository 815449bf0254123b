/*
 * Keeps local values as the source and derives world values from them on demand. A write goes
 * through Changed, which drops the cached values of the subtree and marks the transform for the
 * watchers; the next read runs Compute, which pulls the parent's values first. World setters turn
 * the given value into a local one through the parent, compute at once, then put the exact given
 * value into the cache. Re-parenting uses the same setters to keep the world pose.
 */
#include "engine/core/Transform.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TransformChanges.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace korveld {

// Cached() on the parent recurses upwards, so the ancestors are clean before this transform uses
// their values.
void Transform::Compute() const {
    const Vector3& lp = localPosition.value_;
    const Quaternion& lr = localRotation.value_;
    const Vector3& ls = localScale.value_;
    // Translation * rotation * scale, built as an affine matrix directly (the
    // same product as glm's translate, mat4_cast and scale, without two
    // full 4x4 multiplies).
    const glm::mat3 turn = glm::mat3_cast(lr);
    const glm::mat3 local(turn[0] * ls.x, turn[1] * ls.y, turn[2] * ls.z);
    if (parent_) {
        const WorldValues& p = parent_->Cached();
        const glm::mat3 parentLinear(p.matrix);
        const glm::mat3 linear = parentLinear * local;
        world_.position = parentLinear * lp + Vector3(p.matrix[3]);
        world_.matrix = glm::mat4(glm::vec4(linear[0], 0.0f), glm::vec4(linear[1], 0.0f), glm::vec4(linear[2], 0.0f),
                                  glm::vec4(world_.position, 1.0f));
        world_.rotation = p.rotation * lr;
        // Scales multiply per axis, so under a turned parent with uneven scale this is an
        // approximation; the matrix carries the full product, shear included.
        world_.scale = p.scale * ls;
    } else {
        world_.matrix = glm::mat4(glm::vec4(local[0], 0.0f), glm::vec4(local[1], 0.0f), glm::vec4(local[2], 0.0f),
                                  glm::vec4(lp, 1.0f));
        world_.position = lp;
        world_.rotation = lr;
        world_.scale = ls;
    }
    dirty_ = false;
    // The inverse is only marked stale here and is built when worldToLocalMatrix asks for it.
    inverseDirty_ = true;
    // This child is clean now, so the parent's next Invalidate must walk its children again; left
    // true, the flag would leave this cache stale.
    if (parent_) parent_->childrenDirty_ = false;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // Needed before the flag is tested: Invalidate does not touch inverseDirty_, only Compute sets
    // it, so a dirty transform would otherwise return an old inverse.
    Cached();
    if (!inverseDirty_) return inverse_;
    // Composed from the local values, so a zero scale maps to 0 instead of
    // making the whole matrix singular.
    auto safe = [](float s) { return std::abs(s) < 1e-12f ? 0.0f : 1.0f / s; };
    const Vector3& ls = localScale.value_;
    // The inverse of translate * rotate * scale undoes the steps in reverse order. A local scale
    // of (2, 0, 1) gives the factors (0.5, 0, 1).
    const glm::mat4 inverseLocal = glm::scale(glm::mat4(1), Vector3(safe(ls.x), safe(ls.y), safe(ls.z))) *
                                   glm::mat4_cast(glm::inverse(localRotation.value_)) *
                                   glm::translate(glm::mat4(1), -localPosition.value_);
    inverse_ = parent_ ? inverseLocal * parent_->worldToLocalMatrix() : inverseLocal;
    inverseDirty_ = false;
    return inverse_;
}

void Transform::Invalidate() {
    if (dirty_) return;  // its subtree is dirty already
    dirty_ = true;
    // Children nobody read since they were last dropped are not visited
    // again: a moved body whose parts are read only through it touches no part.
    if (childrenDirty_) return;
    for (Transform* c : children_) c->Invalidate();
    childrenDirty_ = true;
}

// The version rises only for the transform written to, not for descendants that move along with
// it.
void Transform::Changed() {
    ++version_;
    Invalidate();
    if (changes_) changes_->Mark(*this);
}

// Writes value_ directly, since assigning the three values would raise the version and invalidate
// three times.
void Transform::SetLocalPose(const Vector3& p, const Quaternion& r, const Vector3& s) {
    localPosition.value_ = p;
    localRotation.value_ = r;
    localScale.value_ = s;
    Changed();
}

// The world setters read back exactly what they were given: the local value
// is derived through the parent's inverse, which does not round-trip to the
// last bit, so the cache holds the given world value until the next change.
void Transform::SetPosition(const Vector3& world) {
    const Vector3 given = world;  // `world` may be a reference into this cache
    // The assignment runs Changed, so the cache is dirty until Compute fills it; the given
    // position has to be stored after that or it would be overwritten.
    localPosition = parent_ ? parent_->InverseTransformPoint(given) : given;
    Compute();
    world_.position = given;
}

void Transform::SetRotation(const Quaternion& world) {
    const Quaternion given = world;
    // A turn of its own leaves the world position as it was (as set, if it was).
    const bool keepPosition = !dirty_;
    const Vector3 position = world_.position;
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * given) : given;
    Compute();
    world_.rotation = given;
    if (keepPosition) world_.position = position;
}

// Both local values are derived before Changed runs, so the pair costs one invalidation and one
// Compute.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    const Vector3 position = p;
    const Quaternion rotation = r;
    if (parent_) {
        localPosition.value_ = parent_->InverseTransformPoint(position);
        localRotation.value_ = glm::normalize(glm::inverse(parent_->rotation()) * rotation);
    } else {
        localPosition.value_ = position;
        localRotation.value_ = rotation;
    }
    Changed();
    Compute();
    world_.position = position;
    world_.rotation = rotation;
}

void Transform::Translate(const Vector3& delta, bool inWorldSpace) {
    // A local delta is turned by the rotation but not scaled, so its length stays in world units.
    SetPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool inWorldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    Quaternion q = math::Euler(eulerDegrees);
    if (inWorldSpace)
        SetRotation(q * rotation());
    else
        localRotation = glm::normalize(localRotation * q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // A point closer than 1e-6 gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(math::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making a transform its own parent is refused
    // too.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("cannot make \"" + owner_->name + "\" a child of its own descendant");
            return;
        }
    }
    // The world pose must be read before the links change; afterwards it would be computed under
    // the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    World& world = World::Current();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        world.scenes().RemoveRoot(*owner_);
    }
    Scene* scene = owner_->scene();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (scene) {
        world.scenes().AddRoot(*scene, *owner_);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives local scale 3. On an axis where the
        // parent's scale is about zero, the world number is used undivided.
        auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        localScale = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
    }
    // With worldPositionStays false no local value was written, so this call is what drops the
    // cache computed under the old parent.
    Changed();
    world.RefreshActivation(*owner_);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Roots are counted in their scene's root list. A transform with neither parent nor scene reports
// 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = owner_->scene()) {
        const auto& roots = s->rootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == owner_) return static_cast<int>(i);
        return 0;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

// Does nothing for a root. The index counts positions after removal: moving A to 2 in [A, B, C]
// leaves [B, C], then gives [B, C, A]. Order does not affect world values, so no cache is dropped.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size is one past the last valid index once this child is removed; the clamp in
    // SetSiblingIndex brings it back.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// An empty path returns this transform. Each level takes the first live child with the name and
// never goes back, so with two children called "Arm", "Arm/Hand" is searched for in the first
// alone.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (!c->owner_->destroyed() && c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace korveld

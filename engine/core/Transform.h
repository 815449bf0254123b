// Transform: an object's place in the hierarchy (parent, children in order) and
// its local and world position, rotation and scale.
//
// World values are cached: a read costs a load once computed. Writing a local
// value (through its LocalValue), a world setter or the parent drops the
// cache of this transform and everything below it (a subtree already dropped
// is not walked again) and lists this transform with the world's
// TransformChanges, so systems visit only what moved. The cache is filled on
// the next read, parents first.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/LocalValue.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korveld {

class GameObject;
class TransformChanges;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    LocalValue<Vector3> localPosition{this, Vector3(0, 0, 0)};
    LocalValue<Quaternion> localRotation{this, Quaternion(1, 0, 0, 0)};
    LocalValue<Vector3> localScale{this, Vector3(1, 1, 1)};

    void SetLocalPosition(const Vector3& p) { localPosition = p; }
    void SetLocalRotation(const Quaternion& r) { localRotation = r; }
    void SetLocalScale(const Vector3& s) { localScale = s; }
    // All three at once, with one invalidation.
    void SetLocalPose(const Vector3& p, const Quaternion& r, const Vector3& s);

    Vector3 position() const { return Cached().position; }
    void SetPosition(const Vector3& world);
    Quaternion rotation() const { return Cached().rotation; }
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation = math::Euler(e); }
    Vector3 lossyScale() const { return Cached().scale; }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const { return Cached().matrix; }
    const glm::mat4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const { return Vector3(Cached().matrix * glm::vec4(local, 1.0f)); }
    Vector3 InverseTransformPoint(const Vector3& world) const {
        return Vector3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
    }
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vector3& delta, bool inWorldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool inWorldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

    // Hierarchy. worldPositionStays keeps the world pose when re-parenting.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    // Descendant by a path of names separated by '/', inactive ones included.
    Transform* Find(std::string_view path) const;

    // Raised by every change of this transform's local values or parent.
    uint64_t version() const { return version_; }
    // False while the world values wait to be computed again (for tests and tools).
    bool worldValuesCached() const { return !dirty_; }

private:
    friend class GameObject;
    friend class ObjectBuilder;
    friend class World;
    friend class TransformChanges;
    template <class V, class O>
    friend class WatchedValue;

    struct WorldValues {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        glm::mat4 matrix{1.0f};
    };
    const WorldValues& Cached() const {
        if (dirty_) Compute();
        return world_;
    }
    void Compute() const;
    // A local value or the parent changed: version, cache, change list.
    void Changed();
    void ValueWritten() { Changed(); }
    void Invalidate();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    TransformChanges* changes_ = nullptr;  // the world's list; null for a transform outside a world

    mutable WorldValues world_;
    mutable glm::mat4 inverse_{1.0f};
    mutable bool dirty_ = true;  // a dirty transform's whole subtree is dirty too
    // Every child is dirty (so their subtrees too): a child's Compute clears it.
    mutable bool childrenDirty_ = false;
    mutable bool inverseDirty_ = true;

    // TransformChanges' bookkeeping: which watchers list this transform, and where.
    uint8_t listedBy_ = 0;
    std::array<int32_t, 4> listSlots_{-1, -1, -1, -1};
};

}  // namespace korveld

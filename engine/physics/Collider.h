// Collider components: the shapes a GameObject gives the physics world.
// A collider on an object with a Rigidbody, or on a child without a Rigidbody
// of its own, is part of that body; any other collider is static and follows
// its transform when moved. Sizes scale with the transform's lossy scale; the
// collider's layer is its object's layer. Depends on PhysicsSystem.
//
// The editor values (isTrigger, center and each shape's size fields) are
// watched: a write lists the collider with the PhysicsSystem, which pushes it
// into the world before the next step; colliders nobody wrote cost the sync
// nothing.
#pragma once

#include "engine/base/WorldBounds.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/WatchedValue.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace korveld {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

// Sizes read from files: an edge or length up to the largest shape (a box's
// edges may be written negative; their size counts), a radius up to half of
// it, an offset within the object as far as an edge.
inline const FieldBounds kEdgeBounds = FieldBounds::Magnitude(bounds::kMaxSize, "m");
inline const FieldBounds kLengthBounds{0, bounds::kMaxSize, "m"};
inline const FieldBounds kRadiusBounds{0, bounds::kMaxSize * 0.5, "m"};
inline const FieldBounds kOffsetBounds = FieldBounds::Magnitude(bounds::kMaxSize, "m");

class Collider : public Component {
public:
    template <class V>
    using Value = WatchedValue<V, Collider>;

    Value<bool> isTrigger{this, false};
    Value<Vector3> center{this, Vector3(0.0f)};  // in the object's local space, scaled with it

    // World axis-aligned bounds; a zero box at the object's position while
    // the collider is not in the world (disabled, inactive or refused).
    Aabb bounds() const;
    // The body this collider is part of; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // False while disabled or inactive, or when the world refused the shape.
    bool isInWorld() const;
    ColliderId id() const { return id_; }

    void OnEnable() final;
    void OnDisable() final;

    template <class T>
    static void DescribeInherited(ComponentType<T>& t) {
        t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center, kOffsetBounds);
    }

protected:
    // The shape at the given world scale (per axis, positive); false when no
    // usable shape can be made, with the reason logged.
    virtual bool MakeShape(PhysicsWorld& world, Vector3 scale, ShapeDesc& out) = 0;
    // The shape's turn within the object's frame (a capsule lying along x or z).
    virtual Quaternion ShapeRotation() const { return math::Identity(); }
    // Frees what MakeShape made in the world (a triangle mesh).
    virtual void ReleaseShape(PhysicsWorld&) {}
    // An editor value was written: lists the collider for the next sync.
    void ValueWritten();

private:
    friend class PhysicsSystem;
    template <class V, class O>
    friend class WatchedValue;
    PhysicsSystem* system_ = nullptr;  // the system it is registered with, while registered
    bool written_ = false;             // listed with system_ for the next sync
    // Registration state, owned by the PhysicsSystem.
    ColliderId id_;
    Rigidbody* body_ = nullptr;  // the registered body holding it; null when standing alone
    uint64_t key_ = 0;           // the user value naming it in the world; kept for the component's life
    int32_t slot_ = -1;          // index in the system's list of registered colliders
    bool queued_ = false;        // waiting for the next flush
    bool refused_ = false;       // the last shape was refused; retried when the shape changes
    ShapeDesc shape_;            // as last given to the world
    Vector3 pushedPosition_{0.0f};
    Quaternion pushedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool pushedTrigger_ = false;
    int pushedLayer_ = 0;
    uint32_t visited_ = 0;  // the sync's stamp, so a collider is synced once per pass
};

class BoxCollider : public Collider {
public:
    Value<Vector3> size{this, Vector3(1.0f, 1.0f, 1.0f)};  // edge lengths before scale, metres

    static void Describe(ComponentType<BoxCollider>& t) { t.Field("size", &BoxCollider::size, kEdgeBounds); }

protected:
    bool MakeShape(PhysicsWorld& world, Vector3 scale, ShapeDesc& out) override;
};

class SphereCollider : public Collider {
public:
    Value<float> radius{this, 0.5f};  // before scale; the largest scale axis applies

    static void Describe(ComponentType<SphereCollider>& t) {
        t.Field("radius", &SphereCollider::radius, kRadiusBounds);
    }

protected:
    bool MakeShape(PhysicsWorld& world, Vector3 scale, ShapeDesc& out) override;
};

class CapsuleCollider : public Collider {
public:
    Value<float> radius{this, 0.5f};
    Value<float> height{this, 2.0f};  // total length, caps included
    Value<int> direction{this, 1};    // the axis it lies along: 0 x, 1 y, 2 z

    static void Describe(ComponentType<CapsuleCollider>& t) {
        t.Field("radius", &CapsuleCollider::radius, kRadiusBounds)
            .Field("height", &CapsuleCollider::height, kLengthBounds)
            .Field("direction", &CapsuleCollider::direction);
    }

protected:
    bool MakeShape(PhysicsWorld& world, Vector3 scale, ShapeDesc& out) override;
    Quaternion ShapeRotation() const override;
};

// A static triangle mesh (three indices per triangle), or a square ground
// plane at local y = 0 when no vertices are given and planeSize is above 0.
// A mesh cannot be part of a dynamic body; the world refuses it.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    float planeSize = 0.0f;  // edge of the ground plane, metres

    // Changes to the lists reach the world through these (or on re-enabling).
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newIndices);
    void SetGroundPlane(float size);

    static void Describe(ComponentType<MeshCollider>& t) {
        t.Field("vertices", &MeshCollider::vertices, FieldBounds::Magnitude(bounds::kMaxCoordinate, "m"))
            .Field("indices", &MeshCollider::indices)
            .Field("planeSize", &MeshCollider::planeSize, kLengthBounds);
    }

protected:
    bool MakeShape(PhysicsWorld& world, Vector3 scale, ShapeDesc& out) override;
    void ReleaseShape(PhysicsWorld& world) override;

private:
    MeshId mesh_;
    bool meshDirty_ = true;
};

}  // namespace korveld

/*
 * Turns collider components into shapes for the physics world. Enabling registers a collider with
 * the PhysicsSystem, and the getters here flush that system first, so pending registrations show
 * in their answers. MakeShape fills a ShapeDesc from the editor values and the world scale; only
 * the mesh version can fail. MeshCollider also owns a triangle mesh in the world, kept between
 * calls and rebuilt when marked dirty.
 */
#include "engine/physics/Collider.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <string>

namespace korveld {

KORVELD_COMPONENT(BoxCollider);
KORVELD_COMPONENT(SphereCollider);
KORVELD_COMPONENT(CapsuleCollider);
KORVELD_COMPONENT(MeshCollider);

// [SECTION] Collider

void Collider::OnEnable() { WorldService<PhysicsSystem>().Enable(*this); }

void Collider::OnDisable() {
    // A world without a physics system is accepted here: there is then nothing to leave.
    if (PhysicsSystem* s = FindWorldService<PhysicsSystem>()) s->Disable(*this);
}

bool Collider::isInWorld() const {
    if (PhysicsSystem* s = FindWorldService<PhysicsSystem>()) {
        s->Flush();
        return !id_.IsNull();
    }
    return false;
}

void Collider::ValueWritten() {
    // An unregistered collider has no system to tell, and written_ keeps repeated writes from
    // listing it twice.
    if (system_ && !written_) system_->Written(*this);
}

Aabb Collider::bounds() const {
    if (isInWorld()) return WorldService<PhysicsSystem>().world().GetColliderBounds(id_);
    const Vector3 p = transform().position();
    return Aabb{p, p};
}

Rigidbody* Collider::attachedRigidbody() const {
    if (PhysicsSystem* s = FindWorldService<PhysicsSystem>()) s->Flush();
    return body_;
}

// [SECTION] shapes

bool BoxCollider::MakeShape(PhysicsWorld&, Vector3 scale, ShapeDesc& out) {
    // Half extents: size (2, -4, 1) at scale (1, 1, 2) gives (1, 2, 1).
    out = ShapeDesc::Box(glm::abs(size.value()) * scale * 0.5f);
    return true;
}

bool SphereCollider::MakeShape(PhysicsWorld&, Vector3 scale, ShapeDesc& out) {
    out = ShapeDesc::Sphere(radius * std::max({scale.x, scale.y, scale.z}));
    return true;
}

bool CapsuleCollider::MakeShape(PhysicsWorld&, Vector3 scale, ShapeDesc& out) {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("Physics: CapsuleCollider on \"" + gameObject().name + "\": direction must be 0, 1 or 2, got " +
                     std::to_string(direction) + "; using 1 (y)");
        // Stored back, so the next build finds a valid axis and does not warn again.
        direction = axis = 1;
    }
    const float along = scale[axis];
    // The wider cross axis sets the radius: lying along x at scale (2, 1, 3), radius 0.5 becomes
    // 1.5 and height 2 becomes 4.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    out = ShapeDesc::Capsule(radius * across, height * along);
    return true;
}

Quaternion CapsuleCollider::ShapeRotation() const {
    // The world's capsule lies along its own y axis.
    switch (direction) {
        case 0: return math::AngleAxis(-90.0f, Vector3(0, 0, 1));
        case 2: return math::AngleAxis(90.0f, Vector3(1, 0, 0));
        default: return math::Identity();
    }
}

// [SECTION] MeshCollider

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    meshDirty_ = true;
    ValueWritten();
}

void MeshCollider::SetGroundPlane(float size) {
    // MakeShape prefers vertices to planeSize, so they must be empty for the plane to be built.
    vertices.clear();
    indices.clear();
    planeSize = size;
    meshDirty_ = true;
    ValueWritten();
}

bool MeshCollider::MakeShape(PhysicsWorld& world, Vector3 scale, ShapeDesc& out) {
    if (meshDirty_) {
        // Cleared before building, so a failed mesh is not retried, or its error logged again,
        // until something marks it dirty.
        meshDirty_ = false;
        if (!mesh_.IsNull()) world.DestroyTriangleMesh(mesh_);
        mesh_ = {};
        std::vector<glm::vec3> v;
        std::vector<uint32_t> idx;
        if (!vertices.empty()) {
            v.assign(vertices.begin(), vertices.end());
            for (int i : indices) {
                if (i < 0) {
                    Log::Error("Physics: MeshCollider on \"" + gameObject().name + "\": index " + std::to_string(i) +
                               " is negative; the mesh is left out");
                    idx.clear();
                    break;
                }
                idx.push_back(uint32_t(i));
            }
            // An index list emptied by a negative entry builds nothing; one that was empty from
            // the start still goes to the world.
            if (!idx.empty() || indices.empty()) mesh_ = world.CreateTriangleMesh(v, idx);
        } else if (planeSize > 0.0f) {
            // Two triangles wound counter-clockwise seen from above, so the face is up.
            const float h = planeSize * 0.5f;
            v = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
            idx = {0, 2, 1, 0, 3, 2};
            mesh_ = world.CreateTriangleMesh(v, idx);
        } else {
            Log::Error("Physics: MeshCollider on \"" + gameObject().name +
                       "\" has no vertices and no planeSize; it is left out");
        }
    }
    // Scale travels beside the mesh, so a scale change alone needs no rebuild.
    out = ShapeDesc::Mesh(mesh_, scale);
    return !mesh_.IsNull();
}

void MeshCollider::ReleaseShape(PhysicsWorld& world) {
    if (!mesh_.IsNull()) world.DestroyTriangleMesh(mesh_);
    mesh_ = {};
    // Makes the next MakeShape rebuild from the lists, which picks up direct edits to them.
    meshDirty_ = true;
}

}  // namespace korveld

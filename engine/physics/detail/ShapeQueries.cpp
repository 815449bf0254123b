/*
 * Solves ray hits, overlaps and world bounds for placed boxes, spheres, capsules and triangle
 * meshes. RayShape and SphereOverlapsShape switch on the shape's type and hand the work to one
 * solver per kind, while the two box overlap tests are called directly. Box work is done in the
 * box's own frame, reached by multiplying with the transposed axes, which is the inverse only
 * because the axes are a pure rotation. Nothing is kept between calls, and a ray solver writes its
 * hit only when it returns true.
 */
#include "engine/physics/detail/ShapeQueries.h"

#include "engine/physics/detail/BulletConvert.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korveld::physics {
namespace {

// Below this a direction component counts as zero, so no division by it takes place. RayCapsule
// compares it with a squared length, where it stands for a component of 1e-4.
constexpr float kParallel = 1e-8f;

// Puts the ray into the sphere's equation, which for a unit dir becomes t*t + 2*b*t + c = 0, and
// takes the smaller root. Radius 1 at the origin, ray from (-3, 0, 0) along +x: c = 8, b = -3,
// disc = 1, so t = 3 - 1 = 2 and the normal is (-1, 0, 0).
bool RaySphere(glm::vec3 center, float radius, glm::vec3 origin, glm::vec3 dir, float maxDistance, ShapeRayHit& hit) {
    const glm::vec3 oc = origin - center;
    const float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.0f) return false;  // starts inside
    const float b = glm::dot(oc, dir);
    if (b >= 0.0f) return false;  // pointing away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    // With c > 0 and b < 0 the smaller root cannot be negative, so the clamp only guards against
    // rounding.
    hit.distance = std::max(t, 0.0f);
    hit.normal = glm::normalize(origin + dir * hit.distance - center);
    return true;
}

// Cuts the ray against the three pairs of parallel faces and keeps the latest entry and the
// earliest exit; the box is hit when the entry comes first. Half extents 1, local origin (-3, 0,
// 0), direction +x: the x pair gives 2 and 4, y and z are parallel and contain the origin, so the
// distance is 2.
bool RayBox(const QueryShape& s, glm::vec3 origin, glm::vec3 dir, float maxDistance, ShapeRayHit& hit) {
    const glm::mat3 toLocal = glm::transpose(s.axes);
    const glm::vec3 o = toLocal * (origin - s.center);
    const glm::vec3 d = toLocal * dir;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = s.halfExtents[i];
        // A ray parallel to a pair of faces never crosses them: it misses if it starts outside
        // them, otherwise the pair sets no limit.
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (-h - o[i]) * inv;
        float t1 = (h - o[i]) * inv;
        // A negative direction meets the +h face first, so the two are put in order of travel.
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // Inside on every slab (or entering behind the origin): the ray starts within the box.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    glm::vec3 n(0.0f);
    // The face entered looks against the ray along the entry axis.
    n[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    hit.distance = tEnter;
    hit.normal = s.axes * n;
    return true;
}

// Takes the nearest of three candidates: the cylinder's side and the spheres at both ends. A ray
// may meet a sphere on the half buried in the cylinder, but it has then crossed the outer surface
// earlier, so the minimum discards that hit.
bool RayCapsule(const QueryShape& s, glm::vec3 origin, glm::vec3 dir, float maxDistance, ShapeRayHit& hit) {
    const glm::vec3 axis = s.axes[1];
    const glm::vec3 a = s.center - axis * s.halfSegment;
    const glm::vec3 b = s.center + axis * s.halfSegment;
    const float r2 = s.radius * s.radius;
    {
        const glm::vec3 q = ClosestOnSegment(a, b, origin);
        if (glm::dot(origin - q, origin - q) <= r2) return false;  // starts inside
    }
    // Infinity means nothing was hit yet; the comparison with a finite maxDistance below turns it
    // into a miss.
    float best = std::numeric_limits<float>::infinity();
    // Side of the cylinder, limited to the span of the segment.
    const glm::vec3 oa = origin - a;
    const float segLen = 2.0f * s.halfSegment;
    const float dAxis = glm::dot(dir, axis);
    const float oAxis = glm::dot(oa, axis);
    // Without their parts along the axis, ray and cylinder become a line and a circle in a plane.
    // Radius 0.5, halfSegment 1, upright at the origin, ray from (-3, 0, 0) along +x: qa = 1, qb =
    // -3, qc = 8.75, disc = 0.25, so t = 2.5 at y = 1, within the span 0 to 2.
    const glm::vec3 dPerp = dir - axis * dAxis;
    const glm::vec3 oPerp = oa - axis * oAxis;
    const float qa = glm::dot(dPerp, dPerp);
    // A ray along the axis can only enter through an end, which the spheres below cover.
    if (qa > kParallel) {
        const float qb = glm::dot(oPerp, dPerp);
        const float qc = glm::dot(oPerp, oPerp) - r2;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const float y = oAxis + t * dAxis;
            if (t >= 0.0f && y >= 0.0f && y <= segLen) best = t;
        }
    }
    ShapeRayHit capHit;
    if (RaySphere(a, s.radius, origin, dir, maxDistance, capHit)) best = std::min(best, capHit.distance);
    if (RaySphere(b, s.radius, origin, dir, maxDistance, capHit)) best = std::min(best, capHit.distance);
    if (!(best <= maxDistance)) return false;
    const glm::vec3 p = origin + dir * best;
    hit.distance = best;
    // The direction from the nearest point of the segment is right for side and caps alike, so the
    // winning candidate need not be remembered.
    hit.normal = glm::normalize(p - ClosestOnSegment(a, b, p));
    return true;
}

// Wraps the mesh in a temporary collision object that never joins a world and lets Bullet cast
// against it. The const_cast is there because Bullet takes the shape by non-const pointer.
bool RayMesh(const QueryShape& s, glm::vec3 origin, glm::vec3 dir, float maxDistance, ShapeRayHit& hit) {
    auto* shape = const_cast<btCollisionShape*>(s.mesh);
    const btTransform meshPose(ToBt(glm::quat_cast(s.axes)), ToBt(s.center));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
    btCollisionObject object;
    object.setCollisionShape(shape);
    object.setWorldTransform(meshPose);
    btCollisionWorld::ClosestRayResultCallback result(from.getOrigin(), to.getOrigin());
    btCollisionWorld::rayTestSingle(from, to, &object, shape, meshPose, result);
    if (!result.hasHit()) return false;
    // Bullet reports the hit as a fraction of the path from start to end: 0.25 of a maxDistance of
    // 40 is 10. This holds only for a unit dir.
    hit.distance = result.m_closestHitFraction * maxDistance;
    hit.normal = glm::normalize(ToGlm(result.m_hitNormalWorld));
    return true;
}

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 ClosestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // The corners, edges and face each own a region of space; the tests go through them in turn
    // and return from the first that holds p.
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction along it. With a = (0,
    // 0, 0), b = (4, 0, 0), c = (0, 3, 0) and p = (1, -2, 0): d1 = 4, d3 = -12, giving 4 / 16 and
    // the point (1, 0, 0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // p lies over the face, and va, vb and vc divided by their sum are the weights of the three
    // corners.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Receives the triangles Bullet finds near the sphere and remembers whether one of them reaches
// it. The centre must be in the mesh's frame, as the triangles are.
class SphereTriangleCallback final : public btTriangleCallback {
public:
    SphereTriangleCallback(glm::vec3 center, float radius) : center_(center), radius2_(radius * radius) {}
    void processTriangle(btVector3* t, int, int) override {
        // The callback returns nothing and so cannot end Bullet's walk; after a hit it just skips
        // the work.
        if (hit) return;
        const glm::vec3 q = ClosestOnTriangle(center_, ToGlm(t[0]), ToGlm(t[1]), ToGlm(t[2]));
        if (glm::dot(q - center_, q - center_) <= radius2_) hit = true;
    }
    bool hit = false;

private:
    glm::vec3 center_;
    float radius2_;
};

// Brings the sphere into the mesh's frame, where a pure rotation leaves its radius unchanged. Only
// the surface counts: a sphere inside a closed mesh that reaches no triangle does not overlap.
bool SphereMesh(const QueryShape& s, glm::vec3 center, float radius) {
    const glm::vec3 local = glm::transpose(s.axes) * (center - s.center);
    SphereTriangleCallback callback(local, radius);
    const auto* concave = static_cast<const btConcaveShape*>(s.mesh);
    // The walk takes a box around the sphere, so triangles near its corners may arrive without
    // touching the sphere; the callback decides.
    concave->processAllTriangles(&callback, ToBt(local - glm::vec3(radius)), ToBt(local + glm::vec3(radius)));
    return callback.hit;
}

}  // namespace

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Both ends coincide for a capsule with no straight part; dividing by the zero length would
    // give NaN.
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

bool RayShape(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxDistance, ShapeRayHit& hit) {
    switch (shape.type) {
        case ShapeType::Box: return RayBox(shape, origin, dir, maxDistance, hit);
        case ShapeType::Sphere: return RaySphere(shape.center, shape.radius, origin, dir, maxDistance, hit);
        case ShapeType::Capsule: return RayCapsule(shape, origin, dir, maxDistance, hit);
        case ShapeType::TriangleMesh: return RayMesh(shape, origin, dir, maxDistance, hit);
    }
    return false;
}

bool SphereOverlapsShape(const QueryShape& shape, glm::vec3 center, float radius) {
    switch (shape.type) {
        case ShapeType::Box: {
            const glm::vec3 local = glm::transpose(shape.axes) * (center - shape.center);
            // Clamping gives the box's closest point to the centre. A centre inside is its own
            // closest point, so the distance is 0 and the shapes overlap.
            const glm::vec3 q = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
            return glm::dot(local - q, local - q) <= radius * radius;
        }
        case ShapeType::Sphere: {
            const float r = radius + shape.radius;
            return glm::dot(center - shape.center, center - shape.center) <= r * r;
        }
        case ShapeType::Capsule: {
            const glm::vec3 axis = shape.axes[1] * shape.halfSegment;
            const glm::vec3 q = ClosestOnSegment(shape.center - axis, shape.center + axis, center);
            const float r = radius + shape.radius;
            return glm::dot(center - q, center - q) <= r * r;
        }
        case ShapeType::TriangleMesh: return SphereMesh(shape, center, radius);
    }
    return false;
}

Aabb ShapeBounds(const QueryShape& shape) {
    glm::vec3 extent(0.0f);
    switch (shape.type) {
        case ShapeType::Box: {
            // A world extent is the sum of each half extent times the size of its axis's component
            // there. A box of half extents 1 turned 45 degrees about y reaches about 1.414 along x
            // and z and 1 along y.
            const glm::mat3 absAxes(glm::abs(shape.axes[0]), glm::abs(shape.axes[1]), glm::abs(shape.axes[2]));
            extent = absAxes * shape.halfExtents;
            break;
        }
        case ShapeType::Sphere: extent = glm::vec3(shape.radius); break;
        case ShapeType::Capsule: extent = glm::abs(shape.axes[1]) * shape.halfSegment + glm::vec3(shape.radius); break;
        case ShapeType::TriangleMesh: {
            btVector3 mn, mx;
            shape.mesh->getAabb(btTransform(ToBt(glm::quat_cast(shape.axes)), ToBt(shape.center)), mn, mx);
            return Aabb{ToGlm(mn), ToGlm(mx)};
        }
    }
    return Aabb{shape.center - extent, shape.center + extent};
}

}  // namespace korveld::physics

namespace korveld::physics {

namespace {

// Squared distance from a point in box space to the box [-h, h].
float OutsideBoxSquared(glm::vec3 x, glm::vec3 h) {
    const glm::vec3 out = glm::max(glm::abs(x) - h, glm::vec3(0.0f));
    return glm::dot(out, out);
}

// Squared distance from the segment p0 + t d (t in [0, 1], box space) to the
// box [-h, h]. Between the points where the segment crosses a face's plane the
// distance is one convex quadratic in t, minimised in closed form; the least
// of those minima is the answer.
float SegmentBoxDistanceSquared(glm::vec3 p0, glm::vec3 d, glm::vec3 h) {
    // Room for both ends and two crossings on each of three axes, exactly eight.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) continue;
        for (float side : {-1.0f, 1.0f}) {
            const float t = (side * h[i] - p0[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    std::sort(cuts, cuts + n);
    float best = OutsideBoxSquared(p0, h);
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        // No face plane is crossed between two cuts, so the middle tells for the whole interval
        // which faces the segment is beyond.
        const glm::vec3 mid = p0 + d * (0.5f * (t0 + t1));
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float face;
            if (mid[i] > h[i]) {
                face = h[i];
            } else if (mid[i] < -h[i]) {
                face = -h[i];
            } else {
                continue;
            }
            num += d[i] * (p0[i] - face);
            den += d[i] * d[i];
        }
        // The distance's derivative is zero at -num / den, held within the interval. A zero den
        // means the distance does not change there, so either end will do. For p0 = (0, 3, 0), d =
        // (4, -4, 0) and h = 1, the interval 0.25 to 0.5 has num = -12 and den = 32, so t = 0.375
        // at (1.5, 1.5, 0), squared distance 0.5.
        const float t = den > 0.0f ? std::clamp(-num / den, t0, t1) : t0;
        best = std::min(best, OutsideBoxSquared(p0 + d * t, h));
    }
    return std::min(best, OutsideBoxSquared(p0 + d, h));
}

}  // namespace

bool CapsuleOverlapsBox(const QueryShape& box, const QueryShape& capsule) {
    const glm::mat3 toBox = glm::transpose(box.axes);
    const glm::vec3 axis = capsule.axes[1] * capsule.halfSegment;
    const glm::vec3 p0 = toBox * (capsule.center - axis - box.center);
    const glm::vec3 p1 = toBox * (capsule.center + axis - box.center);
    return SegmentBoxDistanceSquared(p0, p1 - p0, box.halfExtents) <= capsule.radius * capsule.radius;
}

bool BoxOverlapsBox(const QueryShape& a, const QueryShape& b) {
    // b's axes and centre in a's frame; the absolute values carry a small
    // tolerance so near-parallel edge pairs give no false separating axis.
    const glm::mat3 r = glm::transpose(a.axes) * b.axes;
    const glm::vec3 t = glm::transpose(a.axes) * (b.center - a.center);
    glm::mat3 ar;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[j][i] = std::fabs(r[j][i]) + 1e-6f;
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    // r[j][i]: component i (a's axis) of b's axis j.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * ar[0][i] + eb[1] * ar[1][i] + eb[2] * ar[2][i];
        // On this axis the boxes reach ea[i] and rb from their centres. Two unrotated boxes of
        // half extents 1 whose centres are 2.5 apart have a gap, as 2.5 > 1 + 1; at exactly 2 they
        // touch and count as overlapping.
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * ar[j][0] + ea[1] * ar[j][1] + ea[2] * ar[j][2];
        const float proj = t[0] * r[j][0] + t[1] * r[j][1] + t[2] * r[j][2];
        if (std::fabs(proj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is the cross product of a's axis i and b's axis j. In a's frame its
            // component i is zero, so only i1 and i2 appear. It is not normalised, which is fine
            // because both sides of the comparison scale with its length.
            const float ra = ea[i1] * ar[j][i2] + ea[i2] * ar[j][i1];
            const float rb = eb[j1] * ar[j2][i] + eb[j2] * ar[j1][i];
            const float proj = t[i2] * r[j][i1] - t[i1] * r[j][i2];
            if (std::fabs(proj) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace korveld::physics

/*
 * Builds triangle meshes, either from glTF files or from code for the built-in shapes, and hands
 * them out by path through a cache. For a file, Mesh::Load calls ReadFile, which walks the scene's
 * nodes and bakes their transforms into the vertices, so the finished mesh has no node tree. The
 * first error ends the walk and its text travels back through the error parameters to Load, which
 * logs it and puts a box in place of the mesh. The round shapes are described as profiles, swept
 * about the y axis and completed by Finished. Bounds are gathered per primitive and for the whole
 * mesh.
 */
#include "engine/render/Mesh.h"

#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/World.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace korveld {
namespace {

constexpr float kPi = 3.14159265358979f;

// Holds finished meshes by the path asked for, fallback boxes included, so callers with the same
// path share one mesh.
struct MeshCache : Service {
    std::map<std::string, MeshPtr> byPath;
};

// Where an accessor's elements start and how far apart they lie; false when
// the accessor points outside its buffer (a broken file).
bool AccessorBytes(const tinygltf::Model& model, int index, const unsigned char*& data, size_t& stride,
                   size_t& count, int& componentType, int& type, std::string& error) {
    // glTF links its parts by index and uses -1 for none, so each index in the chain from accessor
    // to view to buffer is checked before it is followed.
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    const size_t element = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                                               tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    // A stride of 0 means the elements are tightly packed, so the step is the element's own size.
    stride = view.byteStride ? view.byteStride : element;
    count = a.count;
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element needs its own bytes but no padding after them: 3 elements of 12 bytes at
    // stride 16 end 44 bytes after start, not 48. A count of 0 is handled apart because count - 1
    // would wrap around.
    const size_t end = count == 0 ? start : start + stride * (count - 1) + element;
    if (element == 0 || end > view.byteOffset + view.byteLength || end > buffer.data.size()) {
        error = "accessor " + std::to_string(index) + " reaches past its buffer";
        return false;
    }
    // This points into the model's buffer and owns nothing, so it is good only while the model
    // lives.
    data = buffer.data.data() + start;
    componentType = a.componentType;
    type = a.type;
    return true;
}

// Copies element by element because positions and normals may be interleaved in one buffer, which
// leaves gaps between them.
bool ReadVec3(const tinygltf::Model& model, int index, std::vector<Vector3>& out, std::string& error) {
    const unsigned char* data = nullptr;
    size_t stride = 0, count = 0;
    int componentType = 0, type = 0;
    if (!AccessorBytes(model, index, data, stride, count, componentType, type, error)) return false;
    if (componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || type != TINYGLTF_TYPE_VEC3) {
        error = "accessor " + std::to_string(index) + " is not a float VEC3";
        return false;
    }
    out.resize(count);
    for (size_t i = 0; i < count; ++i) std::memcpy(&out[i], data + i * stride, sizeof(float) * 3);
    return true;
}

// Widens 8, 16 and 32 bit indices to 32 bits, so the rest of the code handles a single type.
// Whether the values fit the vertex count is checked by AddPrimitive, which knows that count.
bool ReadIndices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out, std::string& error) {
    const unsigned char* data = nullptr;
    size_t stride = 0, count = 0;
    int componentType = 0, type = 0;
    if (!AccessorBytes(model, index, data, stride, count, componentType, type, error)) return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                // memcpy, because the stride and offsets come from the file and p may not be
                // aligned for a 16 bit read.
                std::memcpy(&v, p, sizeof v);
                out[i] = v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, sizeof(uint32_t)); break;
            default: error = "index accessor " + std::to_string(index) + " has no integer type"; return false;
        }
    }
    return true;
}

// An index outside the list, such as the -1 of a primitive without a material, gives the default
// surface. Extras named "tinted" and "light" are read only when they have the expected type; a
// light role other than "head", "brake" or "lamp" becomes None.
MeshSurface SurfaceOf(const tinygltf::Model& model, int index) {
    MeshSurface s;
    if (index < 0 || index >= static_cast<int>(model.materials.size())) return s;
    const tinygltf::Material& m = model.materials[static_cast<size_t>(index)];
    const auto& pbr = m.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
        s.baseColor = {static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                       static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
    s.roughness = static_cast<float>(pbr.roughnessFactor);
    s.metallic = static_cast<float>(pbr.metallicFactor);
    // glTF gives emission as three numbers without alpha, so the fourth is set to 1.
    if (m.emissiveFactor.size() == 3)
        s.emissive = {static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]),
                      static_cast<float>(m.emissiveFactor[2]), 1};
    if (m.extras.IsObject()) {
        if (m.extras.Has("tinted") && m.extras.Get("tinted").IsBool()) s.tinted = m.extras.Get("tinted").Get<bool>();
        if (m.extras.Has("light") && m.extras.Get("light").IsString()) {
            const std::string role = m.extras.Get("light").Get<std::string>();
            s.light = role == "head" ? LightRole::Headlight
                      : role == "brake" ? LightRole::BrakeLight
                      : role == "lamp"  ? LightRole::Lamp
                                        : LightRole::None;
        }
    }
    return s;
}

// A full 16 number matrix wins over separate parts. Otherwise the result is translation * rotation
// * scale, so a point is scaled first, then turned, then moved; another order would let the scale
// stretch the offset or skew the rotation.
glm::mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::dmat4 m = glm::make_mat4(node.matrix.data());
        return glm::mat4(m);
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vector3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                      static_cast<float>(node.translation[2])));
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(Quaternion(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                       static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                                  static_cast<float>(node.scale[2])));
    return m;
}

// Appends one primitive to out with its vertices already moved by world. It may return false after
// widening out.bounds, so the caller has to drop the mesh on failure, as ReadFile does by
// returning null.
bool AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p, const glm::mat4& world, Mesh& out,
                  std::string& error) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // points and lines are not drawn
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) {
        error = "a primitive has no POSITION";
        return false;
    }
    std::vector<Vector3> positions, normals;
    if (!ReadVec3(model, pos->second, positions, error)) return false;
    if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end() && !ReadVec3(model, n->second, normals, error))
        return false;
    MeshPrimitive prim;
    if (p.indices >= 0) {
        if (!ReadIndices(model, p.indices, prim.indices, error)) return false;
    } else {
        // Without an index list, glTF takes the vertices in order as triangles; numbering them 0,
        // 1, 2 and so on lets the rest treat both kinds alike.
        prim.indices.resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) prim.indices[i] = static_cast<uint32_t>(i);
    }
    if (prim.indices.size() % 3 != 0) {
        error = "a primitive's index count is not a multiple of 3";
        return false;
    }
    // Must run before the face normals are worked out below, since that loop uses these indices to
    // reach into the vertices unchecked.
    for (uint32_t i : prim.indices)
        if (i >= positions.size()) {
            error = "an index points past the vertices";
            return false;
        }
    // Normals need the inverse transpose to stay at right angles to the surface under uneven
    // scale. With x doubled, the normal (1, 1, 0) becomes (0.5, 1, 0), which is still square to
    // the edge (1, -1, 0) stretched to (2, -1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    prim.vertices.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        prim.vertices[i].position = Vector3(world * glm::vec4(positions[i], 1.0f));
        out.bounds.Encapsulate(prim.vertices[i].position);
        // The box starts as a point at the first vertex, so the origin is not drawn into it when
        // the mesh lies elsewhere.
        if (i == 0)
            prim.bounds = Bounds{prim.vertices[0].position, Vector3(0)};
        else
            prim.bounds.Encapsulate(prim.vertices[i].position);
    }
    // Normals are used only when there is one for each vertex; a missing or mismatched list falls
    // through to face normals.
    if (normals.size() == positions.size()) {
        for (size_t i = 0; i < positions.size(); ++i)
            prim.vertices[i].normal = glm::normalize(normalMatrix * normals[i]);
    } else {
        // No normals in the file: each vertex takes the face it last closes.
        for (size_t t = 0; t + 2 < prim.indices.size(); t += 3) {
            MeshVertex* v[3] = {&prim.vertices[prim.indices[t]], &prim.vertices[prim.indices[t + 1]],
                                &prim.vertices[prim.indices[t + 2]]};
            Vector3 n = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
            // A triangle without area has a zero cross product, and normalizing that would divide
            // by zero.
            if (glm::dot(n, n) > 0) n = glm::normalize(n);
            for (MeshVertex* x : v) x->normal = n;
        }
    }
    prim.surface = SurfaceOf(model, p.material);
    out.primitives.push_back(std::move(prim));
    return true;
}

// Carries the parent's transform down the tree, so world is the product of the matrices from the
// root to this node. A mesh named by several nodes is added once for each of them, with its own
// placement.
bool AddNode(const tinygltf::Model& model, int index, const glm::mat4& parent, Mesh& out, std::string& error,
             int depth) {
    // The depth limit also ends the recursion in a file whose nodes list each other as children in
    // a circle.
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) {
        error = "node " + std::to_string(index) + " does not exist or nests too deep";
        return false;
    }
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    const glm::mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
        if (node.mesh >= static_cast<int>(model.meshes.size())) {
            error = "node " + std::to_string(index) + " names a mesh that does not exist";
            return false;
        }
        for (const tinygltf::Primitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            if (!AddPrimitive(model, p, world, out, error)) return false;
    }
    for (int child : node.children)
        if (!AddNode(model, child, world, out, error, depth + 1)) return false;
    return true;
}

// The corners go round the quad in order, and the two triangles share the diagonal from corner 0
// to corner 2. Indices are offset by the vertices already present: a second quad starts at 4 and
// adds 4, 5, 6, 4, 6, 7.
void AddQuad(MeshPrimitive& p, const Vector3& normal, const Vector3 corners[4]) {
    const uint32_t base = static_cast<uint32_t>(p.vertices.size());
    for (int i = 0; i < 4; ++i) p.vertices.push_back({corners[i], normal});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) p.indices.push_back(base + i);
}

// A surface of revolution about y: `profile` runs from the bottom to the top
// as (radius, height, normal's radial part, normal's height part); each
// neighbouring pair of profile points makes one band of quads.
struct ProfilePoint {
    float radius, y, nr, ny;
};
void AddRevolved(MeshPrimitive& p, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = static_cast<uint32_t>(p.vertices.size());
    // The first and last columns lie at the same place, so 4 segments make rings of 5 vertices,
    // and column s + 1 exists for every s below segments without wrapping back to 0.
    const uint32_t ring = static_cast<uint32_t>(segments + 1);  // the seam is doubled so each band closes
    for (const ProfilePoint& q : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            p.vertices.push_back({Vector3(q.radius * c, q.y, q.radius * sn), glm::normalize(Vector3(q.nr * c, q.ny, q.nr * sn))});
        }
    // Written as b + 1 < size because size - 1 would wrap around for an empty profile.
    for (uint32_t b = 0; b + 1 < profile.size(); ++b)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // The i pair lies on the lower ring and the j pair straight above it. With base 0 and
            // 4 segments the first band uses 0, 1, 5 and 6, giving triangles 0, 5, 1 and 1, 5, 6,
            // both counter-clockwise seen from outside.
            const uint32_t i0 = base + b * ring + s, i1 = i0 + 1, j0 = i0 + ring, j1 = j0 + 1;
            // At a pole one side of the band is a point: its triangle there would have no area.
            if (profile[b].radius > 0)
                for (uint32_t i : {i0, j0, i1}) p.indices.push_back(i);
            if (profile[b + 1].radius > 0)
                for (uint32_t i : {i1, j0, j1}) p.indices.push_back(i);
        }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(MeshPrimitive& p, float y, float facing, int segments) {
    const uint32_t centre = static_cast<uint32_t>(p.vertices.size());
    const Vector3 n(0, facing, 0);
    // The disc has its own vertices even where it meets a cylinder's side, because the rim needs a
    // vertical normal here and a horizontal one there; sharing them would blur the edge.
    p.vertices.push_back({Vector3(0, y, 0), n});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        p.vertices.push_back({Vector3(0.5f * std::cos(a), y, 0.5f * std::sin(a)), n});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        // The order of the rim points flips with the facing, so the triangles run
        // counter-clockwise as seen from the side the normal points to.
        if (facing > 0) {
            for (uint32_t i : {centre, b, a}) p.indices.push_back(i);
        } else {
            for (uint32_t i : {centre, a, b}) p.indices.push_back(i);
        }
    }
}

// A quarter circle of `rings` steps from the equator (at height y0) to a pole
// `height` above or below it, radius 0.5 across: a hemisphere's profile,
// squashed to `height`; normals follow the squashed surface.
void AddCap(std::vector<ProfilePoint>& profile, float y0, float height, int rings, bool up) {
    for (int r = 0; r <= rings; ++r) {
        // Points must come out from low to high, as AddRevolved expects. A lower cap therefore
        // counts down from the pole (t = 1 at r = 0) to the equator, and an upper cap counts up
        // from the equator.
        const float t = static_cast<float>(up ? r : rings - r) / static_cast<float>(rings);
        const float phi = t * kPi * 0.5f;  // 0 at the equator
        const float radial = std::cos(phi), vertical = std::sin(phi) * (up ? 1.0f : -1.0f);
        // The normal of an ellipse with semi-axes 0.5 (across) and `height`.
        profile.push_back({0.5f * radial, y0 + height * vertical, radial / 0.5f, vertical / height});
    }
}

// Last step for the swept shapes: marks the surface as tinted, measures the bounds from the
// vertices and moves the primitive into the mesh. It needs at least one vertex, since the box
// starts from the first.
std::shared_ptr<Mesh> Finished(std::shared_ptr<Mesh> mesh, MeshPrimitive p) {
    p.surface.tinted = true;
    Bounds b{p.vertices.front().position, Vector3(0)};
    for (const MeshVertex& v : p.vertices) b.Encapsulate(v.position);
    p.bounds = b;
    mesh->bounds = b;
    mesh->primitives.push_back(std::move(p));
    return mesh;
}

}  // namespace

// Returns null with the reason in error, never a partly filled mesh. The name is left for the
// caller to set.
std::shared_ptr<Mesh> Mesh::ReadFile(const std::string& file, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    // The ending alone picks the loader, and the comparison is case sensitive.
    const bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!ok) {
        error = err.empty() ? "not a glTF 2.0 file" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    // Empty until the first vertex: min above max, so Encapsulate takes the first point as it is.
    mesh->bounds = Bounds::MinMax(Vector3(1e30f), Vector3(-1e30f));
    // A file that names no default scene uses its first one. If that index has no scene at all,
    // the meshes are taken directly with no transform, in the branch below.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < static_cast<int>(model.scenes.size())) {
        for (int node : model.scenes[static_cast<size_t>(sceneIndex)].nodes)
            if (!AddNode(model, node, glm::mat4(1.0f), *mesh, error, 0)) return nullptr;
    } else {
        for (size_t i = 0; i < model.meshes.size(); ++i)
            for (const tinygltf::Primitive& p : model.meshes[i].primitives)
                if (!AddPrimitive(model, p, glm::mat4(1.0f), *mesh, error)) return nullptr;
    }
    // Reached when the file loads but has nothing to draw, for example just points or lines, which
    // AddPrimitive passes over without an error.
    if (mesh->primitives.empty()) {
        error = "it holds no triangles";
        return nullptr;
    }
    return mesh;
}

// A unit cube centred on the origin. Each face gets its own four vertices, 24 in all, so that the
// normals stay flat across the faces and the edges look sharp.
std::shared_ptr<Mesh> Mesh::Box(std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    MeshPrimitive p;
    p.surface.tinted = true;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // u can be any axis not parallel to n, so the faces along y use x and the others use y. As
        // v is n cross u, the quad runs counter-clockwise seen from outside on all six faces.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 v = glm::cross(n, u);
        const Vector3 c = n * 0.5f;
        const Vector3 corners[4] = {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                                    c - u * 0.5f + v * 0.5f};
        AddQuad(p, n, corners);
    }
    p.bounds = {Vector3(0), Vector3(0.5f)};
    mesh->primitives.push_back(std::move(p));
    mesh->bounds = {Vector3(0), Vector3(0.5f)};
    return mesh;
}

// A flat unit square in the xz plane at height 0; Load uses it for both "Plane" and "Quad".
std::shared_ptr<Mesh> Mesh::Square(std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    MeshPrimitive p;
    p.surface.tinted = true;
    const Vector3 corners[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    AddQuad(p, Vector3(0, 1, 0), corners);
    p.bounds = {Vector3(0), Vector3(0.5f, 0, 0.5f)};
    mesh->primitives.push_back(std::move(p));
    mesh->bounds = {Vector3(0), Vector3(0.5f, 0, 0.5f)};
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(std::string name, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    segments = std::max(3, segments);
    // Two rings are the least that give a shape: bottom pole, equator and top pole. With one there
    // would be two poles and no area between them.
    rings = std::max(2, rings);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom pole
        const float radial = std::sin(theta), vertical = -std::cos(theta);
        // On a sphere the normal is the direction from the centre, so it is the position without
        // the factor 0.5.
        profile.push_back({0.5f * radial, 0.5f * vertical, radial, vertical});
    }
    MeshPrimitive p;
    AddRevolved(p, profile, segments);
    return Finished(mesh, std::move(p));
}

std::shared_ptr<Mesh> Mesh::Cylinder(std::string name, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    segments = std::max(3, segments);
    MeshPrimitive p;
    // Two profile points make the side a single band, and their normals have no height part, so it
    // is shaded as upright. The discs then close the ends.
    AddRevolved(p, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    AddDisc(p, 0.5f, 1, segments);
    AddDisc(p, -0.5f, -1, segments);
    return Finished(mesh, std::move(p));
}

std::shared_ptr<Mesh> Mesh::Capsule(std::string name, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    segments = std::max(3, segments);
    // AddCap divides by rings, so it must be at least 1.
    rings = std::max(1, rings);
    std::vector<ProfilePoint> profile;
    // Both caps end at radius 0.5, so the band that AddRevolved makes between y = -0.25 and y =
    // 0.25 is the straight middle part. With the caps 0.25 high, the whole capsule runs from -0.5
    // to 0.5.
    AddCap(profile, -0.25f, 0.25f, rings, false);  // the bottom pole up to the lower equator
    AddCap(profile, 0.25f, 0.25f, rings, true);    // the upper equator up to the top pole
    MeshPrimitive p;
    AddRevolved(p, profile, segments);
    return Finished(mesh, std::move(p));
}

// Lists the names that Load builds without a file, the empty name included because Load turns it
// into a cube. A shape added there has to be added here too.
bool Mesh::IsPrimitive(const std::string& name) {
    return name.empty() || name == "Cube" || name == "Sphere" || name == "Capsule" || name == "Cylinder" ||
           name == "Plane" || name == "Quad";
}

// Does not return null: a path that is refused, not found or unreadable yields a box marked as
// fallback.
MeshPtr Mesh::Load(const std::string& path) {
    auto& cache = WorldService<MeshCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    MeshPtr mesh;
    if (path.empty() || path == "Cube") {
        mesh = Box("Cube");
    } else if (path == "Sphere") {
        mesh = Sphere();
    } else if (path == "Cylinder") {
        mesh = Cylinder();
    } else if (path == "Capsule") {
        mesh = Capsule();
    } else if (path == "Plane" || path == "Quad") {
        mesh = Square(path);
    } else {
        std::string problem;
        const std::string file = FindResourceFile(path, {".gltf", ".glb"}, &problem);
        std::string error;
        std::shared_ptr<Mesh> read;
        if (!problem.empty()) {
            error = "refused: " + problem;
        } else if (file.empty()) {
            error = "has no .gltf or .glb file under resources/";
        } else if (!(read = ReadFile(file, error))) {
            error = "cannot be read (" + file + "): " + error;
        }
        if (read) {
            read->name = path;
            mesh = read;
        } else {
            Log::Error("mesh \"" + PrintableName(path) + "\" " + error + "; it is drawn as a box");
            auto box = Box(path);
            box->fallback = true;
            mesh = box;
        }
    }
    // Failed paths are stored as well, so the error is logged once per cached path and the file is
    // not tried again while the entry stays.
    cache[path] = mesh;
    return mesh;
}

}  // namespace korveld

// Mesh: drawable geometry as the engine keeps it, apart from any graphics
// API: primitives of triangles, each with its own surface (colour, roughness,
// emission, a light role). Meshes are glTF 2.0 files under
// assets/resources/<path>.gltf (or .glb), read with tinygltf once per world;
// the node tree of a file is flattened into its primitives. A file that is
// missing or cannot be read logs one message naming it and gives the unit box,
// so a broken asset shows as a box and never stops the game.
#pragma once

#include "engine/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korveld {

struct MeshVertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
};

// What a part of a mesh does beyond being lit: lamps glow at night, brake
// lights follow the driver's brake input.
enum class LightRole : uint8_t { None, Headlight, BrakeLight, Lamp };

struct MeshSurface {
    Color baseColor = Color::White();
    float roughness = 0.8f;
    float metallic = 0;
    Color emissive{0, 0, 0, 1};
    // The renderer's material colour multiplies this part (a truck's paint);
    // parts that keep their own colour (glass, tyres, lamps) leave it off.
    bool tinted = false;
    LightRole light = LightRole::None;
};

struct MeshPrimitive {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    MeshSurface surface;
    Bounds bounds;  // of this part's vertices, in the mesh's own space (where a lamp sits)
};

class Mesh {
public:
    std::string name;
    std::vector<MeshPrimitive> primitives;
    Bounds bounds;          // of every vertex, in the mesh's own space
    bool fallback = false;  // the unit box given for a file that is missing or broken

    // The mesh of a resource path ("Meshes/Truck1"), cached per world; the
    // primitives "Cube", "Sphere", "Capsule", "Cylinder" and "Plane" (or
    // "Quad") are made here, each filling the unit box.
    static std::shared_ptr<const Mesh> Load(const std::string& path);
    // Reads a glTF file; on failure returns null with the reason in `error`.
    static std::shared_ptr<Mesh> ReadFile(const std::string& file, std::string& error);
    // A unit cube centred on the origin, one tinted primitive.
    static std::shared_ptr<Mesh> Box(std::string name = "Cube");
    // A unit square in the xz plane facing +y.
    static std::shared_ptr<Mesh> Square(std::string name = "Plane");
    // A sphere of diameter 1, in `rings` bands of latitude and `segments` of longitude.
    static std::shared_ptr<Mesh> Sphere(std::string name = "Sphere", int segments = 24, int rings = 12);
    // Upright along y, diameter 1, height 1, with flat caps.
    static std::shared_ptr<Mesh> Cylinder(std::string name = "Cylinder", int segments = 24);
    // Upright along y in the unit box: round ends of half the height each
    // quarter (a capsule twice as tall as wide, stretched over its box).
    static std::shared_ptr<Mesh> Capsule(std::string name = "Capsule", int segments = 24, int rings = 6);
    // Whether a mesh name is one of the primitives above (stretched over the renderer's box).
    static bool IsPrimitive(const std::string& name);
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace korveld

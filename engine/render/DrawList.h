// DrawList: what one view draws this frame, as the GPU wants it: mesh parts
// grouped into batches (one instanced draw each) with every instance's matrix,
// colour and material values, the particles as sprites and the lines as
// ribbons of triangles. Built from the world's RenderList, culled by the
// view's frustum and draw distance, with detail-level groups honoured. Knows
// no graphics API; apps/window uploads and draws it.
#pragma once

#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace korveld {

class Camera;
class MeshRenderer;

// Where a view looks from and what it shows.
struct DrawView {
    Frustum frustum;
    Vector3 eye{0, 0, 0};
    glm::mat4 cameraToWorld{1.0f};
    float fieldOfView = 60;  // degrees, for detail levels
    bool orthographic = false;
    float orthographicSize = 5;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float drawDistance = 1e9f;  // metres from the eye; farther objects are left out
    // False: every detail-level group shows its most detailed level (to see what the levels save).
    bool detailLevels = true;
    // Shadow casters: objects flatter than this (metres of height: the ground,
    // roads, markings) are left out, as their shadows fall on nothing.
    float minHeight = 0;

    static DrawView Of(const Camera& camera);
};

struct DrawInstance {
    glm::mat4 model{1.0f};
    Vector4 color{1, 1, 1, 1};
    // x: surface pattern (0 plain, 1 asphalt, 2 grass, 3 concrete, 4 brick,
    // 5 windows, 6 lane marking, 7 water), y, z: the material's main texture
    // offset (a scrolling surface), w: how brightly the part's lights burn
    // (for a mesh without lamps: the material's "_Emission", a glowing part).
    Vector4 params{0, 0, 0, 0};
};

struct DrawBatch {
    MeshPtr mesh;
    uint32_t primitive = 0;
    int pattern = 0;
    std::vector<DrawInstance> instances;
};

// A light that lights the view's surfaces besides the sun: a vehicle's
// headlights (a cone along its heading, from the middle of its pair of lamps)
// or a glowing lamp (all round, in the lamp's colour: the traffic lights).
struct DrawLight {
    Vector3 position{0, 0, 0};
    Vector3 direction{0, 0, 1};  // where a cone points; unused all round
    Color color;                 // linear RGB; may exceed 1
    float range = 0;             // metres at which the light has faded out
    float cosCone = -1;          // cosine of the cone's half angle; -1 all round
};

struct RibbonVertex {
    Vector3 position{0, 0, 0};
    Color color;
};

class DrawList {
public:
    // How brightly a renderer's lights burn (0..1); brake lights use it. Left
    // empty, lights burn at a low glow.
    std::function<float(const MeshRenderer&)> lightLevel;
    // Whether a particle system is the world's to draw; left empty, all are.
    // The window leaves out those on a screen-space canvas, drawn with the UI.
    std::function<bool(const ParticleSystem&)> worldParticles;

    // How many lights (nearest the eye first) a build keeps; 0 for none (a
    // shadow pass, the minimap). The shader has room for kMaxLights.
    static constexpr int kMaxLights = 8;
    int maxLights = 0;
    // Lights farther from the eye than this are not looked at.
    float lightDistance = 90;

    void Build(const DrawView& view);

    // Batches with at least one instance, in a stable order across frames.
    const std::vector<DrawBatch*>& batches() const { return live_; }
    const std::vector<ParticleSprite>& sprites() const { return sprites_; }
    const std::vector<RibbonVertex>& ribbons() const { return ribbons_; }  // triangles
    // The lights that reach into the view, nearest the eye first, at most maxLights.
    const std::vector<DrawLight>& lights() const { return lights_; }

    int renderersSeen() const { return seen_; }   // on the list this build
    int instanceCount() const { return instances_; }

private:
    struct Key {
        const Mesh* mesh;
        uint32_t primitive;
        int pattern;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) ^ (static_cast<size_t>(k.primitive) * 0x9E3779B97F4A7C15ull) ^
                   static_cast<size_t>(k.pattern) << 20;
        }
    };
    DrawBatch& BatchFor(const MeshPtr& mesh, uint32_t primitive, int pattern);

    std::unordered_map<Key, size_t, KeyHash> index_;
    std::vector<DrawBatch> all_;
    std::vector<DrawBatch*> live_;
    std::vector<ParticleSprite> sprites_;
    std::vector<RibbonVertex> ribbons_;
    std::vector<DrawLight> lights_;
    std::vector<std::pair<float, DrawLight>> lightCandidates_;  // distance from the eye, light
    std::vector<DrawLight> lightScratch_;
    uint32_t build_ = 0;
    int seen_ = 0, instances_ = 0;
};

}  // namespace korveld

// Draws the 3D world through the main camera: the sky, every visible mesh
// part as one instanced draw per mesh and material batch, lit by the sun with
// its shadow map and by sky and ground light, fogged with distance; then the
// particles and the line ribbons (the route). The minimap camera is drawn into
// its own texture, shown in the HUD's minimap frame. The quality level sets
// shadow resolution, draw distance and the share of the window's pixels the
// world is drawn at. Owns its GL objects; needs a current GL 3.3 core context.
#pragma once

#include "apps/window/Gl.h"
#include "apps/window/MeshCache.h"
#include "apps/window/ShadowPass.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"

#include <optional>

namespace korveld {
class Camera;
class GameObject;
}  // namespace korveld

namespace korveld::window {

struct SceneStats {
    int drawCalls = 0;      // every draw of the frame: shadow, sky, batches, particles, ribbons, minimap
    int shadowCalls = 0;    // of which in the shadow pass
    int instances = 0;      // mesh parts drawn through the main camera
    int renderers = 0;      // mesh renderers on the world's list
    int sprites = 0;
    int lights = 0;         // headlights and lamps lighting the main view
    long triangles = 0;     // drawn through the main camera
    double buildMs = 0;     // CPU: culling and batching the main view, the shadow casters and the minimap
    double submitMs = 0;    // CPU: GL calls of the frame (a software driver's vertex work and waits included)
    double stagingMs = 0;   // CPU, part of submitMs: our own gathering of the instances for upload
    double gpuMs = -1;      // GPU time of the previous frame's world, from timer queries; -1 unknown
};

class SceneDraw {
public:
    SceneDraw();
    ~SceneDraw();
    SceneDraw(const SceneDraw&) = delete;
    SceneDraw& operator=(const SceneDraw&) = delete;

    bool ok() const { return meshProgram_ != 0 && shadow_.ok(); }
    // Draws the world into a viewport of this many pixels (and the minimap into its texture).
    void Draw(int width, int height);
    // The HUD's minimap view (the image "MinimapView" inside its frame), looked up
    // now and then; the UI draws the minimap texture there, in the UI's own order,
    // so a panel over the HUD covers the map as it covers the rest.
    GameObject* MinimapView();
    // The minimap camera's picture; 0 before it is drawn.
    unsigned MinimapTexture() const { return mapDrawn_ && ok() ? map_.color : 0; }
    // Without a minimap view on the HUD, the map in the top-right corner.
    void DrawMinimap(int width, int height);
    // Forces shadows on or off whatever the quality level says (the benchmark); nullopt follows the level.
    void OverrideShadows(std::optional<bool> on) { shadowsOverride_ = on; }
    // Whether headlights and lamps light what is around them (on by default).
    void SetLocalLights(bool on) { localLights_ = on; }
    // The light after sunset instead of the day's: a dim sky, so headlights and lamps show.
    void SetDusk(bool on) { dusk_ = on; }
    // Off: every detail-level group draws its most detailed level (to see what the levels save).
    void SetDetailLevels(bool on) { detailLevels_ = on; }

    const SceneStats& stats() const { return stats_; }
    // The last frame's lists: the main view, the shadow casters, the minimap.
    const DrawList& mainList() const { return main_; }
    const DrawList& casterList() const { return casters_; }
    const DrawList& minimapList() const { return minimap_; }
    int boxesDrawn() const { return stats_.instances; }

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    void Resize(Target& t, int width, int height);
    void Free(Target& t);
    void DrawOne(const Camera& camera, DrawList& list, const glm::mat4& viewProj, const Vector3& eye,
                  float fogDistance, bool shadows, const glm::mat4& lightViewProj, bool sky);
    Camera* MinimapCamera() const;

    GLuint meshProgram_ = 0, skyProgram_ = 0, spriteProgram_ = 0, ribbonProgram_ = 0, blitProgram_ = 0;
    GLuint emptyVao_ = 0, spriteVao_ = 0, spriteCorners_ = 0, spriteInstances_ = 0, ribbonVao_ = 0, ribbonVbo_ = 0;
    MeshCache meshes_;
    ShadowPass shadow_;
    DrawList main_, casters_, minimap_;
    Target scaled_, map_;
    GLuint timer_[2] = {0, 0};
    bool timerPending_[2] = {false, false};
    int frame_ = 0;
    std::optional<bool> shadowsOverride_;
    bool localLights_ = true;
    bool dusk_ = false;
    bool detailLevels_ = true;
    Ref<GameObject> mapFrame_;  // the HUD's minimap frame, looked up now and then
    int frameSearch_ = 0;
    bool mapDrawn_ = false;
    SceneStats stats_;
};

}  // namespace korveld::window

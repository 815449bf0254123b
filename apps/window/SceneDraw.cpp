// [SECTION] index: light and colours, construction, the world's frame, one view, the minimap.
#include "apps/window/SceneDraw.h"

#include "apps/window/Shaders.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/vehicle/CarController.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace korveld::window {
namespace {

// [SECTION] light and colours (linear RGB)
const Vector3 kSunDir = glm::normalize(Vector3(0.45f, 0.8f, 0.3f));  // towards the sun

// The light of a time of day: the sun, the sky's and the ground's light, the
// sky's colours, and how strongly headlights and lamps show against it.
struct Lighting {
    Vector3 sun, skyLight, groundLight, zenith, horizon, ground;
    float localLights;
};
const Lighting kDay{{1.0f, 0.94f, 0.84f}, {0.62f, 0.72f, 0.88f}, {0.42f, 0.38f, 0.32f},
                    {0.30f, 0.52f, 0.86f}, {0.74f, 0.83f, 0.92f}, {0.45f, 0.47f, 0.42f}, 0.45f};
// After sunset: a low red glow where the sun went down, a dim blue sky.
const Lighting kDusk{{0.16f, 0.08f, 0.05f}, {0.10f, 0.12f, 0.20f}, {0.05f, 0.045f, 0.04f},
                     {0.03f, 0.05f, 0.12f}, {0.22f, 0.16f, 0.18f}, {0.06f, 0.06f, 0.06f}, 1.0f};
constexpr int kMinimapSize = 256;  // texels along a side of the minimap texture

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Looks the name up on each call. A name the program does not have gives -1, which glUniform
// ignores without an error, so a misspelt uniform shows only in the picture.
GLint Loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
// The Set overloads write to the program in use, whatever p is, so glUseProgram(p) must come
// first.
void Set(GLuint p, const char* n, const Vector3& v) { glUniform3f(Loc(p, n), v.x, v.y, v.z); }
void Set(GLuint p, const char* n, float v) { glUniform1f(Loc(p, n), v); }
void Set(GLuint p, const char* n, int v) { glUniform1i(Loc(p, n), v); }
void Set(GLuint p, const char* n, const glm::mat4& m) { glUniformMatrix4fv(Loc(p, n), 1, GL_FALSE, glm::value_ptr(m)); }

// Brake lights burn with the brakes of the vehicle they belong to.
float BrakeLevel(const MeshRenderer& r) {
    // The nearest CarController at or above the mesh decides; a mesh with none gets 0.
    if (auto* car = r.gameObject().GetComponentInParent<CarController>()) return car->brakeLevel();
    return 0.0f;
}

// The view's headlights and lamps into the mesh shader's arrays.
void SetLights(GLuint p, const std::vector<DrawLight>& lights, float strength) {
    // The arrays have a fixed size, so lights past kMaxLights are dropped, from the end of the
    // list.
    const int n = std::min(static_cast<int>(lights.size()), DrawList::kMaxLights);
    float pos[DrawList::kMaxLights * 4], dir[DrawList::kMaxLights * 4], color[DrawList::kMaxLights * 3];
    for (int i = 0; i < n; ++i) {
        const DrawLight& l = lights[static_cast<size_t>(i)];
        const size_t a = static_cast<size_t>(i) * 4, c = static_cast<size_t>(i) * 3;
        // Range and cone cosine travel in the fourth component of position and direction, which
        // saves two more arrays. Light 2 starts at index 8 in these and at index 6 in the colours.
        pos[a] = l.position.x, pos[a + 1] = l.position.y, pos[a + 2] = l.position.z, pos[a + 3] = l.range;
        dir[a] = l.direction.x, dir[a + 1] = l.direction.y, dir[a + 2] = l.direction.z, dir[a + 3] = l.cosCone;
        color[c] = l.color.r * strength, color[c + 1] = l.color.g * strength, color[c + 2] = l.color.b * strength;
    }
    // The count is sent even when it is zero, or the shader would go on using the lights of the
    // view drawn before.
    glUniform1i(Loc(p, "uLightCount"), n);
    if (n == 0) return;
    glUniform4fv(Loc(p, "uLightPos"), n, pos);
    glUniform4fv(Loc(p, "uLightDir"), n, dir);
    glUniform3fv(Loc(p, "uLightColor"), n, color);
}

}  // namespace

// [SECTION] construction
SceneDraw::SceneDraw() {
    meshProgram_ = BuildProgram(shaders::kMeshVertex, shaders::kMeshFragment, "scene meshes");
    skyProgram_ = BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    spriteProgram_ = BuildProgram(shaders::kSpriteVertex, shaders::kSpriteFragment, "particles");
    ribbonProgram_ = BuildProgram(shaders::kRibbonVertex, shaders::kRibbonFragment, "line ribbons");
    blitProgram_ = BuildProgram(shaders::kBlitVertex, shaders::kBlitFragment, "minimap picture");
    // One missing program gives up the mesh program as well, so a nonzero meshProgram_ means that
    // all five were built.
    if (!skyProgram_ || !spriteProgram_ || !ribbonProgram_ || !blitProgram_) {
        if (meshProgram_) glDeleteProgram(meshProgram_);
        meshProgram_ = 0;
    }
    main_.lightLevel = casters_.lightLevel = minimap_.lightLevel = BrakeLevel;
    // A canvas's particles (the confetti) are drawn by the UI pass, in screen space.
    main_.worldParticles = casters_.worldParticles = minimap_.worldParticles = [](const ParticleSystem& ps) {
        return !DrawnWithUI(ps.gameObject());
    };
    // The sky and the minimap picture are drawn without vertex attributes, but a core GL context
    // still wants a vertex array bound for a draw.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteCorners_);
    glGenBuffers(1, &spriteInstances_);
    glBindVertexArray(spriteVao_);
    // A unit square around the origin, in triangle strip order: bottom left, bottom right, top
    // left, top right.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, spriteCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Each attribute remembers the buffer bound when its pointer is set. The corners are already
    // tied to theirs, so binding the instance buffer now affects only attributes 1 and 2, which
    // advance once per sprite.
    glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite),
                          reinterpret_cast<void*>(offsetof(ParticleSprite, color)));
    glVertexAttribDivisor(2, 1);

    // Ribbon vertices are plain ones without a divisor. The buffer gets its storage in DrawOne,
    // and refilling it there keeps these pointers valid because the buffer's name stays the same.
    glGenVertexArrays(1, &ribbonVao_);
    glGenBuffers(1, &ribbonVbo_);
    glBindVertexArray(ribbonVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<void*>(offsetof(RibbonVertex, color)));
    glBindVertexArray(0);
    glGenQueries(2, timer_);
}

// The GL context must still be current here. Programs that failed to build are 0 and are skipped.
SceneDraw::~SceneDraw() {
    Free(scaled_);
    Free(map_);
    glDeleteQueries(2, timer_);
    glDeleteBuffers(1, &spriteCorners_);
    glDeleteBuffers(1, &spriteInstances_);
    glDeleteBuffers(1, &ribbonVbo_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteVertexArrays(1, &ribbonVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (GLuint p : {meshProgram_, skyProgram_, spriteProgram_, ribbonProgram_, blitProgram_})
        if (p) glDeleteProgram(p);
}

void SceneDraw::Resize(Target& t, int width, int height) {
    // The same size returns at once, so this can be called each frame; a new size frees the old
    // target and makes another.
    if (t.fbo && t.width == width && t.height == height) return;
    Free(t);
    glGenFramebuffers(1, &t.fbo);
    // Colour is a texture because the minimap is later sampled from it; depth is only tested while
    // drawing, so a renderbuffer is enough.
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // Leaves the window's framebuffer bound, so callers bind t.fbo themselves afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.width = width;
    t.height = height;
}

void SceneDraw::Free(Target& t) {
    if (!t.fbo) return;
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Any orthographic camera other than the main one counts as the minimap's. If there are several,
// the last in the list wins; with none the result is null and the map is not drawn.
Camera* SceneDraw::MinimapCamera() const {
    Camera* main = Camera::main();
    Camera* found = nullptr;
    for (Camera* c : Camera::allCameras())
        if (c != main && c->orthographic) found = c;
    return found;
}

// [SECTION] the world's frame
void SceneDraw::Draw(int width, int height) {
    // The frame runs in a fixed order: build the draw lists on the CPU, then shadows, the main
    // view, the stretch to the window and the minimap. The figures start afresh, so a frame that
    // returns early reports no draws.
    stats_ = SceneStats{};
    // The previous query of this slot has had a frame to finish.
    const int slot = frame_ & 1;
    // Two queries take turns, so the time read belongs to the frame two calls back. Reading
    // GL_QUERY_RESULT waits if the GPU is not done, and the gap makes that wait unlikely. The flag
    // keeps a query that was never begun from being read.
    if (timerPending_[slot]) {
        GLuint64 ns = 0;
        glGetQueryObjectui64v(timer_[slot], GL_QUERY_RESULT, &ns);
        stats_.gpuMs = static_cast<double>(ns) / 1e6;
        timerPending_[slot] = false;
    }
    ++frame_;
    mapDrawn_ = false;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const Lighting& light = dusk_ ? kDusk : kDay;
    // The window is cleared to the horizon colour before the checks, so it shows a plain sky when
    // there is no camera or world. The same clear colour serves the main view below.
    glClearColor(light.horizon.x, light.horizon.y, light.horizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera* camera = Camera::main();
    // This is the last way out before the timer starts; a return between glBeginQuery and
    // glEndQuery would leave the query open.
    if (!ok() || !camera || !World::CurrentOrNull()) return;

    glBeginQuery(GL_TIME_ELAPSED, timer_[slot]);
    timerPending_[slot] = true;
    const QualityLevel& quality = QualitySettings::current();
    // The game may lower the rendering resolution (the device profile); the quality level lowers it further.
    const Resolution native = Screen::currentResolution();
    // Both reductions multiply: a quality scale of 0.75 with the game asking for 960 of 1920
    // pixels gives 0.375, so a 1920 by 1080 window is rendered at 720 by 405.
    float scale = std::clamp(quality.resolutionScale, 0.5f, 1.0f);
    if (native.width > 0 && Screen::width() > 0 && Screen::width() < native.width)
        scale *= static_cast<float>(Screen::width()) / static_cast<float>(native.width);
    // At least one pixel each way, as a tiny window could otherwise round down to an empty target.
    const int rw = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
    const int rh = std::max(1, static_cast<int>(static_cast<float>(height) * scale));

    const auto t0 = Clock::now();
    DrawView view = DrawView::Of(*camera);
    view.detailLevels = detailLevels_;
    view.drawDistance = std::min(camera->farClipPlane, quality.drawDistance);
    // A limit of 0 switches headlights and lamps off for the main view.
    main_.maxLights = localLights_ ? DrawList::kMaxLights : 0;
    main_.Build(view);
    // The override replaces only the quality level's on or off choice; the resolution and distance
    // must still be above zero.
    const bool shadows = shadowsOverride_.value_or(quality.shadows != ShadowQuality::Disable) &&
                         quality.shadowResolution > 0 && quality.shadowDistance > 0;
    // Stays the identity without shadows, so DrawOne still gets a defined matrix.
    glm::mat4 lightViewProj(1.0f);
    const Vector3 eye = camera->transform().position();
    if (shadows) {
        lightViewProj = shadow_.Fit(eye, camera->transform().forward(), kSunDir, quality.shadowDistance,
                                    quality.shadowResolution);
        // Things outside the camera's view can throw shadows into it, so the casters are culled
        // against the light's frustum instead, and the huge distance keeps the camera's draw
        // distance from removing them.
        DrawView light = view;
        light.frustum = Frustum::FromMatrix(lightViewProj);
        light.drawDistance = 1e9f;
        light.minHeight = 0.5f;
        casters_.Build(light);
    }
    Camera* mapCamera = MinimapCamera();
    if (mapCamera) {
        // The map is square whatever the window's shape.
        mapCamera->SetAspect(1.0f);
        DrawView mapView = DrawView::Of(*mapCamera);
        mapView.detailLevels = detailLevels_;
        mapView.drawDistance = mapCamera->farClipPlane;
        minimap_.Build(mapView);
    }
    // The split between the two CPU figures: up to here the lists were built, and from here on GL
    // calls are made.
    const auto t1 = Clock::now();

    if (shadows) {
        stats_.shadowCalls = shadow_.Render(lightViewProj, casters_.batches(), meshes_,
                                            std::max(256, quality.shadowResolution));
        stats_.drawCalls += stats_.shadowCalls;
    }
    // At full size the view goes straight into the window, which saves the extra target and the
    // stretch.
    const bool scaled = rw != width || rh != height;
    if (scaled) {
        Resize(scaled_, rw, rh);
        glBindFramebuffer(GL_FRAMEBUFFER, scaled_.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, rw, rh);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    // Fog is tied to the draw distance, so it shifts with the quality level: a distance of 400
    // gives 220.
    DrawOne(*camera, main_, viewProj, eye, view.drawDistance * 0.55f, shadows, lightViewProj, true);
    stats_.instances = main_.instanceCount();
    stats_.renderers = main_.renderersSeen();
    stats_.sprites = static_cast<int>(main_.sprites().size());
    stats_.lights = static_cast<int>(main_.lights().size());
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Linear filtering smooths the enlarged picture; GL allows it here because only colour is
        // copied, not depth.
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++stats_.drawCalls;
    }

    if (mapCamera) {
        // The map goes into a texture of its own, which stays there for DrawMinimap later in the
        // frame.
        Resize(map_, kMinimapSize, kMinimapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, map_.fbo);
        glViewport(0, 0, kMinimapSize, kMinimapSize);
        glClearColor(kDay.ground.x, kDay.ground.y, kDay.ground.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 mapViewProj = mapCamera->projectionMatrix() * mapCamera->worldToCameraMatrix();
        // No fog, shadows or sky for the map; the light matrix is passed only to fill the
        // parameter.
        DrawOne(*mapCamera, minimap_, mapViewProj, mapCamera->transform().position(), 0.0f, false, lightViewProj,
                 false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        mapDrawn_ = true;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEndQuery(GL_TIME_ELAPSED);
    // Runs once the views are drawn, so meshes that died since the last frame give back their GPU
    // memory here.
    meshes_.Trim();
    const auto t2 = Clock::now();
    stats_.buildMs = Ms(t0, t1);
    stats_.submitMs = Ms(t1, t2);
    // Uploads happen between t1 and t2, so this time is a part of submitMs and must not be added
    // to it.
    stats_.stagingMs = meshes_.TakeStagingMs();
}

// [SECTION] one view
void SceneDraw::DrawOne(const Camera& camera, DrawList& list, const glm::mat4& viewProj, const Vector3& eye,
                         float fogDistance, bool shadows, const glm::mat4& lightViewProj, bool sky) {
    // The minimap (the view without a sky) is a map: drawn in the day's light whatever the hour.
    const Lighting& light = dusk_ && sky ? kDusk : kDay;
    // Sets the state it relies on anew, since earlier passes and the end of Draw leave it changed.
    // Culling is off, so both sides of a triangle are drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    if (sky) {
        glDisable(GL_BLEND);
        // The sky writes no depth, so any mesh drawn afterwards covers it, however far away.
        glDepthMask(GL_FALSE);
        glUseProgram(skyProgram_);
        // The inverse matrix takes screen positions back into the world, which gives the view
        // direction behind each pixel.
        Set(skyProgram_, "uInvViewProj", glm::inverse(viewProj));
        Set(skyProgram_, "uSunDir", kSunDir);
        Set(skyProgram_, "uSunColor", light.sun);
        Set(skyProgram_, "uZenith", light.zenith);
        Set(skyProgram_, "uHorizon", light.horizon);
        Set(skyProgram_, "uGround", light.ground);
        glBindVertexArray(emptyVao_);
        // One triangle of three vertices with no buffer behind it, so the shader has to place them
        // itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glDepthMask(GL_TRUE);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLuint p = meshProgram_;
    glUseProgram(p);
    Set(p, "uViewProj", viewProj);
    Set(p, "uLightViewProj", lightViewProj);
    Set(p, "uEye", eye);
    Set(p, "uSunDir", kSunDir);
    Set(p, "uSunColor", light.sun);
    Set(p, "uSkyColor", light.skyLight);
    Set(p, "uGroundColor", light.groundLight);
    Set(p, "uFogColor", light.horizon);
    SetLights(p, list.lights(), light.localLights);
    Set(p, "uFogDistance", fogDistance);
    Set(p, "uShadows", shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    // Without shadows the unit is emptied, so a map from an earlier frame does not stay bound.
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.texture() : 0);
    Set(p, "uShadowMap", 0);
    // The size of one shadow map texel in texture coordinates, 1/2048 for a map of 2048; 0 when
    // there is no map yet, which avoids dividing by zero.
    Set(p, "uShadowTexel", shadow_.resolution() > 0 ? 1.0f / static_cast<float>(shadow_.resolution()) : 0.0f);
    // These change with each batch, so their locations are looked up once before the loop.
    const GLint roughness = Loc(p, "uRoughness"), metallic = Loc(p, "uMetallic"), emissive = Loc(p, "uEmissive"),
                role = Loc(p, "uLightRole");
    // Uploads the whole list once, before any Draw; both rounds below use the same starts. The
    // main view takes buffer 1 and the minimap buffer 2, so neither overwrites the other's
    // instances.
    meshes_.Upload(list.batches(), &list == &minimap_ ? 2 : 1);
    // Opaque parts first, then glass and other see-through parts over them.
    for (int pass = 0; pass < 2; ++pass) {
        // See-through parts are still hidden by opaque ones in front of them but write no depth,
        // so they do not cut holes into each other. Depth writing stays off for the sprites and
        // ribbons too.
        if (pass == 1) glDepthMask(GL_FALSE);
        for (const DrawBatch* b : list.batches()) {
            const MeshSurface& s = b->mesh->primitives[b->primitive].surface;
            // Puts each batch in exactly one round: alpha 1.0 is drawn in round 0, alpha 0.5 in
            // round 1.
            if ((s.baseColor.a < 0.99f) != (pass == 1)) continue;
            glUniform1f(roughness, s.roughness);
            glUniform1f(metallic, s.metallic);
            glUniform3f(emissive, s.emissive.r, s.emissive.g, s.emissive.b);
            glUniform1i(role, static_cast<int>(s.light));
            if (meshes_.Draw(*b)) {
                ++stats_.drawCalls;
                // Triangles are counted for the main view only: 300 indices and 5 instances add
                // 300 / 3 * 5 = 500. Draw calls are counted for both views.
                if (&list == &main_)
                    stats_.triangles += static_cast<long>(b->mesh->primitives[b->primitive].indices.size() / 3 *
                                                          b->instances.size());
            }
        }
    }

    if (!list.sprites().empty()) {
        glUseProgram(spriteProgram_);
        Set(spriteProgram_, "uViewProj", viewProj);
        // The first two columns of the inverse view matrix are the camera's right and up axes in
        // the world. Spreading the corners along them turns each sprite to face the camera;
        // normalizing removes any scale.
        const glm::mat4 toWorld = glm::inverse(camera.worldToCameraMatrix());
        Set(spriteProgram_, "uRight", glm::normalize(Vector3(toWorld[0])));
        Set(spriteProgram_, "uUp", glm::normalize(Vector3(toWorld[1])));
        glBindVertexArray(spriteVao_);
        glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.sprites().size() * sizeof(ParticleSprite)),
                     list.sprites().data(), GL_STREAM_DRAW);
        // Four corners for each sprite, with one ParticleSprite read per instance.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.sprites().size()));
        ++stats_.drawCalls;
    }
    if (!list.ribbons().empty()) {
        glUseProgram(ribbonProgram_);
        Set(ribbonProgram_, "uViewProj", viewProj);
        glBindVertexArray(ribbonVao_);
        glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.ribbons().size() * sizeof(RibbonVertex)),
                     list.ribbons().data(), GL_STREAM_DRAW);
        // The route lies on the road: drawn over it whatever the depth says, as a map line is.
        glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.ribbons().size()));
        glEnable(GL_DEPTH_TEST);
        ++stats_.drawCalls;
    }
    // glClear respects the depth mask, so leaving it off would stop the next view from clearing
    // its depth.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// [SECTION] the minimap
GameObject* SceneDraw::MinimapView() {
    // Walking all objects is costly, so a failed search is not repeated at once: the counter set
    // to 30 lets 30 calls pass and the next one searches again. Once the object is found the
    // search is skipped while the reference holds.
    if (!mapFrame_ && frameSearch_-- <= 0) {
        frameSearch_ = 30;
        // Hidden ones too: while the HUD is hidden (the intro, the objective
        // panel) its view is, and the map must not show in the corner instead.
        World::Current().scenes().ForEachObject(
            [this](GameObject& o) {
                // Returning true goes on to the next object and false ends the walk, so the first
                // object of that name is kept.
                if (o.name != "MinimapView") return true;
                mapFrame_ = Ref<GameObject>(&o);
                return false;
            },
            true);
    }
    return mapFrame_.Get();
}

void SceneDraw::DrawMinimap(int width, int height) {
    // The corner picture is a stand-by for scenes whose HUD has no MinimapView object. It needs a
    // map drawn by Draw in this frame.
    if (!mapDrawn_ || !ok() || MinimapView()) return;
    // A square of 26 % of the window's height, 16 pixels from two edges: at 1920 by 1080 the side
    // is 280.8 and the corner lies at x 1623.2, y 783.2.
    const float side = static_cast<float>(height) * 0.26f;
    const Rect r{static_cast<float>(width) - side - 16.0f, static_cast<float>(height) - side - 16.0f, side, side};
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(blitProgram_);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Pixels become clip coordinates from -1 to 1, so positions are scaled by 2 and shifted by 1
    // while sizes are only scaled. For the square above that gives x 0.691, y 0.450, width 0.293
    // and height 0.52.
    glUniform4f(Loc(blitProgram_, "uRect"), r.x / w * 2.0f - 1.0f, r.y / h * 2.0f - 1.0f, r.width / w * 2.0f,
                r.height / h * 2.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, map_.color);
    Set(blitProgram_, "uTexture", 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // The map is copied without blending, so its alpha does not matter; blending is switched on
    // again for what is drawn next, while the depth test stays off.
    glEnable(GL_BLEND);
}

}  // namespace korveld::window

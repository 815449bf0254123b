#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace korveld {
namespace {

float DistanceToBox(const Vector3& p, const Bounds& b) {
    const Vector3 d = glm::max(glm::abs(p - b.center) - b.extents, Vector3(0));
    return glm::length(d);
}

bool HasLights(const Mesh& mesh) {
    for (const MeshPrimitive& p : mesh.primitives)
        if (p.surface.light != LightRole::None) return true;
    return false;
}

// Headlights: a cone of about 30 degrees each way, aimed a little down at the road ahead.
constexpr float kHeadlightRange = 32;
constexpr float kHeadlightCosCone = 0.86f;
const Color kHeadlightColor{1.6f, 1.5f, 1.3f, 1};
constexpr float kLampRange = 9;

// The lights a renderer gives: one cone from the middle of its headlights,
// or, for a plain part glowing by its material, a lamp all round.
void AddLights(const MeshRenderer& r, const Mesh& mesh, const glm::mat4& model, float emission, const Color& tint,
               std::vector<DrawLight>& out) {
    for (const MeshPrimitive& p : mesh.primitives) {
        if (p.surface.light != LightRole::Headlight) continue;
        DrawLight l;
        l.position = Vector3(model * glm::vec4(p.bounds.center, 1.0f));
        // The mesh's front is +z in its own space; the cone dips 7 degrees.
        Vector3 ahead = Vector3(model * glm::vec4(0, 0, 1, 0));
        ahead.y = 0;
        if (glm::dot(ahead, ahead) < 1e-8f) continue;
        l.direction = glm::normalize(glm::normalize(ahead) + Vector3(0, -0.12f, 0));
        l.color = kHeadlightColor;
        l.range = kHeadlightRange;
        l.cosCone = kHeadlightCosCone;
        out.push_back(l);
        return;  // the pair of lamps is one part: one cone from between them
    }
    if (emission > 0 && r.isPrimitive()) {
        DrawLight l;
        l.position = Vector3(model[3]);
        l.color = {tint.r * emission * 1.5f, tint.g * emission * 1.5f, tint.b * emission * 1.5f, 1};
        l.range = kLampRange;
        out.push_back(l);
    }
}

bool Reaches(const DrawLight& l, const Frustum& frustum) {
    return frustum.Intersects(Bounds{l.position, Vector3(l.range)});
}

void AddRibbon(const LineRenderer& line, std::vector<RibbonVertex>& out) {
    const auto& points = line.GetPositions();
    if (points.size() < 2) return;
    const glm::mat4 m = line.useWorldSpace ? glm::mat4(1) : line.transform().localToWorldMatrix();
    const size_t count = points.size() + (line.loop ? 1 : 0);
    auto at = [&](size_t i) { return Vector3(m * glm::vec4(points[i % points.size()], 1.0f)); };
    auto colorAt = [&](float t) {
        const Color& a = line.startColor;
        const Color& b = line.endColor;
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    // The ribbon lies flat: a route is read from above on the map and along the road from the cab.
    for (size_t i = 0; i + 1 < count; ++i) {
        const Vector3 a = at(i), b = at(i + 1);
        Vector3 dir = b - a;
        dir.y = 0;
        if (glm::dot(dir, dir) < 1e-8f) continue;
        const Vector3 side = glm::normalize(glm::cross(dir, Vector3(0, 1, 0)));
        const float ta = static_cast<float>(i) / static_cast<float>(count - 1);
        const float tb = static_cast<float>(i + 1) / static_cast<float>(count - 1);
        const float wa = (line.startWidth + (line.endWidth - line.startWidth) * ta) * line.widthMultiplier * 0.5f;
        const float wb = (line.startWidth + (line.endWidth - line.startWidth) * tb) * line.widthMultiplier * 0.5f;
        const Color ca = colorAt(ta), cb = colorAt(tb);
        const RibbonVertex q[4] = {{a - side * wa, ca}, {a + side * wa, ca}, {b + side * wb, cb}, {b - side * wb, cb}};
        for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(q[k]);
    }
}

}  // namespace

DrawView DrawView::Of(const Camera& camera) {
    DrawView v;
    v.frustum = camera.frustum();
    v.cameraToWorld = glm::inverse(camera.worldToCameraMatrix());
    v.eye = camera.transform().position();
    v.fieldOfView = camera.fieldOfView;
    v.orthographic = camera.orthographic;
    v.orthographicSize = camera.orthographicSize;
    v.cullingMask = camera.cullingMask;
    return v;
}

DrawBatch& DrawList::BatchFor(const MeshPtr& mesh, uint32_t primitive, int pattern) {
    const Key key{mesh.get(), primitive, pattern};
    auto it = index_.find(key);
    if (it != index_.end()) return all_[it->second];
    index_.emplace(key, all_.size());
    DrawBatch& b = all_.emplace_back();
    b.mesh = mesh;
    b.primitive = primitive;
    b.pattern = pattern;
    return b;
}

void DrawList::Build(const DrawView& view) {
    // Builds are numbered across every list, so one list's detail-level marks never pass for another's.
    static uint32_t builds = 0;
    build_ = ++builds;
    for (DrawBatch& b : all_) b.instances.clear();
    live_.clear();
    sprites_.clear();
    ribbons_.clear();
    lights_.clear();
    lightCandidates_.clear();
    seen_ = instances_ = 0;
    RenderList* list = RenderList::Find();
    if (!list) return;

    // Detail levels first: renderers of a group's other levels sit this build out.
    for (LODGroup* group : list->lodGroups()) {
        const auto& lods = group->GetLODs();
        if (lods.empty()) continue;
        const int level =
            view.detailLevels
                ? group->LevelFor(view.cameraToWorld, view.fieldOfView, view.orthographic, view.orthographicSize)
                : 0;
        for (int i = 0; i < static_cast<int>(lods.size()); ++i)
            if (i != level)
                for (const Ref<Renderer>& r : lods[static_cast<size_t>(i)].renderers)
                    if (Renderer* p = r.Get()) p->lodHiddenBuild_ = build_;
        if (level >= 0)
            for (const Ref<Renderer>& r : lods[static_cast<size_t>(level)].renderers)
                if (Renderer* p = r.Get()) p->lodHiddenBuild_ = 0;
    }

    const auto& meshes = list->meshes();
    seen_ = static_cast<int>(meshes.size());
    // all_ may grow (and move) while instances are sorted in; live_ takes its pointers after.
    for (MeshRenderer* r : meshes) {
        const int layer = r->gameObject().layer;
        if (layer < 0 || layer > 31 || !((view.cullingMask >> layer) & 1u)) continue;
        if (r->lodHiddenBuild_ == build_) continue;
        const MeshPtr& held = r->meshPtr();
        const Mesh& mesh = *held;
        const Bounds box = r->bounds();
        // A light may reach into the view from a renderer outside it (a car behind the corner).
        if (maxLights > 0 && DistanceToBox(view.eye, box) < lightDistance) {
            const Material* m = r->drawMaterial();
            const float emission = HasLights(mesh) ? 0.0f : (m ? m->GetFloat("_Emission") : 0.0f);
            if (emission > 0 || HasLights(mesh)) {
                lightScratch_.clear();
                AddLights(*r, mesh, r->drawMatrix(), emission, m ? m->color() : Color::White(), lightScratch_);
                for (const DrawLight& l : lightScratch_)
                    if (Reaches(l, view.frustum)) lightCandidates_.emplace_back(glm::length(l.position - view.eye), l);
            }
        }
        if (box.extents.y * 2.0f < view.minHeight || !view.frustum.Intersects(box)) continue;
        if (DistanceToBox(view.eye, box) > view.drawDistance) continue;
        const Material* material = r->drawMaterial();
        const Color tint = material ? material->color() : Color::White();
        const int pattern = material ? static_cast<int>(material->GetFloat("_Pattern")) : 0;
        const Vector2 offset = material ? material->mainTextureOffset() : Vector2(0, 0);
        // A mesh with lamps takes their level from the game; a plain part may glow by its material.
        const float lights = HasLights(mesh) ? (lightLevel ? lightLevel(*r) : 0.0f)
                                             : (material ? material->GetFloat("_Emission") : 0.0f);
        const glm::mat4 model = r->drawMatrix();
        for (uint32_t p = 0; p < mesh.primitives.size(); ++p) {
            const MeshSurface& s = mesh.primitives[p].surface;
            DrawInstance inst;
            inst.model = model;
            const Color& c = s.baseColor;
            inst.color = s.tinted ? Vector4(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a)
                                  : Vector4(c.r, c.g, c.b, c.a);
            inst.params = Vector4(static_cast<float>(s.tinted ? pattern : 0), offset.x, offset.y, lights);
            BatchFor(held, p, s.tinted ? pattern : 0).instances.push_back(inst);
            ++instances_;
        }
    }
    for (DrawBatch& b : all_)
        if (!b.instances.empty()) live_.push_back(&b);
    // The nearest lights win.
    const size_t keep = std::min(lightCandidates_.size(), static_cast<size_t>(std::clamp(maxLights, 0, kMaxLights)));
    std::partial_sort(lightCandidates_.begin(), lightCandidates_.begin() + static_cast<std::ptrdiff_t>(keep),
                      lightCandidates_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keep; ++i) lights_.push_back(lightCandidates_[i].second);

    for (ParticleSystem* ps : list->particles()) {
        const int layer = ps->gameObject().layer;
        if (layer < 0 || layer > 31 || !((view.cullingMask >> layer) & 1u) || !ps->IsAlive()) continue;
        if (worldParticles && !worldParticles(*ps)) continue;
        const Vector3 at = ps->transform().position();
        if (glm::length(at - view.eye) > view.drawDistance) continue;
        const size_t before = sprites_.size();
        ps->CollectSprites(sprites_);
        // Sprites far outside the view are dropped; a column of smoke at the edge stays.
        size_t kept = before;
        for (size_t i = before; i < sprites_.size(); ++i)
            if (view.frustum.Intersects(Bounds{sprites_[i].position, Vector3(sprites_[i].size)}))
                sprites_[kept++] = sprites_[i];
        sprites_.resize(kept);
    }

    for (LineRenderer* line : list->lines()) {
        const int layer = line->gameObject().layer;
        if (layer < 0 || layer > 31 || !((view.cullingMask >> layer) & 1u)) continue;
        if (line->positionCount() < 2 || !view.frustum.Intersects(line->bounds())) continue;
        AddRibbon(*line, ribbons_);
    }
}

}  // namespace korveld

// RenderList: what a world may draw, kept up to date by the drawables
// themselves: a renderer joins when it becomes active and enabled and leaves
// when it is disabled, deactivated or destroyed; particle systems and detail-
// level groups do the same. The drawing code reads these lists every frame
// instead of searching the scene. Removal swaps the last entry into the gap,
// so the order is not the scene's order.
#pragma once

#include "engine/core/World.h"

#include <algorithm>
#include <vector>

namespace korveld {

class Renderer;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class LODGroup;

class RenderList : public Service {
public:
    const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
    const std::vector<LineRenderer*>& lines() const { return lines_; }
    const std::vector<ParticleSystem*>& particles() const { return particles_; }
    const std::vector<LODGroup*>& lodGroups() const { return groups_; }

    // The current world's list; null when there is no world.
    static RenderList* Find() { return FindWorldService<RenderList>(); }

    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(ParticleSystem& p) { particles_.push_back(&p); }
    void Remove(ParticleSystem& p) { Erase(particles_, &p); }
    void Add(LODGroup& g) { groups_.push_back(&g); }
    void Remove(LODGroup& g) { Erase(groups_, &g); }

private:
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

    std::vector<MeshRenderer*> meshes_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleSystem*> particles_;
    std::vector<LODGroup*> groups_;
};

}  // namespace korveld

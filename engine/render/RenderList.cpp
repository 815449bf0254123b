#include "engine/render/RenderList.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"


namespace korveld {

// Mesh renderers are many (a city, a traffic ring), so they keep their place
// in the list and leave in constant time; lines are few.
void RenderList::Add(Renderer& r) {
    if (r.listSlot_ >= 0) return;
    if (auto* line = dynamic_cast<LineRenderer*>(&r)) {
        lines_.push_back(line);
        r.listSlot_ = 0;
    } else if (auto* mesh = dynamic_cast<MeshRenderer*>(&r)) {
        r.listSlot_ = static_cast<int32_t>(meshes_.size());
        meshes_.push_back(mesh);
    }
}

void RenderList::Remove(Renderer& r) {
    if (r.listSlot_ < 0) return;
    if (auto* line = dynamic_cast<LineRenderer*>(&r)) {
        Erase(lines_, line);
    } else if (dynamic_cast<MeshRenderer*>(&r)) {
        const size_t slot = static_cast<size_t>(r.listSlot_);
        if (slot < meshes_.size() && meshes_[slot] == &r) {
            meshes_[slot] = meshes_.back();
            meshes_[slot]->listSlot_ = static_cast<int32_t>(slot);
            meshes_.pop_back();
        }
    }
    r.listSlot_ = -1;
}

}  // namespace korveld

// MeshCache: the GPU copies of the engine's meshes, one vertex array per mesh
// part, made on first draw and kept while the mesh lives; and the instanced
// draw of a batch from the frame's shared instance buffer.
#pragma once

#include "apps/window/Gl.h"
#include "engine/render/DrawList.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace korveld::window {

class MeshCache {
public:
    MeshCache();
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The passes of a frame each have an instance buffer of their own, so a
    // later pass never writes a buffer an earlier one still draws from (a
    // software driver would wait for that pass to finish).
    static constexpr int kPasses = 3;
    // Copies every instance of the batches into the pass's instance buffer;
    // each batch's first instance is remembered for Draw.
    void Upload(const std::vector<DrawBatch*>& batches, int pass);
    // One instanced draw of a batch uploaded last; returns false when the part has no triangles.
    bool Draw(const DrawBatch& batch);
    // Forgets the GPU copies of meshes no one else holds any more.
    void Trim();
    // CPU time spent gathering instances into the staging array since the last call
    // (the renderer's own share of an upload, apart from the driver's copy).
    double TakeStagingMs();

private:
    struct Part {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indices = 0;
    };
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        std::vector<Part> parts;
    };
    Part& PartOf(const DrawBatch& batch);

    std::unordered_map<const Mesh*, Entry> meshes_;
    std::unordered_map<const DrawBatch*, size_t> first_;
    GLuint instances_[kPasses] = {};
    size_t capacity_[kPasses] = {};  // instances each buffer holds
    int pass_ = 0;                   // the pass uploaded last
    std::vector<DrawInstance> staging_;
    double stagingMs_ = 0;
};

}  // namespace korveld::window

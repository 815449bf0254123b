/*
 * Keeps vertex and index buffers for meshes on the GPU and draws batches of instances from them. A
 * pass starts with Upload, which lays the instances of its batches end to end in one buffer and
 * notes where each batch begins. Draw then looks up that start, has PartOf build the mesh's
 * buffers if they are not there yet, and points the instance attributes at the right bytes.
 * Entries hold their mesh weakly, so Trim can drop those whose mesh has died. The calls need a
 * current GL context, the constructor and destructor included.
 */
#include "apps/window/MeshCache.h"

#include <chrono>

namespace korveld::window {
namespace {

void FreePart(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    vao = vbo = ibo = 0;
}

}  // namespace

MeshCache::MeshCache() { glGenBuffers(kPasses, instances_); }

MeshCache::~MeshCache() {
    for (auto& [mesh, entry] : meshes_)
        for (Part& p : entry.parts) FreePart(p.vao, p.vbo, p.ibo);
    glDeleteBuffers(kPasses, instances_);
}

MeshCache::Part& MeshCache::PartOf(const DrawBatch& batch) {
    // The key is a bare address, which a new mesh can take over after the old one dies. The weak
    // pointer tells the two apart: a fresh entry, a dead mesh or a different one at this address
    // leads to a rebuild.
    Entry& entry = meshes_[batch.mesh.get()];
    if (entry.mesh.expired() || entry.mesh.lock() != batch.mesh) {
        for (Part& p : entry.parts) FreePart(p.vao, p.vbo, p.ibo);
        entry.parts.clear();
        entry.mesh = batch.mesh;
        for (const MeshPrimitive& prim : batch.mesh->primitives) {
            Part p;
            glGenVertexArrays(1, &p.vao);
            glGenBuffers(1, &p.vbo);
            glGenBuffers(1, &p.ibo);
            glBindVertexArray(p.vao);
            glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(prim.vertices.size() * sizeof(MeshVertex)),
                         prim.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            // The element buffer binding is stored in the vertex array, so it is made while p.vao
            // is bound and stays with it; Draw needs only the vertex array to find the indices.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(prim.indices.size() * sizeof(uint32_t)),
                         prim.indices.data(), GL_STATIC_DRAW);
            // Attributes 2 to 7 are per instance. Only their enabling and divisor are fixed here,
            // since their offsets change with each batch and are set in Draw.
            for (GLuint a = 2; a <= 7; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            p.indices = static_cast<GLsizei>(prim.indices.size());
            entry.parts.push_back(p);
        }
        glBindVertexArray(0);
    }
    return entry.parts[batch.primitive];
}

void MeshCache::Upload(const std::vector<DrawBatch*>& batches, int pass) {
    const auto start = std::chrono::steady_clock::now();
    pass_ = pass;
    staging_.clear();
    // The starts are keyed by batch address and forgotten on each upload, so Draw must be given
    // the same DrawBatch objects, before the next Upload.
    first_.clear();
    for (const DrawBatch* b : batches) {
        first_[b] = staging_.size();
        staging_.insert(staging_.end(), b->instances.begin(), b->instances.end());
    }
    stagingMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    glBindBuffer(GL_ARRAY_BUFFER, instances_[pass]);
    size_t& capacity = capacity_[pass];
    // Grows by half and 64 more, so a slowly rising count does not change the size each frame: 100
    // instances in an empty buffer give room for 100 + 50 + 64 = 214.
    if (staging_.size() > capacity) capacity = staging_.size() + staging_.size() / 2 + 64;
    // New storage every frame (orphaning), so the driver never waits on last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(DrawInstance)), nullptr, GL_STREAM_DRAW);
    if (!staging_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(DrawInstance)),
                        staging_.data());
}

bool MeshCache::Draw(const DrawBatch& batch) {
    auto it = first_.find(&batch);
    if (it == first_.end() || batch.primitive >= batch.mesh->primitives.size()) return false;
    // PartOf may bind other array buffers while building, so the instance buffer is bound after
    // it; glVertexAttribPointer takes whichever buffer is bound at that moment.
    Part& part = PartOf(batch);
    if (part.indices == 0) return false;
    glBindVertexArray(part.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_[pass_]);
    // The batch's start goes into the attribute offsets, as the draw call itself always counts
    // instances from 0. A batch that starts at instance 10 reads from byte 10 *
    // sizeof(DrawInstance).
    const size_t base = it->second * sizeof(DrawInstance);
    // A mat4 attribute takes four slots, one vec4 column each: locations 2 to 5.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, params)));
    glDrawElementsInstanced(GL_TRIANGLES, part.indices, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    return true;
}

double MeshCache::TakeStagingMs() {
    const double ms = stagingMs_;
    stagingMs_ = 0;
    return ms;
}

void MeshCache::Trim() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            for (Part& p : it->second.parts) FreePart(p.vao, p.vbo, p.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace korveld::window

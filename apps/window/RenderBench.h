// RenderBench: the window's --bench figures. Gathers the renderer's per-frame
// figures after a warm-up and prints their means and the slowest frames: the
// renderer's CPU time (culling and batching, GL calls), the GPU time from
// timer queries, the whole frame, draw calls and what was drawn.
#pragma once

#include "apps/window/SceneDraw.h"

#include <string>
#include <vector>

namespace korveld::window {

class RenderBench {
public:
    explicit RenderBench(int warmupFrames) : warmup_(warmupFrames) {}
    void Add(const SceneStats& scene, double frameMs);
    // One block of lines: the label, then the figures.
    std::string Report(const std::string& label) const;

private:
    int warmup_;
    int seen_ = 0;
    std::vector<SceneStats> scenes_;
    std::vector<double> frames_;
};

}  // namespace korveld::window

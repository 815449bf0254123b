/*
 * Collects per-frame renderer figures and turns them into a text report. Add drops the warm-up
 * frames and stores the rest in two lists that grow in step, one for the scene figures and one for
 * the whole frame's time. Report pulls one figure at a time out of the stored frames and reduces
 * it to a mean and a 95th percentile. It changes nothing, so it can be called again as more frames
 * come in.
 */
#include "apps/window/RenderBench.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace korveld::window {
namespace {

struct Summary {
    double mean = 0, p95 = 0;
};

// Takes its list by value because it sorts it, which leaves the caller's frames in their order. An
// empty list gives zeros.
Summary Of(std::vector<double> values) {
    Summary s;
    if (values.empty()) return s;
    for (double v : values) s.mean += v;
    s.mean /= static_cast<double>(values.size());
    std::sort(values.begin(), values.end());
    // The index is cut down to a whole number and kept inside the list: 200 values use index 190,
    // while 10 values use index 9, the largest.
    s.p95 = values[std::min(values.size() - 1, values.size() * 95 / 100)];
    return s;
}

}  // namespace

void RenderBench::Add(const SceneStats& scene, double frameMs) {
    // The counter moves on each call, so a warm-up of 60 drops calls 1 to 60 and keeps the 61st.
    if (seen_++ < warmup_) return;
    scenes_.push_back(scene);
    frames_.push_back(frameMs);
}

std::string RenderBench::Report(const std::string& label) const {
    auto column = [&](const std::function<double(const SceneStats&)>& f) {
        std::vector<double> out;
        for (const SceneStats& s : scenes_) out.push_back(f(s));
        return out;
    };
    std::vector<double> gpu;
    // A negative time marks a frame with no timer answer. Such frames are left out, so they do not
    // pull the mean down, and the GPU figures may rest on fewer frames than the others.
    for (const SceneStats& s : scenes_)
        if (s.gpuMs >= 0) gpu.push_back(s.gpuMs);
    const Summary cpu = Of(column([](const SceneStats& s) { return s.buildMs + s.submitMs; }));
    const Summary build = Of(column([](const SceneStats& s) { return s.buildMs; }));
    const Summary submit = Of(column([](const SceneStats& s) { return s.submitMs; }));
    // Staging happens within the submit time, so this sum takes that share out of it and adds it
    // to the build time. The sum is made per frame, so its percentile belongs to real frames.
    const Summary own = Of(column([](const SceneStats& s) { return s.buildMs + s.stagingMs; }));
    const Summary staging = Of(column([](const SceneStats& s) { return s.stagingMs; }));
    const Summary gpuTime = Of(gpu);
    const Summary frame = Of(frames_);
    const Summary calls = Of(column([](const SceneStats& s) { return s.drawCalls; }));
    const Summary shadow = Of(column([](const SceneStats& s) { return s.shadowCalls; }));
    const Summary parts = Of(column([](const SceneStats& s) { return s.instances; }));
    const Summary renderers = Of(column([](const SceneStats& s) { return s.renderers; }));
    const Summary triangles = Of(column([](const SceneStats& s) { return static_cast<double>(s.triangles); }));
    const Summary lights = Of(column([](const SceneStats& s) { return s.lights; }));
    char text[1400];
    // snprintf cuts the text off at the buffer's size, so a very long label shortens the end of
    // the report. The arguments must keep the order and types of the format.
    std::snprintf(text, sizeof text,
                  "bench: %s, %zu frames after %d of warm-up\n"
                  "  renderer CPU   %7.3f ms mean  %7.3f ms p95  (cull and batch %.3f, GL calls %.3f)\n"
                  "    of it ours   %7.3f ms mean  %7.3f ms p95  (cull and batch, filling the instances %.3f;"
                  " the rest is spent in GL calls)\n"
                  "  renderer GPU   %7.3f ms mean  %7.3f ms p95  (timer queries%s)\n"
                  "  whole frame    %7.3f ms mean  %7.3f ms p95  (game, world, UI and swap included)\n"
                  "  draw calls     %7.1f mean (shadow pass %.1f); mesh parts drawn %.0f of %.0f renderers listed\n"
                  "  triangles      %7.0f mean through the main camera; %.1f headlights and lamps lighting it\n",
                  label.c_str(), scenes_.size(), warmup_, cpu.mean, cpu.p95, build.mean, submit.mean, own.mean,
                  own.p95, staging.mean, gpuTime.mean,
                  gpuTime.p95, gpu.empty() ? ", none answered" : "", frame.mean, frame.p95, calls.mean, shadow.mean,
                  parts.mean, renderers.mean, triangles.mean, lights.mean);
    return text;
}

}  // namespace korveld::window

/*
 * Splits the wall time of a frame among engine sections with a stack of open timers. Starting a
 * frame zeroes a working array, each pop adds a section's own time to it, and finishing the frame
 * folds it into the run totals and the slowest-frame record. The text table is built from those
 * run figures, so an unfinished frame does not show in it.
 */
#include "engine/base/FrameProfile.h"

#include <algorithm>
#include <cstdio>

namespace korveld {

namespace {
double Seconds(FrameProfile::Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

const char* ProfileSectionName(ProfileSection section) {
    switch (section) {
        case ProfileSection::Scripts: return "scripts";
        case ProfileSection::PhysicsSync: return "physics sync";
        case ProfileSection::PhysicsStep: return "physics step";
        case ProfileSection::Queries: return "queries";
        case ProfileSection::Navigation: return "navigation";
        case ProfileSection::UI: return "UI";
        case ProfileSection::Audio: return "audio";
        case ProfileSection::Render: return "render";
        case ProfileSection::Other: return "other";
        case ProfileSection::Count: break;
    }
    return "?";
}

void FrameProfile::SetEnabled(bool enabled) {
    // Setting the value it already has must not disturb a frame being timed, hence the early
    // return.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // A switch in mid-frame drops the open sections and the frame itself, while totals from
    // finished frames stay.
    stack_.clear();
    inFrame_ = false;
}

void FrameProfile::Reset() {
    stack_.clear();
    inFrame_ = false;
    current_ = {};
    lastFrame_ = {};
    totals_ = {};
    slowestFrame_ = {};
    slowestFrameNumber_ = 0;
    lastFrameSeconds_ = totalFrameSeconds_ = slowestFrameSeconds_ = 0.0;
    frames_ = 0;
}

void FrameProfile::StartFrame() {
    // Time popped between two frames also lands in current_ and is discarded here.
    current_ = {};
    stack_.clear();
    inFrame_ = true;
    frameStart_ = Clock::now();
}

void FrameProfile::FinishFrame() {
    if (!inFrame_) return;
    while (!stack_.empty()) Pop();
    // Read after the pops, so no section ends later than the frame it is counted in.
    const double frame = Seconds(Clock::now() - frameStart_);
    // Systems timed as "other" already hold their time there: what no
    // section claimed joins them, so the sections sum to the frame.
    double claimed = 0.0;
    for (size_t i = 0; i < kProfileSections; ++i) claimed += current_[i];
    current_[size_t(ProfileSection::Other)] += std::max(0.0, frame - claimed);
    lastFrame_ = current_;
    for (size_t i = 0; i < kProfileSections; ++i) totals_[i] += current_[i];
    lastFrameSeconds_ = frame;
    totalFrameSeconds_ += frame;
    ++frames_;
    // The strict comparison keeps the earliest of equally slow frames; frames_ is already
    // incremented, so the first frame is number 1.
    if (frame > slowestFrameSeconds_) {
        slowestFrameSeconds_ = frame;
        slowestFrame_ = current_;
        slowestFrameNumber_ = frames_;
    }
    inFrame_ = false;
}

void FrameProfile::Push(ProfileSection section) { stack_.push_back({section, Clock::now(), 0.0}); }

void FrameProfile::Pop() {
    const Open open = stack_.back();
    stack_.pop_back();
    const double elapsed = Seconds(Clock::now() - open.start);
    // With 10 ms elapsed and 4 ms nested, the section is credited with 6 ms.
    current_[size_t(open.section)] += std::max(0.0, elapsed - open.nested);
    // The parent gets the whole elapsed time, nested part included, because it must subtract
    // everything that ran inside this section.
    if (!stack_.empty()) stack_.back().nested += elapsed;
}

std::string FrameProfile::Table() const {
    std::string out;
    char line[160];
    out += "each system's own time (what it calls in another system counts there); the rows sum to the frame\n";
    std::snprintf(line, sizeof line, "%-14s %12s %14s %8s\n", "system", "total ms", "per frame us", "share");
    out += line;
    // With no frame finished the divisors fall back to 1, so the rows print zeros instead of
    // dividing by zero.
    const double total = totalFrameSeconds_ > 0.0 ? totalFrameSeconds_ : 1.0;
    const double frames = frames_ > 0 ? double(frames_) : 1.0;
    for (size_t i = 0; i < kProfileSections; ++i) {
        std::snprintf(line, sizeof line, "%-14s %12.2f %14.2f %7.1f%%\n", ProfileSectionName(ProfileSection(i)),
                      totals_[i] * 1e3, totals_[i] * 1e6 / frames, 100.0 * totals_[i] / total);
        out += line;
    }
    std::snprintf(line, sizeof line, "%-14s %12.2f %14.2f %7.1f%%\n", "frame", totalFrameSeconds_ * 1e3,
                  totalFrameSeconds_ * 1e6 / frames, 100.0);
    out += line;
    std::snprintf(line, sizeof line, "%llu frames, slowest %.2f ms (frame %llu:", static_cast<unsigned long long>(frames_),
                  slowestFrameSeconds_ * 1e3, static_cast<unsigned long long>(slowestFrameNumber_));
    out += line;
    for (size_t i = 0; i < kProfileSections; ++i) {
        // Below 0.005 ms a section would print as 0.00, so it is left out.
        if (slowestFrame_[i] < 0.5e-5) continue;
        std::snprintf(line, sizeof line, " %s %.2f", ProfileSectionName(ProfileSection(i)), slowestFrame_[i] * 1e3);
        out += line;
    }
    out += ")\n";
    return out;
}

}  // namespace korveld

// FrameProfile: where a world's frame time goes, by engine system. Sections
// nest (a query made from a script counts as a query, not as the script), so
// each section holds the time spent in it alone; what no section claims is
// "other". Off by default: a disabled profile costs a branch per section.
// Main thread only; one per World.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace korveld {

enum class ProfileSection : uint8_t {
    Scripts,      // component hooks, sequences and delayed calls
    PhysicsSync,  // transforms and fields pushed into the physics world
    PhysicsStep,  // the solver, wheel rays, write-back and contact events
    Queries,      // rays and overlaps asked by the game
    Navigation,   // bakes, tile rebuilds, paths and agents
    UI,           // pointer events and, in the window, drawing the UI
    Audio,        // sources and the back-end
    Render,       // drawing the scene (the window only)
    Other,        // the rest of the frame: scene loads, the action queue, ...
    Count
};
inline constexpr size_t kProfileSections = size_t(ProfileSection::Count);
const char* ProfileSectionName(ProfileSection section);

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void Reset();

    void BeginFrame() {
        if (enabled_) StartFrame();
    }
    void EndFrame() {
        if (enabled_) FinishFrame();
    }
    void Begin(ProfileSection section) {
        if (enabled_) Push(section);
    }
    void End() {
        if (enabled_ && !stack_.empty()) Pop();
    }

    bool inFrame() const { return inFrame_; }
    uint64_t frames() const { return frames_; }
    // Seconds in each section over the run, and in the last finished frame.
    const std::array<double, kProfileSections>& totals() const { return totals_; }
    const std::array<double, kProfileSections>& lastFrame() const { return lastFrame_; }
    double lastFrameSeconds() const { return lastFrameSeconds_; }
    double totalFrameSeconds() const { return totalFrameSeconds_; }
    double slowestFrameSeconds() const { return slowestFrameSeconds_; }
    // The slowest frame's sections, and its number (1 = the first frame).
    const std::array<double, kProfileSections>& slowestFrame() const { return slowestFrame_; }
    uint64_t slowestFrameNumber() const { return slowestFrameNumber_; }

    // The run as a table: section, total ms, mean us per frame, share of the frame
    // time; each row is the time spent in the section alone, so the rows sum to 100%.
    std::string Table() const;

private:
    struct Open {
        ProfileSection section;
        Clock::time_point start;
        double nested = 0.0;  // seconds of sections opened inside this one
    };
    void StartFrame();
    void FinishFrame();
    void Push(ProfileSection section);
    void Pop();

    bool enabled_ = false;
    bool inFrame_ = false;
    Clock::time_point frameStart_;
    std::vector<Open> stack_;
    std::array<double, kProfileSections> current_{};
    std::array<double, kProfileSections> lastFrame_{};
    std::array<double, kProfileSections> totals_{};
    std::array<double, kProfileSections> slowestFrame_{};
    uint64_t slowestFrameNumber_ = 0;
    double lastFrameSeconds_ = 0.0, totalFrameSeconds_ = 0.0, slowestFrameSeconds_ = 0.0;
    uint64_t frames_ = 0;
};

// Times the enclosing block as `section` (nothing when profile is null or off).
class ProfileScope {
public:
    ProfileScope(FrameProfile* profile, ProfileSection section) : profile_(profile) {
        if (profile_) profile_->Begin(section);
    }
    ~ProfileScope() {
        if (profile_) profile_->End();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    FrameProfile* profile_;
};

}  // namespace korveld

// Timed sequences: C++20 coroutines owned by a host component and resumed by
// the world's scheduler. Every wait names its clock: Seconds waits in scaled
// game time (frozen at time scale 0), RealSeconds in real time.
//
//   Sequence GameManager::OnCameraAnimEnd() {
//       co_await Seconds(1);
//       startEngineButton->SetActive(true);
//   }
//   StartSequence(OnCameraAnimEnd());
//
// A sequence runs synchronously up to its first wait when started. A sequence
// may co_await another Sequence, which then runs as part of it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace korveld {

class Scheduler;

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::coroutine_handle<promise_type> parent;  // set while awaited by another sequence
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it inside the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    Handle handle_;
};

// A running sequence, as returned by StartSequence. Copyable; a handle to a
// finished or stopped sequence reads as not running.
struct SequenceHandle {
    Scheduler* scheduler = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;

    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const SequenceHandle&) const = default;
};

// The owner of sequences, as the scheduler sees it. The scheduler reports each
// sequence started for the host before its first step runs, and each that ends
// (finished, failed or stopped), so the host keeps its own handles and stops
// them itself. A host must disown (Scheduler::Disown) every sequence it has
// not heard end before it is destroyed; a disowned sequence is never reported.
class SequenceHost {
public:
    virtual void SequenceStarted(const SequenceHandle& started) = 0;
    virtual void SequenceEnded(const SequenceHandle& ended) = 0;
    // Names the host in the report of a failed sequence.
    virtual std::string SequenceHostName() const = 0;

protected:
    ~SequenceHost() = default;
};

// [SECTION] Waits

enum class WaitKind : uint8_t { NextFrame, EndOfFrame, Seconds, RealSeconds, Until, FixedStep };

struct Wait {
    explicit Wait(WaitKind k, double s = 0, std::function<bool()> p = {})
        : kind(k), seconds(s), predicate(std::move(p)) {}
    WaitKind kind;
    double seconds;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence phase.
inline Wait NextFrame() { return Wait(WaitKind::NextFrame); }
// Resumes at the end of this frame, after LateUpdate.
inline Wait EndOfFrame() { return Wait(WaitKind::EndOfFrame); }
// Resumes once `s` seconds of scaled game time have passed (never in the same frame).
inline Wait Seconds(double s) { return Wait(WaitKind::Seconds, s); }
// Resumes once `s` seconds of real time have passed, whatever the time scale.
inline Wait RealSeconds(double s) { return Wait(WaitKind::RealSeconds, s); }
// Resumes in the first later frame in which the predicate holds (checked once a frame).
inline Wait Until(std::function<bool()> predicate) { return Wait(WaitKind::Until, 0, std::move(predicate)); }
// Resumes after the next fixed physics step; none runs at time scale 0.
inline Wait FixedStep() { return Wait(WaitKind::FixedStep); }

}  // namespace korveld

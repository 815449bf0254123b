/*
 * Simulates the dependency check as a timed answer. A call counts the check, fixes its due time
 * and result, and starts a worker that only posts to the world's action queue. The queued action
 * adds a pending answer to the world's state, and LateFrame calls the continuation in the first
 * frame at or after the due time.
 */
#include "engine/sdk/FirebaseApp.h"

#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/sdk/ServiceEventLog.h"

#include <thread>

namespace korveld {
namespace {

struct PendingAnswer {
    double due = 0;  // world real time
    DependencyStatus status = DependencyStatus::Available;
    std::function<void(DependencyStatus)> continuation;
};

struct FirebaseAppState : WorldSystem {
    FirebaseSettings settings;
    FirebaseApp app;
    int checks = 0;
    std::vector<PendingAnswer> answers;
    void LateFrame() override {
        for (size_t i = 0; i < answers.size();) {
            // The small margin absorbs rounding in the clock: an answer due at 1.0 is delivered at
            // 0.9999999999 instead of waiting another frame.
            if (answers[i].due > Time::realtimeSinceStartup() + 1e-9) {
                ++i;
                continue;
            }
            // Taken out of the list before the call, so the continuation can't run twice and
            // doesn't depend on an element that may move. The index stays put after the erase
            // because the next answer has shifted into its place.
            PendingAnswer answer = std::move(answers[i]);
            answers.erase(answers.begin() + static_cast<std::ptrdiff_t>(i));
            if (answer.continuation) answer.continuation(answer.status);
        }
    }
};
FirebaseAppState& TheFirebaseApp() { return WorldService<FirebaseAppState>(); }

}  // namespace

const char* ToString(DependencyStatus status) {
    for (auto& [value, name] : KorveldEnumNames(DependencyStatus{}))
        if (value == status) return name;
    return "UnavailableOther";
}

void FirebaseApp::Configure(const FirebaseSettings& settings) { TheFirebaseApp().settings = settings; }
const FirebaseSettings& FirebaseApp::settings() { return TheFirebaseApp().settings; }
int FirebaseApp::checksStarted() { return TheFirebaseApp().checks; }
FirebaseApp* FirebaseApp::DefaultInstance() { return &TheFirebaseApp().app; }

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuationOnMainThread) {
    FirebaseAppState& s = TheFirebaseApp();
    ++s.checks;
    // Delay and status are both read now, so a later Configure leaves checks already started
    // unchanged. The delay counts from this call, not from when the worker gets to run.
    const double due = Time::realtimeSinceStartup() + s.settings.dependencyCheckSeconds;
    const DependencyStatus status = s.settings.dependencyStatus;
    RecordServiceEvent("Firebase", "check_dependencies", {{"result", ToString(status)}});
    // The check runs on a worker; its answer comes back through this world's
    // queue (dropped with the world if it ends first).
    std::shared_ptr<ActionQueue> queue = World::Current().Actions();
    // The detached thread shares ownership of the queue, so its Enqueue has a live object even if
    // the world has ended by then.
    std::thread([queue, due, status, continuation = std::move(continuationOnMainThread)]() mutable {
        queue->Enqueue([due, status, continuation = std::move(continuation)]() mutable {
            TheFirebaseApp().answers.push_back({due, status, std::move(continuation)});
        });
    }).detach();
}

}  // namespace korveld

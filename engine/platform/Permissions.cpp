/*
 * Answers permission requests from configured state. A request notes whether a dialogue is due,
 * picks its configured answer and queues a job; the job looks at the granted and refused sets
 * again, settles the outcome and calls the one matching callback. Grants and lasting refusals are
 * remembered in PermissionState and decide later requests without a dialogue.
 */
#include "engine/platform/Permissions.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/World.h"

#include <exception>
#include <map>
#include <set>

namespace korveld {
namespace {

struct PermissionState : Service {
    std::set<std::string> granted;
    // Names answered with DenyAndDontAskAgain; they lead to no dialogue until
    // SetGranted(permission, true) removes them.
    std::set<std::string> refusedForGood;
    std::map<std::string, PermissionAnswer> answers;
    PermissionAnswer defaultAnswer = PermissionAnswer::Grant;
    std::vector<std::string> dialogues;
};

PermissionState& ThePermissions() { return WorldService<PermissionState>(); }

void Call(const std::function<void(const std::string&)>& fn, const std::string& permission, const char* which) {
    if (!fn) return;
    // A std::exception from a callback is logged here, so it does not escape into the queue that
    // runs the job.
    try {
        fn(permission);
    } catch (const std::exception& e) {
        Log::Error("permission " + permission + ": the " + which + " callback failed: " + e.what());
    }
}

}  // namespace

const char* ToString(PermissionAnswer answer) {
    switch (answer) {
        case PermissionAnswer::Grant: return "Grant";
        case PermissionAnswer::Deny: return "Deny";
        case PermissionAnswer::DenyAndDontAskAgain: return "DenyAndDontAskAgain";
    }
    return "?";
}

bool Permissions::HasUserAuthorizedPermission(const std::string& permission) {
    return ThePermissions().granted.count(permission) > 0;
}

void Permissions::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
    if (permission.empty()) {
        Log::Error("permission request without a permission name ignored");
        return;
    }
    PermissionState& s = ThePermissions();
    bool dialogue = !s.granted.count(permission) && !s.refusedForGood.count(permission);
    if (dialogue) s.dialogues.push_back(permission);
    auto found = s.answers.find(permission);
    // Fixed at request time: a SetAnswer made after this does not change a request already queued.
    PermissionAnswer answer = found != s.answers.end() ? found->second : s.defaultAnswer;
    // The answer is read from the state when it arrives: a grant made meanwhile counts.
    World::Current().Actions()->Enqueue([permission, callbacks = std::move(callbacks), answer] {
        PermissionState& state = ThePermissions();
        // Two requests queued together show two dialogues, but if the first is granted the second
        // ends here as granted, whatever its own answer was.
        if (state.granted.count(permission)) {
            Call(callbacks.granted, permission, "granted");
            return;
        }
        if (state.refusedForGood.count(permission)) {
            Call(callbacks.deniedAndDontAskAgain, permission, "denied-and-don't-ask-again");
            return;
        }
        switch (answer) {
            case PermissionAnswer::Grant:
                state.granted.insert(permission);
                Call(callbacks.granted, permission, "granted");
                break;
            // A plain denial is not stored, so it does not stop the next request from showing a
            // dialogue.
            case PermissionAnswer::Deny: Call(callbacks.denied, permission, "denied"); break;
            case PermissionAnswer::DenyAndDontAskAgain:
                state.refusedForGood.insert(permission);
                Call(callbacks.deniedAndDontAskAgain, permission, "denied-and-don't-ask-again");
                break;
        }
    });
}

void Permissions::SetAnswer(const std::string& permission, PermissionAnswer answer) {
    ThePermissions().answers[permission] = answer;
}
void Permissions::SetDefaultAnswer(PermissionAnswer answer) { ThePermissions().defaultAnswer = answer; }

void Permissions::SetGranted(const std::string& permission, bool granted) {
    PermissionState& s = ThePermissions();
    if (granted) {
        s.granted.insert(permission);
        s.refusedForGood.erase(permission);
    } else {
        // Withdrawing a grant adds no lasting refusal, so a later request can show the dialogue
        // again.
        s.granted.erase(permission);
    }
}

const std::vector<std::string>& Permissions::DialoguesShown() { return ThePermissions().dialogues; }

}  // namespace korveld

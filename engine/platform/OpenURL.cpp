#include "engine/platform/OpenURL.h"

#include "engine/base/Log.h"
#include "engine/net/Url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <mutex>

extern char** environ;

namespace korveld {
namespace {

struct OpenerState {
    std::mutex mutex;
    std::string program = "xdg-open";
    OpenURLRecorder* recorder = nullptr;
    std::vector<pid_t> children;  // started openers not yet reaped
};

OpenerState& TheOpener() {
    static OpenerState state;
    return state;
}

// Openers exit on their own once the browser has the address; collecting them
// here, without waiting, keeps finished ones from lingering as zombies.
void ReapFinished(std::vector<pid_t>& children, const std::string& program) {
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        const pid_t done = waitpid(*it, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == *it && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Log::Error(program + " (process " + std::to_string(done) + ") failed with status " +
                       std::to_string(status));
        it = children.erase(it);
    }
}

}  // namespace

std::string OpenURLRefusal(std::string_view url) {
    if (url.empty()) return "empty address";
    if (HasSpaceOrControl(url)) return "address contains a space or a control character";
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return scheme.empty() ? "address has no scheme"
                              : "scheme '" + scheme + "' is not opened (only http, https and market)";
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//" || rest.size() == 2) return "address has nothing after '" + scheme + "://'";
    // A web address needs a host: "https:///path" would leave the opener guessing.
    if (scheme != "market" && (rest[2] == '/' || rest[2] == '?' || rest[2] == '#')) return "address has no host";
    return {};
}

bool OpenURL(std::string_view url) {
    const std::string refusal = OpenURLRefusal(url);
    if (!refusal.empty()) {
        Log::Error("refused to open \"" + PrintableUrl(url) + "\": " + refusal);
        return false;
    }
    OpenerState& s = TheOpener();
    std::lock_guard lock(s.mutex);
    if (s.recorder) {
        s.recorder->opened_.emplace_back(url);
        return true;
    }
    ReapFinished(s.children, s.program);
    // The scheme check above guarantees the address starts with a letter, so the
    // opener can never read it as an option.
    std::string address(url);
    std::string program = s.program;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("cannot start " + program + " to open " + address + ": " + std::strerror(error));
        return false;
    }
    s.children.push_back(pid);
    Log::Info("opening " + address + " with " + program);
    return true;
}

void SetOpenURLProgram(std::string program) {
    OpenerState& s = TheOpener();
    std::lock_guard lock(s.mutex);
    s.program = program.empty() ? "xdg-open" : std::move(program);
}

OpenURLRecorder::OpenURLRecorder() {
    OpenerState& s = TheOpener();
    std::lock_guard lock(s.mutex);
    previous_ = s.recorder;
    s.recorder = this;
}

OpenURLRecorder::~OpenURLRecorder() {
    OpenerState& s = TheOpener();
    std::lock_guard lock(s.mutex);
    // Recorders are scoped objects, so the innermost is the one ending.
    if (s.recorder == this) s.recorder = previous_;
}

}  // namespace korveld

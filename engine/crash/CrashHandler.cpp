#include "engine/crash/CrashHandler.h"

#include "engine/base/Log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <typeinfo>

namespace korveld {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

// Everything the handler reads, filled before a crash.
struct CrashState {
    char folder[512] = {};
    char version[64] = {};
    char scene[128] = {};
    void* frames[kMaxFrames] = {};
    std::atomic<bool> installed{false};
    std::atomic<bool> reporting{false};  // one report per process, whoever comes first
};
CrashState state;
std::string folderText;

void Copy(char* out, size_t capacity, std::string_view text) {
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

// [async-signal-safe helpers] write(2) and integer formatting only.
void Put(int fd, const char* text) {
    if (::write(fd, text, std::strlen(text)) < 0) return;
}
void PutNumber(int fd, long long value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : value;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 22);
    if (negative) digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    Put(fd, out);
}
void Append(char* out, size_t capacity, const char* text) {
    const size_t used = std::strlen(out);
    if (used + 1 >= capacity) return;
    std::strncat(out, text, capacity - used - 1);
}
void AppendNumber(char* out, size_t capacity, long long value) {
    char digits[24];
    int n = 0;
    unsigned long long v = value < 0 ? 0 : value;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 22);
    char text[24];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    Append(out, capacity, text);
}
const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// Writes the report; `reason` is a fixed text, `detail` may be null.
void WriteReport(int signal, const char* reason, const char* detail) {
    char path[700] = {};
    Append(path, sizeof path, state.folder);
    Append(path, sizeof path, "/crash-");
    AppendNumber(path, sizeof path, static_cast<long long>(std::time(nullptr)));
    Append(path, sizeof path, "-");
    AppendNumber(path, sizeof path, static_cast<long long>(::getpid()));
    Append(path, sizeof path, ".txt");
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    Put(fd, "korveld crash report\nsignal: ");
    PutNumber(fd, signal);
    Put(fd, " ");
    Put(fd, SignalName(signal));
    Put(fd, "\nreason: ");
    Put(fd, reason);
    if (detail) {
        Put(fd, ": ");
        Put(fd, detail);
    }
    Put(fd, "\nversion: ");
    Put(fd, state.version);
    Put(fd, "\nscene: ");
    Put(fd, state.scene[0] ? state.scene : "(none)");
    Put(fd, "\ntime: ");
    PutNumber(fd, static_cast<long long>(std::time(nullptr)));
    Put(fd, "\nbacktrace:\n");
    const int frames = ::backtrace(state.frames, kMaxFrames);
    // Each frame but the first holds a return address, which lies one past the
    // call: after a call that never returns (into std::terminate, say) that is
    // past the end of the caller, and the caller would be left unnamed. Name
    // the call instead, as debuggers do.
    for (int i = 1; i < frames; ++i) state.frames[i] = static_cast<char*>(state.frames[i]) - 1;
    ::backtrace_symbols_fd(state.frames, frames, fd);
    Put(fd, "log:\n");
    Log::WriteRecentLines(fd);
    Put(fd, "end\n");
    ::fsync(fd);
    ::close(fd);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    if (!state.reporting.exchange(true)) WriteReport(signal, "fatal signal", nullptr);
    // Die of the same signal, as the process would have without us.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Not a signal handler: the exception's text may be read here. The report is
// written before abort, whose SIGABRT then only ends the process.
[[noreturn]] void OnTerminate() {
    if (!state.reporting.exchange(true)) {
        char detail[256] = "no active exception";
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                Copy(detail, sizeof detail, typeid(e).name());
                Append(detail, sizeof detail, ": ");
                Append(detail, sizeof detail, e.what());
            } catch (...) {
                Copy(detail, sizeof detail, "an exception that is not a std::exception");
            }
        }
        WriteReport(SIGABRT, "std::terminate", detail);
    }
    std::abort();
}

}  // namespace

bool CrashHandler::Install(const std::string& folder, std::string_view version, std::string& error) {
    if (folder.size() >= sizeof state.folder) {
        error = "the crash report folder " + folder + " is longer than " + std::to_string(sizeof state.folder - 1) +
                " bytes";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the crash report folder " + folder + ": " + ec.message();
        return false;
    }
    Copy(state.folder, sizeof state.folder, folder);
    Copy(state.version, sizeof state.version, version);
    folderText = folder;
    // The first backtrace() loads the unwinder, which allocates: do it now.
    ::backtrace(state.frames, kMaxFrames);
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
    state.installed = true;
    return true;
}

bool CrashHandler::IsInstalled() { return state.installed; }

void CrashHandler::SetScene(std::string_view scene) {
    if (std::string_view(state.scene) != scene.substr(0, sizeof state.scene - 1))
        Copy(state.scene, sizeof state.scene, scene);
}

const std::string& CrashHandler::folder() { return folderText; }

}  // namespace korveld

// Opening an address with the system: a web page in the browser, a store page in
// the store. Only http, https and market addresses leave the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korveld {

// Hands the address to the desktop opener (xdg-open by default) as one argument
// of a spawned process, never through a shell, and does not wait for it. Accepted
// are http://host..., https://host... and market://... addresses (scheme in any
// case) without spaces or control characters. Anything else is refused with an
// error line naming the address. Returns true when the address was handed over
// (or recorded); a failure to start the opener is logged and returns false.
bool OpenURL(std::string_view url);

// Empty when OpenURL would accept the address, otherwise why it is refused.
std::string OpenURLRefusal(std::string_view url);

// The program that opens addresses, looked up in PATH; an empty name restores xdg-open.
void SetOpenURLProgram(std::string program);

// While alive, accepted addresses are recorded here instead of launched, so tests
// never start a process. Recorders nest; the innermost records.
class OpenURLRecorder {
public:
    OpenURLRecorder();
    ~OpenURLRecorder();
    OpenURLRecorder(const OpenURLRecorder&) = delete;
    OpenURLRecorder& operator=(const OpenURLRecorder&) = delete;

    const std::vector<std::string>& Opened() const { return opened_; }

private:
    friend bool OpenURL(std::string_view url);
    OpenURLRecorder* previous_ = nullptr;
    std::vector<std::string> opened_;
};

}  // namespace korveld

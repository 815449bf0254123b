// Short on-screen notices. On desktop and in headless runs a toast is written
// to the log (there is no system toast); a window app may install a presenter.
#pragma once

#include <functional>
#include <string>

namespace korveld {

class Toast {
public:
    // Throws when the presenter fails; callers catch and report.
    static void Show(const std::string& message);
    // Replaces how toasts appear (the window draws them; tests record or fail).
    static void SetPresenter(std::function<void(const std::string&)> presenter);
    static void ResetPresenter();
};

}  // namespace korveld

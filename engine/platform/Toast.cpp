/*
 * Passes each message to the installed presenter, or to the log when there is none.
 */
#include "engine/platform/Toast.h"

#include "engine/base/Log.h"

#include <mutex>

namespace korveld {
namespace {
std::mutex mutex;
std::function<void(const std::string&)>& Presenter() {
    static std::function<void(const std::string&)> presenter;
    return presenter;
}
}  // namespace

void Toast::Show(const std::string& message) {
    std::function<void(const std::string&)> presenter;
    {
        std::lock_guard lock(mutex);
        // Copied under the lock but called after its release, so a presenter may itself call Show
        // or SetPresenter without a deadlock.
        presenter = Presenter();
    }
    if (presenter)
        presenter(message);
    else
        Log::Info("[toast] " + message);
}

void Toast::SetPresenter(std::function<void(const std::string&)> presenter) {
    std::lock_guard lock(mutex);
    Presenter() = std::move(presenter);
}

void Toast::ResetPresenter() { SetPresenter(nullptr); }

}  // namespace korveld

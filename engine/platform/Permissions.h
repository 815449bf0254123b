// Runtime permissions (Android's "android.permission.POST_NOTIFICATIONS" and
// the like). This stand-in answers as configured, never at once: the answer
// comes through the main-thread queue during the next frame, as the system
// dialogue's would. A permission granted before is answered granted without a
// dialogue; one refused for good is answered so without a dialogue.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korveld {

struct PermissionCallbacks {
    std::function<void(const std::string& permission)> granted;
    std::function<void(const std::string& permission)> denied;
    std::function<void(const std::string& permission)> deniedAndDontAskAgain;
};

enum class PermissionAnswer { Grant, Deny, DenyAndDontAskAgain };

class Permissions {
public:
    static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";

    static bool HasUserAuthorizedPermission(const std::string& permission);
    static void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks = {});

    // [SECTION] the stand-in's configuration (tests, the runner's settings)
    // What the player answers in the dialogue for this permission; others get the default (Grant).
    static void SetAnswer(const std::string& permission, PermissionAnswer answer);
    static void SetDefaultAnswer(PermissionAnswer answer);
    // Granted or withdrawn as if in the system settings.
    static void SetGranted(const std::string& permission, bool granted);
    // The permissions whose dialogue was shown, in order.
    static const std::vector<std::string>& DialoguesShown();
};

const char* ToString(PermissionAnswer answer);

}  // namespace korveld

// The running application: its identity (package identifier, version, name),
// the platform it runs on, the target frame rate, focus and quit requests.
// Identity comes from assets/config/application.json when that file exists:
//   { "identifier": "org.example.game", "version": "1.2.0", "productName": "..." }
#pragma once

#include "engine/base/Event.h"

#include <string>

namespace korveld {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
public:
    // Frames per second the window paces itself to; -1 is the platform's default.
    // Headless runs step by their fixed frame length whatever this says.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // The build's own platform unless a test or the runner pretends another.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static const char* platformName();
    static bool isMobilePlatform();

    // The package identifier used for store links ("market://details?id=" + identifier).
    static std::string identifier();
    static std::string version();
    static std::string productName();
    static void SetIdentity(const std::string& identifier, const std::string& version, const std::string& productName);

    static bool isFocused();
    // The window reports focus changes; listeners hear only real changes.
    static void SetFocused(bool focused);
    static Event<bool>& focusChanged();

    // Records the request; the frame loop that owns the world ends the run
    // (and calls World::Quit for OnApplicationQuit) when it sees it.
    static void Quit();
    static bool quitRequested();

    static constexpr const char* kDefaultIdentifier = "org.korveld.game";
    static constexpr const char* kDefaultVersion = "0.1.0";
    static constexpr const char* kDefaultProductName = "Korveld";
};

const char* ToString(RuntimePlatform platform);

}  // namespace korveld

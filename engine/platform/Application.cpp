/*
 * Keeps the application's identity, platform, frame rate target, focus and quit flag in one
 * service object, which the static Application methods reach through TheApp(). Its constructor
 * lays the settings file over the built-in defaults, and SetIdentity later replaces whatever the
 * file gave. The object needs a current world when it is built, because the file's path comes from
 * that world's assets root.
 */
#include "engine/platform/Application.h"

#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <filesystem>

namespace korveld {
namespace {

// Settled at compile time. No branch yields IPhonePlayer, so that value is only seen after
// SetPlatform.
RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

struct ApplicationState : Service {
    int targetFrameRate = -1;
    RuntimePlatform platform = BuildPlatform();
    std::string identifier = Application::kDefaultIdentifier;
    std::string version = Application::kDefaultVersion;
    std::string productName = Application::kDefaultProductName;
    bool focused = true;
    bool quitRequested = false;
    Event<bool> focusChanged;

    // The member initialisers have run by now, so a setting the file leaves out already holds its
    // default.
    ApplicationState() { ReadConfig(World::Current().assetsRoot() + "/config/application.json"); }

    void ReadConfig(const std::string& file) {
        std::error_code ec;
        // With the error code overload a failed lookup does not throw; it returns false and counts
        // as no file.
        if (!std::filesystem::exists(file, ec)) return;  // the defaults stand
        nlohmann::json doc;
        std::string error;
        if (!ReadJsonFile(file, doc, error)) {
            Log::Error("application settings not read: " + error);
            return;
        }
        // An array has no keys, so without this check a file holding [] would leave the defaults
        // without a word in the log.
        if (!doc.is_object()) {
            Log::Error(file + ": the application settings must be one object");
            return;
        }
        // Each key is judged alone: {"version": 3, "productName": "X"} logs an error and keeps the
        // default version, yet still takes the name. A missing key is not an error.
        auto text = [&](const char* key, std::string& out) {
            if (!doc.contains(key)) return;
            if (doc[key].is_string())
                out = doc[key].get<std::string>();
            else
                Log::Error(file + ": \"" + key + "\" must be a text, got " + JsonExcerpt(doc[key]));
        };
        text("identifier", identifier);
        text("version", version);
        text("productName", productName);
    }
};

ApplicationState& TheApp() { return WorldService<ApplicationState>(); }

}  // namespace

const char* ToString(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

int Application::targetFrameRate() { return TheApp().targetFrameRate; }
// Zero and negatives all become -1, so readers have one value to test for the platform's default:
// 0 gives -1, 60 stays 60.
void Application::SetTargetFrameRate(int fps) { TheApp().targetFrameRate = fps <= 0 ? -1 : fps; }
RuntimePlatform Application::platform() { return TheApp().platform; }
void Application::SetPlatform(RuntimePlatform platform) { TheApp().platform = platform; }
const char* Application::platformName() { return ToString(platform()); }
bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
std::string Application::identifier() { return TheApp().identifier; }
std::string Application::version() { return TheApp().version; }
std::string Application::productName() { return TheApp().productName; }

void Application::SetIdentity(const std::string& identifier, const std::string& version,
                              const std::string& productName) {
    ApplicationState& s = TheApp();
    s.identifier = identifier;
    s.version = version;
    s.productName = productName;
}

bool Application::isFocused() { return TheApp().focused; }
void Application::SetFocused(bool focused) {
    ApplicationState& s = TheApp();
    if (s.focused == focused) return;
    // Stored before the event, so a listener that asks isFocused() gets the new value. Focus
    // starts as true, so a first SetFocused(true) raises nothing.
    s.focused = focused;
    s.focusChanged.Invoke(focused);
}
Event<bool>& Application::focusChanged() { return TheApp().focusChanged; }

void Application::Quit() {
    // Tested before the flag is set, so repeated requests log once.
    if (!TheApp().quitRequested) Log::Info("application quit requested");
    TheApp().quitRequested = true;
}
bool Application::quitRequested() { return TheApp().quitRequested; }

}  // namespace korveld

/*
 * Turns SDL events into a little window state, then applies that state once the game has moved its
 * own camera. Handle changes the view, the help flag and the focus hold; PlaceCamera and DrawHelp
 * read them later in the frame. PlaceCamera writes over the transform that FollowCamera drives, so
 * it has to run after the world's update, or the follow camera would have the last word.
 */
#include "apps/window/WindowComfort.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/vehicle/FollowCamera.h"

#include <imgui.h>

#include <cmath>

namespace korveld::window {
namespace {

// Every key the window answers to, as the help overlay lists them.
const char* const kKeys[][2] = {
    {"W / Up", "throttle (touch GAS)"},
    {"S / Down", "brake, reverse when stopped"},
    {"A D / Left Right", "steer"},
    {"Tab", "fast-forward x4 on and off"},
    {"C", "camera: follow, orbit, bonnet"},
    {"F11", "full screen on and off"},
    {"H", "this list"},
    {"F1", "frame times by engine system"},
    {"F3", "advert decisions"},
    {"F9", "network: system, off, on"},
    {"Esc", "back; closes an advert"},
    {"Enter / Tab (menus)", "press / next control"},
    {"Controller", "triggers gas and brake, left stick steers, A presses, B back"},
};

const char* ViewName(WindowComfort::View v) {
    switch (v) {
        case WindowComfort::View::Follow: return "follow";
        case WindowComfort::View::Orbit: return "orbit";
        case WindowComfort::View::Bonnet: return "bonnet";
    }
    return "?";
}

}  // namespace

bool WindowComfort::Handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        // Repeated focus-lost events keep the one hold already taken, and resetting an empty
        // optional on focus gained does nothing.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !focusHold_)
            focusHold_.emplace(TimeFreeze::Current().Hold("window focus"));
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusHold_.reset();
        return false;
    }
    // Key repeats are dropped so that holding F11, C or H acts once instead of flickering.
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    switch (event.key.keysym.sym) {
        case SDLK_F11: {
            // SDL's desktop full-screen flag includes the plain full-screen bit, so either mode
            // counts as full and F11 leaves it.
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                Log::Warning(std::string("window: full screen refused: ") + SDL_GetError());
            return true;
        }
        case SDLK_c:
            // The 3 must match the number of View enumerators: Bonnet is 2, and (2 + 1) % 3 gives
            // 0, Follow.
            view_ = static_cast<View>((static_cast<int>(view_) + 1) % 3);
            Log::Info(std::string("window: camera ") + ViewName(view_) + " (C)");
            return true;
        case SDLK_h: help_ = !help_; return true;
        default: return false;
    }
}

void WindowComfort::PlaceCamera(float realSeconds) {
    if (view_ == View::Follow) return;
    FollowCamera* follow = FindObjectOfType<FollowCamera>();
    if (!follow || !follow->isActiveAndEnabled() || !follow->target) return;
    const Transform& target = follow->target->transform();
    Transform& camera = follow->gameObject().transform();
    const Vector3 at = target.position();
    if (view_ == View::Orbit) {
        // A slow turn round the truck, 20 degrees a second, in real time so it turns while paused too.
        orbitDegrees_ = std::fmod(orbitDegrees_ + 20.0f * realSeconds, 360.0f);
        // At 90 degrees the eye sits 16 units along +x from the target and 6 above it; a full turn
        // takes 18 seconds.
        const float a = orbitDegrees_ * 0.0174533f;
        const Vector3 eye = at + Vector3(std::sin(a) * 16.0f, 6.0f, std::cos(a) * 16.0f);
        camera.SetPositionAndRotation(eye, math::LookRotation(at + Vector3(0, 1.5f, 0) - eye));
    } else {
        // From above the bonnet, looking down the road.
        const Vector3 forward = target.forward();
        // The 3.2 lift is along world up while the 2.0 offset follows the target's forward; taking
        // its whole rotation makes the view pitch and roll with it.
        camera.SetPositionAndRotation(at + Vector3(0, 3.2f, 0) + forward * 2.0f, target.rotation());
    }
}

void WindowComfort::DrawHelp(int width, int height) const {
    if (!help_) return;
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("keys", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs);
    ImGui::Text("Keys (H hides this)   camera: %s%s", ViewName(view_), paused() ? "   paused: window not in focus" : "");
    ImGui::Separator();
    for (const auto& [key, what] : kKeys) {
        // Padding to 20 characters fits the longest key text, 19 characters; a longer one would
        // push its description out of line.
        ImGui::Text("%-20s", key);
        ImGui::SameLine();
        ImGui::TextUnformatted(what);
    }
    ImGui::End();
}

}  // namespace korveld::window

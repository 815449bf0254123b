/*
 * Draws banner placeholders, a full-screen advert panel and a debug inspector with ImGui, and
 * decides which SDL events belong to them rather than to the game. What is on screen is read from
 * AdSdkRuntime's screen() at each call; the overlay itself keeps just the inspector flag and the
 * close button's rectangle. Draw writes that rectangle and Handle tests later clicks against it,
 * so both work in drawable pixels. Closing is requested, not performed: Escape or a click on the
 * button applies a CloseAd event through PlayerInput.
 */
#include "apps/window/AdOverlay.h"

#include "engine/platform/Screen.h"
#include "engine/replay/PlayerInput.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "game/ads/AdDecisionLog.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace korveld {

// Networks are listed by hand, so one added later keeps its own closeByItself setting until it
// gets a line here.
AdOverlay::AdOverlay() {
    AdSdkRuntime& runtime = WorldService<AdSdkRuntime>();
    runtime.Of(AdNetwork::AdMob).closeByItself = false;
    runtime.Of(AdNetwork::LevelPlay).closeByItself = false;
}

bool AdOverlay::Handle(const SDL_Event& event) {
    // Tested before the advert check, so the inspector toggles whether or not an advert is up. Key
    // repeats are left out, otherwise holding F3 would flip it on and off.
    if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F3) {
        inspector_ = !inspector_;
        return true;
    }
    AdSdkRuntime* runtime = FindWorldService<AdSdkRuntime>();
    // With no full-screen advert nothing below is claimed, so clicks on a banner go on to the
    // game.
    if (!runtime || !runtime->screen().fullScreen) return false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::CloseAd));
        return true;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        // The window's drawable may be larger than its logical size (high-density displays).
        int logicalW = 1, drawableW = 1, h = 0;
        SDL_Window* window = SDL_GetWindowFromID(event.button.windowID);
        if (window) {
            SDL_GetWindowSize(window, &logicalW, &h);
            SDL_GL_GetDrawableSize(window, &drawableW, &h);
        }
        // Mouse events come in logical units while the button is stored in drawable pixels. With a
        // 1280-wide window and a 2560-wide drawable the scale is 2, so a click at (1200, 30) is
        // tested as (2400, 60). The horizontal ratio serves both axes, and h is only a sink for
        // the heights. If the window is not found, both widths stay 1 and so does the scale.
        const float scale = logicalW > 0 ? static_cast<float>(drawableW) / logicalW : 1;
        const float x = event.button.x * scale, y = event.button.y * scale;
        if (x >= closeButton_[0] && x <= closeButton_[2] && y >= closeButton_[1] && y <= closeButton_[3])
            PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::CloseAd));
        // A click that misses the button is claimed as well, so it cannot reach the game
        // underneath.
        return true;
    }
    // The advert covers the game: its input stays with the overlay.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: return true;
        // Window and quit events land here unclaimed, so focus changes and closing the window
        // still work during an advert.
        default: return false;
    }
}

namespace {

// Gives the banner's top-left corner with y growing downward, as ImGui draws. A 320x50 banner at
// Bottom of a 1280x720 screen starts at (480, 670).
ImVec2 BannerCorner(AdPosition position, float w, float h, float width, float height) {
    switch (position) {
        case AdPosition::Top: return {(width - w) / 2, 0};
        case AdPosition::Bottom: return {(width - w) / 2, height - h};
        case AdPosition::TopLeft: return {0, 0};
        case AdPosition::TopRight: return {width - w, 0};
        case AdPosition::BottomLeft: return {0, height - h};
        case AdPosition::BottomRight: return {width - w, height - h};
        case AdPosition::Center: return {(width - w) / 2, (height - h) / 2};
    }
    return {0, 0};
}

void DrawBanners(AdSdkRuntime& runtime, float width, float height) {
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    // A dp is one pixel at 160 dpi, so at 320 dpi a banner 320 dp wide takes 640 pixels, cut to
    // the screen width if that is narrower. Only the width needs this; the height is already kept
    // in pixels.
    const float density = Screen::dpi() / 160.0f;
    for (const BannerState& b : runtime.screen().banners) {
        if (!b.loaded || !b.visible) continue;
        const float w = std::min(width, b.widthDp * density);
        const float h = static_cast<float>(b.heightPixels);
        const ImVec2 at = BannerCorner(b.position, w, h, width, height);
        const ImU32 colour =
            b.network == AdNetwork::AdMob ? IM_COL32(250, 240, 200, 255) : IM_COL32(200, 230, 250, 255);
        draw->AddRectFilled(at, ImVec2(at.x + w, at.y + h), colour);
        draw->AddRect(at, ImVec2(at.x + w, at.y + h), IM_COL32(60, 60, 60, 255));
        const std::string label = std::string(ToString(b.network)) + " banner";
        // Clips the label to the banner, since a narrow one may be smaller than its text.
        draw->PushClipRect(at, ImVec2(at.x + w, at.y + h), true);
        draw->AddText(ImVec2(at.x + 8, at.y + h / 2 - 8), IM_COL32(30, 30, 30, 255), label.c_str());
        draw->PopClipRect();
    }
}

// Drawn on the foreground list after the game's own UI, so the advert covers every canvas.
void DrawFullScreen(AdSdkRuntime& runtime, float width, float height, float closeButton[4]) {
    // Dereferenced unchecked: Draw calls this only when fullScreen is set.
    const AdScreen::Presented& ad = *runtime.screen().fullScreen;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    draw->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(16, 18, 24, 250));
    const double watched = runtime.Now() - ad.shownAt;
    // Clamped at zero once the watch time has passed. An advert of 30 s shown at 100 has 17.6 s
    // left at 112.4, and rounding up below prints 18, so the countdown never reads 0 while time
    // remains.
    const double left = std::max(0.0, ad.watchSeconds - watched);
    const bool rewarded = ad.format == AdFormat::Rewarded || ad.format == AdFormat::RewardedInterstitial;
    char line[160];
    const float x = width * 0.08f;
    float y = height * 0.32f;
    std::snprintf(line, sizeof line, "%s %s advert", ToString(ad.network), ToString(ad.format));
    draw->AddText(font, size * 2.2f, ImVec2(x, y), IM_COL32(255, 255, 255, 255), line);
    y += size * 3;
    // snprintf cuts a long ad unit name to fit the buffer and still terminates it.
    std::snprintf(line, sizeof line, "ad unit %s", ad.adUnit.c_str());
    draw->AddText(font, size * 1.2f, ImVec2(x, y), IM_COL32(200, 200, 200, 255), line);
    y += size * 1.8f;
    if (rewarded && left > 0)
        std::snprintf(line, sizeof line, "reward in %.0f s (closing now earns nothing)", std::ceil(left));
    else if (rewarded)
        std::snprintf(line, sizeof line, "reward earned: close to collect");
    else if (left > 0)
        std::snprintf(line, sizeof line, "advert ends in %.0f s", std::ceil(left));
    else
        std::snprintf(line, sizeof line, "advert ended: close it");
    draw->AddText(font, size * 1.4f, ImVec2(x, y), IM_COL32(250, 210, 90, 255), line);
    y += size * 1.8f;
    draw->AddText(font, size * 1.2f, ImVec2(x, y), IM_COL32(200, 200, 200, 255),
                  "game time is frozen behind the advert");
    const float bw = 150, bh = 40, bx = width - bw - 20, by = 20;
    // Hands the rectangle back for Handle's hit test. It is recomputed on every draw because the
    // button hangs from the right edge and moves when the width changes.
    closeButton[0] = bx, closeButton[1] = by, closeButton[2] = bx + bw, closeButton[3] = by + bh;
    draw->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw, by + bh), IM_COL32(43, 108, 176, 255), 4);
    draw->AddText(font, size * 1.1f, ImVec2(bx + 18, by + 10), IM_COL32(255, 255, 255, 255), "Close  [Esc]");
}

void DrawInspector(float width) {
    const AdDecisionLog& inspector = AdDecisionLog::Of();
    // The offset of 620 is the window's 600 pixels plus a 20-pixel margin at the right edge;
    // change it together with the size below.
    ImGui::SetNextWindowPos(ImVec2(width - 620, 60), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(600, 420), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("ad inspector (F3)", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
    std::ostringstream summary;
    inspector.PrintSummary(summary);
    ImGui::TextUnformatted(summary.str().c_str());
    ImGui::Separator();
    const std::vector<AdDecisionLogEntry> entries = inspector.entries();
    // Shows the last 24 entries, oldest first: with 30 entries the loop runs from 6 to 29. The
    // size is compared before subtracting because size_t would wrap around on a shorter log.
    const size_t first = entries.size() > 24 ? entries.size() - 24 : 0;
    for (size_t i = first; i < entries.size(); ++i) {
        const std::string line = AdDecisionLog::Line(entries[i]);
        // The line goes through "%s" because TextColored takes a format string, and a percent sign
        // in the log text would otherwise be read as a conversion.
        if (entries[i].request)
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", line.c_str());
        else
            ImGui::TextUnformatted(line.c_str());
    }
    ImGui::End();
}

}  // namespace

// Must run inside an ImGui frame. Banners and advert share the foreground list, where later shapes
// cover earlier ones, so the advert has to follow the banners. The inspector is an ordinary ImGui
// window and is rendered beneath that list.
void AdOverlay::Draw(int width, int height) {
    AdSdkRuntime* runtime = FindWorldService<AdSdkRuntime>();
    if (!runtime) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    DrawBanners(*runtime, w, h);
    if (runtime->screen().fullScreen) DrawFullScreen(*runtime, w, h, closeButton_);
    if (inspector_) DrawInspector(w);
}

}  // namespace korveld

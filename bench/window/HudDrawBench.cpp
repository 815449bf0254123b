// The CPU cost of drawing the driving HUD once, as the window does every frame:
// walking the UI model in drawing order, laying out each graphic and text, and
// filling Dear ImGui's draw list (FreeType glyphs from the atlas, rectangles,
// icons). GL submission is not counted: it is the same for any way of filling
// the list. Goal: under 0.25 ms a frame (1.5 % of a 60 Hz frame).
//
// Reference (HudDraw/PlainImGui): the best use of the plain library for the
// very same picture: the rectangles, pictures and text lines the HUD drew,
// recorded once with their pixel places, then put on the draw list straight
// from a flat array with ImGui's own calls (AddRectFilled, AddImage, AddText
// with ImGui's font atlas at the same sizes), one thread, nothing else done.
// Ours adds the model walk, the layout and FreeType's metrics and kerning.
//
// Needs a GL context: SDL's offscreen driver (SDL_VIDEODRIVER=offscreen).
#include "apps/window/UiDraw.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawOrder.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/GameManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace korveld;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One window, GL context and ImGui context for the whole run.
struct Gl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Gl() {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kWidth, kHeight);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the plain reference's font atlas
    }
    bool ok() const { return context != nullptr; }
};

Gl& Context() {
    static Gl gl;
    return gl;
}

// The Open World HUD just after START, as a player sees it.
std::unique_ptr<World> DrivingHud() {
    WorldOptions o;
    o.frameStep = 1.0 / 60.0;
    o.randomState = 12345;
    o.assetsRoot = std::string(KORVELD_SOURCE_DIR) + "/assets";
    auto world = std::make_unique<World>(std::move(o));
    Screen::SetDisplay(kWidth, kHeight, 96);
    keys::Mode.Set(world->store(), 0);
    keys::CurrentLevel.Set(world->store(), 1);
    keys::Tutorial.Set(world->store(), 1);
    if (!world->scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return nullptr;
    for (int i = 0; i < 30; ++i) world->Frame(1.0 / 60);
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    gm->StartGame();
    for (int i = 0; i < 30; ++i) world->Frame(1.0 / 60);
    return world;
}

void BeginFrame() {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
}

void BM_HudDraw_Ours(benchmark::State& state) {
    if (!Context().ok()) return state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen)");
    auto world = DrivingHud();
    if (!world) return state.SkipWithError("the level did not start");
    window::UiDraw ui(window::FindUiFontFile());
    BeginFrame();
    ui.Draw(kWidth, kHeight);  // first frame rasterises the glyphs
    ImGui::EndFrame();
    size_t graphics = 0;
    for (auto _ : state) {
        BeginFrame();
        ui.Draw(kWidth, kHeight);
        benchmark::DoNotOptimize(ImGui::GetForegroundDrawList()->VtxBuffer.Size);
        ImGui::EndFrame();
    }
    graphics = GraphicsInDrawOrder().size();
    state.counters["graphics"] = static_cast<double>(graphics);
    state.counters["glyphs_rasterised"] = static_cast<double>(ui.text().glyphsRasterised());
}
BENCHMARK(BM_HudDraw_Ours)->Name("HudDraw/Ours")->Unit(benchmark::kMicrosecond);

void BM_HudDraw_PlainImGui(benchmark::State& state) {
    if (!Context().ok()) return state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen)");
    auto world = DrivingHud();
    if (!world) return state.SkipWithError("the level did not start");
    window::UiDraw ui(window::FindUiFontFile());
    ui.SetRecording(true);
    BeginFrame();
    ui.Draw(kWidth, kHeight);
    ImGui::EndFrame();
    // The same picture as flat data: rectangles and text lines with their places.
    struct Item {
        ImVec2 a, b;
        ImU32 colour;
        std::string text;  // empty: a rectangle
        float pixels = 0;
    };
    std::vector<Item> items;
    for (const auto& d : ui.drawn()) {
        const ImU32 c = ImGui::ColorConvertFloat4ToU32(ImVec4(d.colour[0], d.colour[1], d.colour[2], d.colour[3]));
        Item item{ImVec2(d.x, d.y), ImVec2(d.x + d.width, d.y + d.height), c, {}, 0};
        if (d.kind == "text") {
            GameObject* o = GameObject::Find(d.path);
            Text* t = o ? o->GetComponent<Text>() : nullptr;
            if (!t) continue;
            item.text = t->shownText();
            item.pixels = t->fontSize * kHeight / 720.0f;
        }
        items.push_back(std::move(item));
    }
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (auto _ : state) {
        BeginFrame();
        ImDrawList* list = ImGui::GetForegroundDrawList();
        for (const Item& i : items)
            if (i.text.empty())
                list->AddRectFilled(i.a, i.b, i.colour);
            else
                list->AddText(font, i.pixels, i.a, i.colour, i.text.c_str(), i.text.c_str() + i.text.size());
        benchmark::DoNotOptimize(list->VtxBuffer.Size);
        ImGui::EndFrame();
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_HudDraw_PlainImGui)->Name("HudDraw/PlainImGui")->Unit(benchmark::kMicrosecond);

}  // namespace

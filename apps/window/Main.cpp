// korveld: the desktop window. Opens an SDL2 window with a GL 3.3 core context,
// creates the World over the player's store, loads the first scene and steps
// the World on fixed frames (1/60 s) from an accumulator of the real time, so
// the game runs the same whatever the display's refresh; it draws once per
// displayed frame. --record keeps the player's input by frame; --replay plays
// such a recording back on a store in memory.
#include "apps/window/AdOverlay.h"
#include "apps/window/Gl.h"
#include "apps/window/InputBridge.h"
#include "apps/window/MenuInput.h"
#include "apps/window/MixerAudio.h"
#include "apps/window/RenderBench.h"
#include "apps/window/SceneDraw.h"
#include "apps/window/Screenshot.h"
#include "apps/window/UiDraw.h"
#include "apps/window/WindowComfort.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Screen.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/replay/PlayerInput.h"
#include "engine/replay/Recording.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/sdk/AdSdkSettings.h"
#include "engine/sdk/SdkLaunch.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "engine/ui/UIEvents.h"
#include "game/data/PlayerDataKeys.h"
#include "game/session/HudSummary.h"
#include "game/session/StartChoice.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld::window {
namespace {

struct Options {
    std::string store;
    int mode = -1;  // -1: leave the stored value
    int level = -1;
    std::string scene = "StartUp";
    int width = 1280, height = 720;  // window size, pixels
    int frames = 0;                  // 0: run until closed
    std::string screenshot;
    std::string uiRects;  // with the screenshot: where each UI graphic was drawn, as JSON
    bool mute = false;              // keep the recording audio back-end, open no sound device
    std::vector<std::string> taps;  // UI elements pressed in turn, one every tapEvery frames
    std::vector<std::string> calls; // "Object:Type.Operation", run in turn after the taps, same spacing
    int tapEvery = 20;
    std::optional<int> graphicsMemory;  // MB, instead of what the driver reports
    bool offline = false;               // the game sees no network, whatever the machine has
    std::string publisher;              // where the publisher's requests go ("off", an origin; "": content's)
    bool overlay = false;               // start with the frame-time overlay shown
    std::string network;                // "on", "off", "system"; empty: KORVELD_NETWORK, else the machine's own
    std::string collector;
    std::vector<std::string> adSettings;  // "admob.fillRate=0": stand-in ad network values for this run
    bool bench = false;                   // fixed game steps, no pacing; print the renderer's figures at the end
    std::string shadows;                  // "on", "off"; empty: as the quality level says
    int quality = -1;                     // a quality level for this run; -1: as the game sets it
    std::string headlights = "on";        // "off": headlights and lamps glow but light nothing
    bool dusk = false;                    // the light after sunset
    std::string record;  // write the player's input to this file
    std::string replay;  // play this recording instead of the player's input
};

// F9 walks the network through the machine's own reading, off and on, so the
// no-connection screen can be seen and left without pulling a cable.
void CycleNetwork() {
    static const char* const kOrder[] = {"off", "on", "system"};
    static int next = 0;
    PlayerInput::Apply(InputEvent::Of(InputEvent::Kind::Network, kOrder[next]));
    Log::Info(std::string("window: network ") + kOrder[next] + " (F9)");
    next = (next + 1) % 3;
}

// A finger on the element's centre, through the player's input (so a recording keeps it).
bool Tap(const std::string& path) {
    const std::optional<Vector2> point = UIEvents::PressPoint(path);
    if (!point) return false;
    PlayerInput::Apply(InputEvent::Pointer(InputEvent::Kind::PointerMove, *point));
    PlayerInput::Apply(InputEvent::Pointer(InputEvent::Kind::PointerDown, *point));
    return PlayerInput::Apply(InputEvent::Pointer(InputEvent::Kind::PointerUp, *point));
}

// Runs "Object:Type.Operation" (a path as GameObject::Find takes it, then a
// registered operation), as a scene's event list would; false, logged, when
// either is missing.
bool CallOperation(const std::string& call) {
    const size_t colon = call.find(':');
    if (colon == std::string::npos) {
        Log::Error("window: --call " + call + " is not Object:Type.Operation");
        return false;
    }
    GameObject* target = GameObject::Find(call.substr(0, colon));
    if (!target) {
        Log::Error("window: --call finds no active object " + call.substr(0, colon));
        return false;
    }
    return Registry::Global().Call(*target, call.substr(colon + 1));
}

// The dedicated video memory the driver reports, in MB; 0 when it does not say.
int DriverVideoMemory() {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::string(name) == "GL_NVX_gpu_memory_info") {
            GLint kb = 0;
            glGetIntegerv(0x9047 /* GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, &kb);
            return kb / 1024;
        }
    }
    return 0;
}

// The frame profile's sections, smoothed over about half a second so the
// figures can be read while they change.
struct ProfileReadout {
    std::array<double, kProfileSections> seconds{};
    double frame = 0.0;
    void Add(const FrameProfile& profile) {
        constexpr double kKeep = 0.97;
        for (size_t i = 0; i < kProfileSections; ++i)
            seconds[i] = seconds[i] * kKeep + profile.lastFrame()[i] * (1.0 - kKeep);
        frame = frame * kKeep + profile.lastFrameSeconds() * (1.0 - kKeep);
    }
};

// The overlay sits at the left edge between the HUD's top corner (destination,
// bars) and its steering buttons, where the driving HUD has nothing to read.
void DrawOverlay(double frameSeconds, int boxes, const ProfileReadout& profile, int height) {
    ImGui::SetNextWindowPos(ImVec2(8, static_cast<float>(height) * 0.33f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs);
    // Smaller on small windows, so it keeps clear of the steering buttons.
    ImGui::SetWindowFontScale(std::clamp(static_cast<float>(height) / 720.0f, 0.7f, 1.0f));
    ImGui::Text("%.0f fps  %.2f ms", frameSeconds > 0 ? 1.0 / frameSeconds : 0.0, frameSeconds * 1000.0);
    ImGui::Text("time scale %.2f  boxes %d", static_cast<double>(Time::timeScale()), boxes);
    ImGui::Separator();
    ImGui::Text("work %.2f ms a frame", profile.frame * 1000.0);
    for (size_t i = 0; i < kProfileSections; ++i) {
        const double share = profile.frame > 0 ? profile.seconds[i] / profile.frame : 0.0;
        ImGui::Text("%-13s %7.3f ms %5.1f%%", ProfileSectionName(ProfileSection(i)), profile.seconds[i] * 1000.0,
                    share * 100.0);
    }
    ImGui::End();
}

int Run(Options options) {
    Replay replay;
    if (!options.replay.empty()) {
        std::string problem;
        World probe;
        if (!ReadReplay(options.replay, replay, problem)) {
            std::cerr << "korveld: " << problem << "\n";
            return 2;
        }
        problem = CheckReplayOrigin(replay, probe.assetsRoot());
        if (!problem.empty()) {
            std::cerr << "korveld: " << options.replay << ": " << problem << "\n";
            return 2;
        }
        options.scene = replay.scene;
        if (replay.screenWidth > 0 && replay.screenHeight > 0) {
            options.width = replay.screenWidth;
            options.height = replay.screenHeight;
        }
    }
    const bool scripted = !options.record.empty() || !options.replay.empty();
    // A recording and its replay see every web answer on the frame after its request.
    if (scripted) WebClient::Default().SetLockstep(true);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("window: SDL cannot start: ") + SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("Korveld", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_OPENGL | (scripted ? 0 : SDL_WINDOW_RESIZABLE));
    if (!window) {
        Log::Error(std::string("window: cannot open the window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        Log::Error("window: OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
                   " is older than the 3.3 the window needs");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("window: no vertical sync here; frames are paced by a timer");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    int status = 0;
    {
        const std::string fontFile = FindUiFontFile();
        // The developer overlays (frame times, adverts, help) keep ImGui's own text, in the UI font.
        if (!fontFile.empty()) ImGui::GetIO().Fonts->AddFontFromFileTTF(fontFile.c_str(), 16.0f);
        UiDraw ui(fontFile);
        SceneDraw scene;
        if (!ui.ok() || !scene.ok()) status = 1;
        ui.SetRecording(!options.uiRects.empty());

        WorldOptions worldOptions;
        // A replay plays on a store of its own: the player's file is never touched.
        worldOptions.store =
            options.replay.empty() ? OpenSqliteStore(ResolveStorePath(options.store)) : MakeMemoryStore();
        if (!options.replay.empty()) {
            worldOptions.randomState = replay.randomState;
            worldOptions.frameStep = replay.frameStep;
        }
        World world(std::move(worldOptions));
        if (!options.adSettings.empty()) {
            // Checked in main() already, so every value assigns here.
            AdSdkSettings adSdk;
            std::string problem;
            AdSdkSettings::FromFile(world.assetsRoot() + "/config/adnetworks.json", adSdk, problem);
            for (const std::string& one : options.adSettings) adSdk.Assign(one, problem);
            world.AddService(std::make_unique<AdSdkRuntime>(adSdk));
        }
        {
            const std::string storePath = ResolveStorePath(options.store);
            LaunchSetup launch = options.replay.empty() ? LaunchSetupBeside(storePath) : LaunchSetup{};
            launch.network = options.replay.empty() ? options.network : replay.network;
            launch.collectorUrl = options.collector;
            launch.publisher = options.replay.empty() ? options.publisher : replay.publisher;
            std::string problem;
            if (!StartLaunchServices(world, launch, problem)) {
                Log::Error("window: " + problem);
                status = 1;
            }
        }
        if (!options.mute)
            if (auto mixer = MixerAudioBackend::Open()) WorldService<AudioSystem>().SetBackend(std::move(mixer));
        if (options.mode >= 0) keys::Mode.Set(world.store(), options.mode);
        if (options.level >= 0) keys::CurrentLevel.Set(world.store(), options.level);
        DeviceInfo::SetReportedGraphicsMemory(DriverVideoMemory());
        if (options.graphicsMemory) DeviceInfo::SetGraphicsMemoryOverride(*options.graphicsMemory);
        if (options.offline) Reachability::SetOverride(NetworkReachability::NotReachable);

        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        float dpi = 96;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) != 0 || dpi <= 0) dpi = 96;
        Screen::SetDisplay(width, height, dpi);
        InputBridge input;
        input.SetHeight(height);
        MenuInput menuInput;
        menuInput.SetHeight(height);
        AdOverlay adverts;
        WindowComfort comfort(window);

        std::optional<Replay> recording;
        if (!options.record.empty()) {
            recording = BeginRecording(world, options.scene, 1);
            recording->publisher = PublisherSetting(options.publisher);
        }
        if (!options.replay.empty()) PrepareReplay(world, replay);
        if (status == 0 && !world.scenes().LoadNow(options.scene, LoadSceneMode::Single)) {
            Log::Error("window: cannot load the scene " + options.scene);
            status = 1;
        }

        if (options.shadows == "on") scene.OverrideShadows(true);
        if (options.shadows == "off") scene.OverrideShadows(false);
        scene.SetLocalLights(options.headlights == "on");
        scene.SetDusk(options.dusk);
        RenderBench bench(std::min(60, options.frames / 4));
        bool overlay = options.overlay, running = status == 0;
        int frame = 0;
        uint64_t last = SDL_GetPerformanceCounter();
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        SDL_DisplayMode displayMode{};
        int refresh = 60;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &displayMode) == 0 &&
            displayMode.refresh_rate > 0)
            refresh = displayMode.refresh_rate;
        DeviceInfo::SetReportedRefreshRate(refresh);
        const double period = 1.0 / refresh;
        double frameSeconds = world.frameStep();
        double owed = 0;  // real time not yet simulated, seconds
        std::optional<ReplayCursor> cursor;
        if (!options.replay.empty()) cursor.emplace(world, replay);
        bool replayEnded = false;
        ProfileReadout readout;
        FrameProfile& profile = world.profile();
        while (running) {
            profile.SetEnabled(overlay);
            profile.BeginFrame();
            profile.Begin(ProfileSection::UI);  // pointer and key events reach the UI here
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (!cursor && adverts.Handle(event)) continue;
                comfort.Handle(event);
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat)
                    overlay = !overlay;
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F9 && !event.key.repeat && !cursor)
                    CycleNetwork();
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(window, &width, &height);
                    Screen::SetDisplay(width, height, dpi);
                    input.SetHeight(height);
                    menuInput.SetHeight(height);
                }
                // A replay's input comes from its file: the player's reaches only the window itself.
                if (cursor) {
                    if (event.type == SDL_QUIT ||
                        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                        running = false;
                    continue;
                }
                if (menuInput.Handle(event)) continue;
                if (input.Handle(event)) running = false;
            }
            profile.End();
            if (!running) break;

            uint64_t now = SDL_GetPerformanceCounter();
            // The first frame and frames after a stall (a debugger, a dragged window)
            // are cut to a quarter second so the game does not jump.
            double real = frame == 0 ? world.frameStep() : static_cast<double>(now - last) / ticks;
            last = now;
            frameSeconds = std::clamp(real, 0.0, 0.25);
            // The benchmark plays the same game whatever the machine: fixed steps, as korveld-sim does.
            if (options.bench) frameSeconds = world.frameStep();
            if (options.bench && frame > 0) bench.Add(scene.stats(), real * 1000.0);
            if (options.quality >= 0 && QualitySettings::GetQualityLevel() != options.quality)
                QualitySettings::SetQualityLevel(options.quality);
            const size_t tap = static_cast<size_t>(frame / options.tapEvery);
            if (frame > 0 && frame % options.tapEvery == 0 && tap <= options.taps.size() && !Tap(options.taps[tap - 1]))
                status = 1;
            if (frame > 0 && frame % options.tapEvery == 0 && tap > options.taps.size() &&
                tap - options.taps.size() <= options.calls.size() &&
                !CallOperation(options.calls[tap - options.taps.size() - 1]))
                status = 1;
            // Fixed frames for the real time owed; the first displayed frame runs one.
            owed = frame == 0 ? world.frameStep() : owed + frameSeconds;
            while (owed + 1e-9 >= world.frameStep()) {
                if (cursor && !cursor->BeforeFrame()) {
                    replayEnded = true;
                    break;
                }
                world.Frame(world.frameStep());
                owed -= world.frameStep();
            }
            comfort.PlaceCamera(static_cast<float>(frameSeconds));
            if (Application::quitRequested()) {
                world.Quit();
                break;
            }

            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            profile.Begin(ProfileSection::Render);
            scene.Draw(width, height);
            profile.End();
            profile.Begin(ProfileSection::UI);
            ui.SetViewTexture(scene.MinimapView(), scene.MinimapTexture());
            ui.Draw(width, height);
            profile.End();
            scene.DrawMinimap(width, height);
            adverts.Draw(width, height);
            if (overlay) DrawOverlay(frameSeconds, scene.boxesDrawn(), readout, height);
            comfort.DrawHelp(width, height);
            profile.Begin(ProfileSection::Render);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            profile.End();
            profile.EndFrame();
            if (overlay) readout.Add(profile);

            ++frame;
            // The replay's last frame is drawn (and kept with --screenshot) before the window closes.
            if (replayEnded) {
                if (!options.screenshot.empty() && !SaveBackBuffer(options.screenshot, width, height)) status = 1;
                const std::string summary = HudSummary();
                const std::string outcome = ReplayOutcome(world, replay, summary);
                std::cout << summary << "\nreplay: " << cursor->frame() << " frames, " << replay.input.size()
                          << " input events\n"
                          << (outcome.empty() ? "replay: ended as recorded"
                                              : "replay: did not end as recorded: " + outcome)
                          << "\n";
                if (!outcome.empty()) status = 1;
                break;
            }
            if (options.frames > 0 && frame >= options.frames) {
                if (options.bench)
                    std::cout << bench.Report(std::to_string(width) + "x" + std::to_string(height) + ", quality " +
                                              std::to_string(QualitySettings::GetQualityLevel()) + ", shadows " +
                                              (options.shadows.empty() ? "as the level says" : options.shadows));
                if (!options.screenshot.empty() && !SaveBackBuffer(options.screenshot, width, height)) status = 1;
                if (!options.uiRects.empty() && !ui.WriteDrawn(options.uiRects)) status = 1;
                break;
            }
            SDL_GL_SwapWindow(window);
            // Some drivers (offscreen, some compositors) accept vertical sync and
            // still return at once: a frame well short of the refresh period waits
            // out the rest. The 2 ms margin keeps real vertical sync from being missed.
            double left = period - static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
            if (left > 0.002 && !options.bench) SDL_Delay(static_cast<uint32_t>(left * 1000.0));
        }
        if (recording) {
            const std::string summary = HudSummary();
            EndRecording(world, *recording, summary);
            std::string problem;
            if (!WriteReplay(options.record, *recording, problem)) {
                Log::Error("window: " + problem);
                status = 1;
            } else {
                std::cout << summary << "\nrecorded " << recording->frames << " frames, " << recording->input.size()
                          << " input events to " << options.record << "\n";
            }
        }
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace
}  // namespace korveld::window

int main(int argc, char** argv) {
    using namespace korveld;
    constexpr int kBadInput = 2;
    auto badInput = [](const std::string& message) {
        std::cerr << "korveld: " << message << "\n";
        return kBadInput;
    };
    window::Options options;
    CLI::App app{"Korveld: the desktop window"};
    app.footer(
        "Exit status: 0 closed normally, 1 the window or a scene could not be made, 2 bad input (an option,\n"
        "a mode or level the content does not have, an empty --store); nothing is stored on bad input.");
    auto* storeOption = app.add_option("--store", options.store,
                                       "the player's store file (default: KORVELD_STORE or the XDG data folder)");
    app.add_option("--mode", options.mode, "0 Open World, 1 Career; written to the store")->check(CLI::Range(0, 1));
    app.add_option("--level", options.level, "the level to play; written to the store as CurrentLevel")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--scene", options.scene, "the first scene")->capture_default_str();
    app.add_option("--width", options.width, "window width, pixels")->check(CLI::Range(64, 16384));
    app.add_option("--height", options.height, "window height, pixels")->check(CLI::Range(64, 16384));
    auto* frames =
        app.add_option("--frames", options.frames, "close after this many frames")->check(CLI::PositiveNumber);
    auto* screenshot = app.add_option("--screenshot", options.screenshot, "write the last frame to this PNG");
    app.add_option("--ui-rects", options.uiRects,
                   "with the last frame, write where each UI graphic was drawn (JSON: path, kind, pixel rect)")
        ->needs(frames);
    app.add_flag("--mute", options.mute, "open no sound device");
    app.add_option("--tap", options.taps,
                   "press this UI element at its centre (\"Canvas/MainPanel/PlayButton\"), as a finger would; "
                   "repeat for more, one every --tap-every frames; a press nothing takes fails the run");
    app.add_option("--call", options.calls,
                   "after the taps, run this registered operation (\"GameManager:GameManager.MissionFail\"); "
                   "repeat for more, one every --tap-every frames; a call that fails fails the run");
    app.add_option("--tap-every", options.tapEvery, "frames between taps")->check(CLI::Range(1, 100000));
    app.add_option("--graphics-memory", options.graphicsMemory,
                   "the device's graphics memory in MB for the quality profile (default: as the driver reports, "
                   "else the system memory)")
        ->check(CLI::Range(1, 1 << 20));
    app.add_flag("--offline", options.offline, "play as a device without a network connection");
    app.add_flag("--overlay", options.overlay, "start with the frame-time overlay shown (F1 toggles it)");
    app.add_option("--network", options.network,
                   "on, off or system: whether the game sees a network (F9 switches while playing)")
        ->check(CLI::IsMember({"on", "off", "system"}));
    app.add_option("--ad-set", options.adSettings,
                   "an ad network setting over assets/config/adnetworks.json (levelplay.fillRate=0); repeat for more");
    app.add_option("--collector", options.collector, "event collector address (http://host:port/events)");
    app.add_flag("--bench", options.bench,
                 "play fixed 1/60 s steps without pacing and print the renderer's figures (CPU, GPU, frame, draw "
                 "calls) when --frames ends the run");
    app.add_option("--shadows", options.shadows, "on or off whatever the quality level says (for --bench)")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--quality", options.quality, "the graphics quality level for this run, 0 (low) to 3")
        ->check(CLI::Range(0, 3));
    app.add_option("--headlights", options.headlights, "on (default) or off: whether headlights and lamps light the world")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_flag("--dusk", options.dusk, "draw the world in the light after sunset");
    auto* record = app.add_option("--record", options.record,
                                  "write the player's input by frame, with the start (build, content, store), to this "
                                  "file when the window closes; korveld-sim replay FILE plays it headless");
    app.add_option("--replay", options.replay,
                   "play a recording (--record) in the window, on a store in memory, and close at its end")
        ->excludes(record)
        ->excludes(storeOption);
    app.add_option("--publisher", options.publisher,
                   "off, or an http origin that takes the requests the content sends to its publisher's server "
                   "(default: KORVELD_PUBLISHER, else the content's address)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kBadInput;
    }
    if (screenshot->count() > 0 && frames->count() == 0 && options.replay.empty())
        return badInput("--screenshot needs --frames or --replay: it keeps the last frame");
    // An empty --store would otherwise fall back to the player's own store.
    if (storeOption->count() > 0 && options.store.empty())
        return badInput("--store needs a file path (it is empty); leave it out to play on the player's own store");

    // A mode or level the content does not have is refused before the store
    // is opened, so nothing is written for it.
    {
        World probe;
        PlayableContent content;
        std::string error;
        if (!ReadPlayableContent(probe.assetsRoot(), content, error)) return badInput(error);
        StartChoice choice;
        if (options.mode >= 0) choice.mode = options.mode;
        if (options.level >= 0) choice.level = options.level;
        const std::string problem =
            CheckStartChoice(choice, StoredModeOf(ResolveStorePath(options.store)), content, probe.assetsRoot(),
                             [](const std::string& field) { return "--" + field; });
        if (!problem.empty()) return badInput(problem);
        AdSdkSettings adSdk;
        std::string adProblem;
        if (!AdSdkSettings::FromFile(probe.assetsRoot() + "/config/adnetworks.json", adSdk, adProblem))
            return badInput(adProblem);
        for (const std::string& one : options.adSettings)
            if (!adSdk.Assign(one, adProblem)) return badInput("--ad-set: " + adProblem);
    }
    return window::Run(options);
}

// korveld: the desktop window. Opens an SDL2 window with a GL 3.3 core context,
// creates the World over the player's store, loads the first scene and runs
// one World frame per displayed frame with the real frame time.
#include "apps/window/AdOverlay.h"
#include "apps/window/Gl.h"
#include "apps/window/InputBridge.h"
#include "apps/window/MenuInput.h"
#include "apps/window/MixerAudio.h"
#include "apps/window/SceneDraw.h"
#include "apps/window/Screenshot.h"
#include "apps/window/UiDraw.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Screen.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/sdk/SdkLaunch.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "engine/ui/UIEvents.h"
#include "game/data/PlayerDataKeys.h"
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
    bool mute = false;              // keep the recording audio back-end, open no sound device
    std::vector<std::string> taps;  // UI elements pressed in turn, one every tapEvery frames
    int tapEvery = 20;
    std::optional<int> graphicsMemory;  // MB, instead of what the driver reports
    bool offline = false;               // the game sees no network, whatever the machine has
    std::string publisher;              // where the publisher's requests go ("off", an origin; "": content's)
    bool overlay = false;               // start with the frame-time overlay shown
    std::string network;                // "on", "off", "system"; empty: KORVELD_NETWORK, else the machine's own
    std::string collector;
    std::vector<std::string> adSettings;  // "admob.fillRate=0.5": stand-in settings over the file
    std::optional<AdSdkSettings> adSdk;   // the file with adSettings applied, when any was given
};

// F9 walks the network through the machine's own reading, off and on, so the
// no-connection screen can be seen and left without pulling a cable.
void CycleNetwork() {
    static const char* const kOrder[] = {"off", "on", "system"};
    static int next = 0;
    Reachability::ApplySetting(kOrder[next]);
    Log::Info(std::string("window: network ") + kOrder[next] + " (F9)");
    next = (next + 1) % 3;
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

const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

// The UI font at a few pixel sizes; ImGui scales the nearest larger one to the size asked.
std::vector<ImFont*> LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path : kFontCandidates) {
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            std::vector<ImFont*> fonts;
            for (float px : {16.0f, 32.0f, 64.0f})
                if (ImFont* font = io.Fonts->AddFontFromFileTTF(path, px)) fonts.push_back(font);
            if (!fonts.empty()) return fonts;
            Log::Error(std::string("window: cannot read the font ") + path);
        }
    }
    Log::Warning("window: DejaVuSans.ttf not found (install fonts-dejavu-core); using ImGui's own font");
    io.Fonts->AddFontDefault();
    return {};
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

void DrawOverlay(double frameSeconds, int boxes, const ProfileReadout& profile) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs);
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

int Run(const Options& options) {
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
                                          options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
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
        UiDraw ui(LoadFonts());
        SceneDraw scene;
        if (!ui.ok() || !scene.ok()) status = 1;

        WorldOptions worldOptions;
        worldOptions.store = OpenSqliteStore(ResolveStorePath(options.store));
        World world(std::move(worldOptions));
        if (options.adSdk) world.AddService(std::make_unique<AdSdkRuntime>(*options.adSdk));
        {
            const std::string storePath = ResolveStorePath(options.store);
            LaunchSetup launch = LaunchSetupBeside(storePath);
            launch.network = options.network;
            launch.collectorUrl = options.collector;
            launch.publisher = options.publisher;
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

        if (status == 0 && !world.scenes().LoadNow(options.scene, LoadSceneMode::Single)) {
            Log::Error("window: cannot load the scene " + options.scene);
            status = 1;
        }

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
        ProfileReadout readout;
        FrameProfile& profile = world.profile();
        while (running) {
            profile.SetEnabled(overlay);
            profile.BeginFrame();
            profile.Begin(ProfileSection::UI);  // pointer and key events reach the UI here
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (adverts.Handle(event)) continue;
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat)
                    overlay = !overlay;
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F9 && !event.key.repeat) CycleNetwork();
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(window, &width, &height);
                    Screen::SetDisplay(width, height, dpi);
                    input.SetHeight(height);
                    menuInput.SetHeight(height);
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
            const size_t tap = static_cast<size_t>(frame / options.tapEvery);
            if (frame > 0 && frame % options.tapEvery == 0 && tap <= options.taps.size() &&
                !UIEvents::PressPath(options.taps[tap - 1]))
                status = 1;
            world.Frame(frameSeconds);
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
            ui.Draw(width, height);
            profile.End();
            adverts.Draw(width, height);
            if (overlay) DrawOverlay(frameSeconds, scene.boxesDrawn(), readout);
            profile.Begin(ProfileSection::Render);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            profile.End();
            profile.EndFrame();
            if (overlay) readout.Add(profile);

            ++frame;
            if (options.frames > 0 && frame >= options.frames) {
                if (!options.screenshot.empty() && !SaveBackBuffer(options.screenshot, width, height)) status = 1;
                break;
            }
            SDL_GL_SwapWindow(window);
            // Some drivers (offscreen, some compositors) accept vertical sync and
            // still return at once: a frame well short of the refresh period waits
            // out the rest. The 2 ms margin keeps real vertical sync from being missed.
            double left = period - static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
            if (left > 0.002) SDL_Delay(static_cast<uint32_t>(left * 1000.0));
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
    app.add_option("--screenshot", options.screenshot, "write the last frame to this PNG")->needs(frames);
    app.add_flag("--mute", options.mute, "open no sound device");
    app.add_option("--tap", options.taps,
                   "press this UI element at its centre (\"Canvas/MainPanel/PlayButton\"), as a finger would; "
                   "repeat for more, one every --tap-every frames; a press nothing takes fails the run");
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
    app.add_option("--collector", options.collector, "event collector address (http://host:port/events)");
    app.add_option("--ad-set", options.adSettings,
                   "one ad stand-in setting over assets/config/adnetworks.json, e.g. admob.fillRate=0.5; repeat for "
                   "more");
    app.add_option("--publisher", options.publisher,
                   "off, or an http origin that takes the requests the content sends to its publisher's server "
                   "(default: KORVELD_PUBLISHER, else the content's address)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kBadInput;
    }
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
        if (!options.adSettings.empty()) {
            AdSdkSettings adSdk;
            std::string adProblem;
            if (!AdSdkSettings::FromFile(probe.assetsRoot() + "/config/adnetworks.json", adSdk, adProblem))
                return badInput(adProblem);
            for (const std::string& one : options.adSettings)
                if (!adSdk.Assign(one, adProblem)) return badInput("--ad-set: " + adProblem);
            options.adSdk = std::move(adSdk);
        }
    }
    return window::Run(options);
}

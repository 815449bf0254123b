#include "Soak.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/RecordBound.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Shown.h"
#include "engine/core/World.h"
#include "engine/sdk/ByteBrewService.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "engine/vehicle/TouchButton.h"
#include "game/ads/AdDecisionLog.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/MainMenu.h"
#include "game/session/GameManager.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korveld {

namespace {

// Longest wait for a level to be laid out after a reload: the loading screens
// (5 s each, two in Career) and the main menu's own loading screen fit well inside.
constexpr double kLevelStartLimit = 60;
// Longest wait for the complete or fail panel after the level's end.
constexpr double kPanelLimit = 20;

// How a level is left: the four ways a player reloads one, in turn. The last
// switches mode, so each mode gets every other turn of four, and takes its
// levels in turn: the rotation repeats every kRotation restarts (with two
// levels per mode).
enum class Ending { PauseAndRestart, CompleteAndNext, FailAndRestart, HomeWithTheOtherMode };
constexpr Ending kEndings[] = {Ending::PauseAndRestart, Ending::CompleteAndNext, Ending::FailAndRestart,
                               Ending::HomeWithTheOtherMode};
constexpr int kEndingCount = static_cast<int>(std::size(kEndings));
constexpr int kRotation = 4 * kEndingCount;
constexpr int kLevelsInTurn = 2;

template <class Done>
bool RunUntil(World& world, double limit, Done done) {
    for (double waited = 0; !done(); waited += world.frameStep()) {
        if (waited > limit) return false;
        world.Frame(world.frameStep());
    }
    return true;
}

void RunFor(World& world, double seconds) {
    for (double waited = 0; waited + 1e-9 < seconds; waited += world.frameStep()) world.Frame(world.frameStep());
}

struct Sample {
    int restart = 0;
    long residentKb = 0;
    long heapKb = 0;
    size_t objects = 0;
    bool career = false;
    int level = 0;
};

std::string LevelName(bool career, int level) {
    return std::string(career ? "Career " : "Open World ") + std::to_string(level);
}

void PrintSample(std::ostream& out, const Sample& s) {
    char line[128];
    std::snprintf(line, sizeof line, "%8d %10ld %10ld %9zu  %s", s.restart, s.residentKb, s.heapKb, s.objects,
                  LevelName(s.career, s.level).c_str());
    out << line << std::endl;  // a long run shows its progress as it goes
}

// Growth per 1,000 restarts of one reading: the least-squares slope of its
// means over whole turns of the rotation.
class Trend {
public:
    void Add(int restart, double value) {
        sum_ += value;
        if (++inTurn_ < kRotation) return;
        means_.emplace_back(restart - (kRotation - 1) / 2.0, sum_ / kRotation);
        sum_ = 0;
        inTurn_ = 0;
    }
    bool measured() const { return means_.size() >= 2; }
    double first() const { return means_.front().second; }
    double last() const { return means_.back().second; }
    double PerThousand() const { return Fit().slope; }
    // The slope's standard error per 1,000 restarts: how far the means' own
    // scatter alone would move it (0 with fewer than three means).
    double ErrorPerThousand() const { return Fit().error; }

private:
    struct Line {
        double slope = 0, error = 0;
    };
    Line Fit() const {
        if (!measured()) return {};
        const double n = static_cast<double>(means_.size());
        double mx = 0, my = 0;
        for (auto [x, y] : means_) mx += x, my += y;
        mx /= n;
        my /= n;
        double sxy = 0, sxx = 0;
        for (auto [x, y] : means_) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
        if (sxx <= 0) return {};
        const double slope = sxy / sxx;
        double residuals = 0;
        for (auto [x, y] : means_) residuals += (y - my - slope * (x - mx)) * (y - my - slope * (x - mx));
        const double error = n > 2 ? std::sqrt(residuals / (n - 2) / sxx) : 0;
        return {1000 * slope, 1000 * error};
    }
    std::vector<std::pair<double, double>> means_;  // (centre restart, mean)
    double sum_ = 0;
    int inTurn_ = 0;
};

// One bounded record: entries written and entries kept. It has reached its
// bound once it has dropped one (written > kept).
struct RecordFill {
    const char* name;
    uint64_t written = 0;
    size_t kept = 0;
};

std::vector<RecordFill> BoundedRecords(World& world) {
    std::vector<RecordFill> out{
        {"Firebase events", FirebaseAnalytics::SentEventCount(), FirebaseAnalytics::SentEvents().size()},
        {"ByteBrew events", ByteBrewService::SentEventCount(), ByteBrewService::SentEvents().size()},
        {"GameAnalytics events", GameAnalyticsService::SentEventCount(), GameAnalyticsService::SentEvents().size()},
        {"ad decisions", AdDecisionLog::Of().written(), AdDecisionLog::Of().kept()}};
    if (auto* audio = dynamic_cast<RecordingAudioBackend*>(&world.Service<AudioSystem>().backend()))
        out.push_back({"audio requests", audio->recordedCount(), audio->entries.size()});
    return out;
}

// Drives one laid-out level for a moment, then leaves it the given way.
// False when the level controller is gone or a panel never showed.
bool PlayAndLeave(World& world, GameManager& level, int restart, double playSeconds, std::ostream& out) {
    const Ref<GameManager> gm = &level;
    KeyValueStore& store = world.store();
    const bool career = keys::IsCareer(keys::Mode.Get(store));
    career ? gm->StartEngine() : gm->StartGame();
    if (TouchButton* race = TouchButton::Find(TouchRole::Race)) race->Press();
    RunFor(world, playSeconds);
    if (!gm) {
        out << "soak: restart " << restart << ": the level went while it was being driven\n";
        return false;
    }
    if (TouchButton* race = TouchButton::Find(TouchRole::Race)) race->Release();

    auto waitFor = [&](const Ref<GameObject> GameManager::*panel, const char* name) {
        if (RunUntil(world, kPanelLimit, [&] { return !gm || Shown((*gm).*panel); }) && gm) return true;
        out << "soak: restart " << restart << ": the " << name << " panel did not show\n";
        return false;
    };
    switch (kEndings[restart % kEndingCount]) {
        case Ending::PauseAndRestart:
            gm->Pause();
            gm->Restart();
            return true;
        case Ending::CompleteAndNext:
            gm->MissionComplete();
            if (!waitFor(&GameManager::missionCompletePanel, "mission complete")) return false;
            gm->Next();
            return true;
        case Ending::FailAndRestart:
            gm->MissionFail();
            if (!waitFor(&GameManager::missionFailPanel, "mission failed")) return false;
            gm->Restart();
            return true;
        case Ending::HomeWithTheOtherMode: {
            // What the main menu's mode and level choice writes before its
            // loading screen starts the level: each mode takes its levels in turn.
            const int switches = restart / kEndingCount;
            const bool nextCareer = !career;
            const auto& levels = nextCareer ? gm->careerLevelsString : gm->openWorldLevelsString;
            // The first two levels of each mode: the rotation's means compare
            // like with like, so a bigger level later in the list never reads as growth.
            const int count = std::clamp(static_cast<int>(levels.size()), 1, kLevelsInTurn);
            keys::Mode.Set(store, nextCareer ? keys::kCareerMode : keys::kOpenWorldMode);
            keys::CurrentLevel.Set(store, (switches / 2) % count);
            gm->Home();
            return true;
        }
    }
    return false;
}

}  // namespace

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long sizePages = 0, residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) return 0;
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

int RunSoak(World& world, const SoakOptions& options, std::ostream& out) {
    KeyValueStore& store = world.store();
    out << "soak: " << options.restarts << " restarts, a sample every " << options.sampleEvery << ", warm-up "
        << options.warmup << "; limits per 1,000 restarts: heap " << options.maxGrowthKb << " KB, objects "
        << options.maxObjectGrowth << ", resident " << options.maxResidentGrowthKb << " KB\n";
    out << " restart     rss KB    heap KB   objects  level\n";

    if (!world.scenes().LoadNow("GamePlay", LoadSceneMode::Single)) {
        out << "soak: the GamePlay scene could not be loaded\n";
        return kSoakCouldNotRun;
    }

    // Each record takes its bound at its first entry (main sets it for the
    // soak's world before anything runs; set here too for callers of RunSoak).
    SetKeptRecords(static_cast<size_t>(options.keptRecords));
    Trend resident, heap, objects;
    std::vector<RecordFill> atWarmup;
    Sample sample;
    Ref<GameManager> previous;
    for (int restart = 0; restart <= options.restarts; ++restart) {
        // The new level controller, once its level is laid out (the previous one is gone).
        GameManager* level = nullptr;
        const bool started = RunUntil(world, kLevelStartLimit, [&] {
            // At the main menu the player picks the stored level: its loading screen shows.
            if (MainMenu* menu = FindObjectOfType<MainMenu>(); menu && menu->loadingPanel)
                menu->loadingPanel->SetActive(true);
            level = previous ? nullptr : GameManager::Instance();
            return level && level->levelInfo;
        });
        if (!started) {
            out << "soak: restart " << restart << ": no level was laid out within " << kLevelStartLimit
                << " s of game time\n";
            return kSoakCouldNotRun;
        }
        // Free pages the allocator keeps for later go back first, so the
        // reading is what the process holds rather than the allocator's cache.
        malloc_trim(0);
        sample.restart = restart;
        sample.residentKb = ResidentKb();
        sample.heapKb = HeapInUseKb();
        sample.objects = world.ObjectCount();
        sample.career = keys::IsCareer(keys::Mode.Get(store));
        sample.level = keys::CurrentLevel.Get(store);
        if (restart == options.warmup) atWarmup = BoundedRecords(world);
        if (restart >= options.warmup) {
            resident.Add(restart, static_cast<double>(sample.residentKb));
            heap.Add(restart, static_cast<double>(sample.heapKb));
            objects.Add(restart, static_cast<double>(sample.objects));
        }
        if (restart % options.sampleEvery == 0 || restart == options.restarts) PrintSample(out, sample);
        if (restart == options.restarts) break;

        previous = level;
        if (!PlayAndLeave(world, *level, restart, options.playSeconds, out)) return kSoakCouldNotRun;
    }

    // A record that was written to after the warm-up without having reached
    // its bound by then grew during the measure: its growth is not the game's.
    std::vector<std::string> stillFilling;
    const std::vector<RecordFill> atEnd = BoundedRecords(world);
    out << "soak: bounded records (bound " << options.keptRecords << "), written / kept at the end:";
    for (size_t i = 0; i < atEnd.size(); ++i) {
        out << (i ? ", " : " ") << atEnd[i].name << " " << atEnd[i].written << " / " << atEnd[i].kept;
        if (i < atWarmup.size() && atEnd[i].written > atWarmup[i].written && atWarmup[i].written <= atWarmup[i].kept)
            stillFilling.push_back(atEnd[i].name);
    }
    out << "\n";
    if (!heap.measured()) {
        out << "soak: no growth measured: " << std::max(0, options.restarts - options.warmup)
            << " restarts after the warm-up are fewer than two turns of the rotation (" << 2 * kRotation << ")\n";
        return kSoakFlat;
    }
    const bool judgeResident = options.restarts - options.warmup >= kRestartsToJudgeResident;
    char line[400];
    std::snprintf(line, sizeof line,
                  "soak: growth per 1,000 restarts after the warm-up (restarts %d to %d):\n"
                  "  heap in use %+.1f KB, standard error %.1f (%.0f KB to %.0f KB)\n"
                  "  live objects %+.2f (%.1f to %.1f)\n"
                  "  resident %+.1f KB (%.0f KB to %.0f KB)%s",
                  options.warmup, options.restarts, heap.PerThousand(), heap.ErrorPerThousand(), heap.first(),
                  heap.last(), objects.PerThousand(), objects.first(), objects.last(), resident.PerThousand(),
                  resident.first(), resident.last(),
                  judgeResident ? "" : ", not judged: too few restarts after the warm-up");
    out << line << "\n";

    bool grew = false;
    auto judge = [&](bool over, const std::string& what) {
        if (!over) return;
        out << "soak: FAILED: " << what << "\n";
        grew = true;
    };
    char limit[160];
    std::snprintf(limit, sizeof limit, "the heap in use grows by more than %g KB per 1,000 restarts",
                  options.maxGrowthKb);
    judge(heap.PerThousand() > options.maxGrowthKb, limit);
    std::snprintf(limit, sizeof limit, "live objects grow by more than %g per 1,000 restarts", options.maxObjectGrowth);
    judge(objects.PerThousand() > options.maxObjectGrowth, limit);
    std::snprintf(limit, sizeof limit, "resident memory grows by more than %g KB per 1,000 restarts",
                  options.maxResidentGrowthKb);
    judge(judgeResident && resident.PerThousand() > options.maxResidentGrowthKb, limit);
    for (const std::string& name : stillFilling)
        judge(true, "the " + name +
                        " record was still filling after the warm-up, so its filling reads as growth: "
                        "lengthen --warmup or lower --kept-records");
    if (grew) return kSoakGrew;
    out << "soak: flat\n";
    return kSoakFlat;
}

}  // namespace korveld

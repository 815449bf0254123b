/*
 * Builds a flat list of runs, one per level and truck, and lets a pool of threads play them, each
 * run in a child process of the given program. The threads draw indices from a shared atomic
 * counter and write only into the run at that index, so the list needs no lock but must not be
 * resized once they start. What a child reports comes back as text through a pipe and is parsed
 * into its run. After the join the table is printed in list order, whatever order the runs ended
 * in, and runs that did not complete are repeated with their last output.
 */
#include "LevelsCheck.h"

#include "engine/base/JsonFile.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace korveld {

namespace {

struct CheckRun {
    int mode = 1, level = 0, truck = 0;
    std::string levelName;
    // Filled by the worker's result line.
    std::string mission, vehicle, result = "error";
    // Both are seconds: used is game time as the worker reports it, wall is real time measured
    // here around the child.
    double used = 0.0, wall = 0.0;
    int levelTime = 0, stuck = 0;
    std::string lastLines;  // the worker's last output, for a run that did not complete
};

// Runs one worker to its end; its stdout and stderr come back through one pipe.
void RunWorker(const LevelsCheckOptions& options, CheckRun& run) {
    std::vector<std::string> args = {options.program, "play",
                                     "--mode",        std::to_string(run.mode),
                                     "--level",       std::to_string(run.level),
                                     "--truck",       std::to_string(run.truck),
                                     "--autopilot",   "--result-line"};
    // The publisher's server is left out, so whatever listens on its address never changes a run.
    args.insert(args.end(), {"--publisher", "off"});
    if (!options.assets.empty()) args.insert(args.end(), {"--assets", options.assets});
    std::vector<char*> argv;
    // argv points into the strings held by args, so args must not change from here until the spawn
    // is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
        run.lastLines = std::string("no pipe for the worker: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order they are added: the pipe has to be copied
    // onto stdout and stderr before the original descriptors are closed.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so options.program has to be a usable path. It returns the
    // error number itself, which is why the message below uses spawned and not errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // read reports end of file only when no write end is open, so the parent gives up its own copy
    // before the loop.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        run.lastLines = "cannot start " + options.program + ": " + std::strerror(spawned);
        return;
    }
    std::string output;
    char buffer[4096];
    // The output is drained before waitpid: a child that fills the pipe blocks until somebody
    // reads, so waiting first could hang both sides.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::istringstream lines(output);
    std::vector<std::string> tail;
    for (std::string line; std::getline(lines, line);) {
        // The fields after "result" and its tab are mission, vehicle, result, used, level time and
        // stuck, in the order RunPlay prints them. An empty mission still keeps its place, because
        // getline yields an empty string between two tabs. Numbers that are missing become 0.
        if (line.rfind("result\t", 0) == 0) {
            std::istringstream fields(line.substr(7));
            std::string used, time, stuck;
            std::getline(fields, run.mission, '\t');
            std::getline(fields, run.vehicle, '\t');
            std::getline(fields, run.result, '\t');
            std::getline(fields, used, '\t');
            std::getline(fields, time, '\t');
            std::getline(fields, stuck, '\t');
            run.used = std::atof(used.c_str());
            run.levelTime = std::atoi(time.c_str());
            run.stuck = std::atoi(stuck.c_str());
            continue;
        }
        tail.push_back(line);
        // Keeps the last six lines that are not result lines; the exit note added below can make a
        // seventh.
        if (tail.size() > 6) tail.erase(tail.begin());
    }
    // Exit statuses 0 and 1 leave the parsed result alone. Another status, or a signal, turns it
    // into "error" even if a result line said "complete".
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
        run.result = "error";
        tail.push_back(WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                         : "ended by signal " + std::to_string(WTERMSIG(status)));
    }
    for (const std::string& l : tail) run.lastLines += "    " + l + "\n";
}

// The column widths match the header in RunLevelsCheck, so the two formats have to change
// together. A row too long for the buffer is cut, not written past its end.
std::string Row(const CheckRun& r) {
    char used[32], line[256];
    std::snprintf(used, sizeof used, "%6.1f / %d s", r.used, r.levelTime);
    std::snprintf(line, sizeof line, "%-12s %-16s %-18s %-11s %-10s %-16s %6.1f s %6d",
                  r.mode ? "Career" : "Open World", r.levelName.c_str(), r.mission.c_str(), r.vehicle.c_str(),
                  r.result.c_str(), used, r.wall, r.stuck);
    return line;
}

// Whether the level drives the chosen truck (a forklift or a placed car ignore the choice).
bool DrivesTheTruck(const std::string& assetsRoot, int mode, const std::string& level) {
    nlohmann::json document;
    std::string error;
    const std::string file =
        assetsRoot + "/resources/" + (mode ? "Levels_Career/" : "OpenWorldLevels/") + level + ".json";
    if (!ReadJsonFile(file, document, error)) return true;  // the worker says what is wrong with it
    // The first component of type LevelInfo decides. A missing startingVehicleType counts as
    // Truck, and so does a level without such a component.
    for (const nlohmann::json& c : document.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "LevelInfo") return c.value("startingVehicleType", "Truck") == "Truck";
    return true;
}

}  // namespace

int RunLevelsCheck(const PlayableContent& content, const LevelsCheckOptions& options, std::ostream& out,
                   std::ostream& err) {
    std::vector<CheckRun> runs;
    for (int mode : {1, 0}) {
        if (options.mode >= 0 && options.mode != mode) continue;
        const std::vector<std::string>& levels = mode ? content.careerLevels : content.openWorldLevels;
        for (size_t i = 0; i < levels.size(); ++i) {
            // Each level is played with truck 0; an extra truck adds a second run only where the
            // choice matters. An extraTruck of 0 adds nothing, since that run is already there.
            std::vector<int> trucks = {0};
            if (options.extraTruck > 0 && DrivesTheTruck(options.assetsRoot, mode, levels[i]))
                trucks.push_back(options.extraTruck);
            for (int truck : trucks) {
                CheckRun r;
                r.mode = mode;
                // The worker is told the position in the mode's list, not the name, so the index
                // must come from the same list that the worker uses.
                r.level = static_cast<int>(i);
                r.truck = truck;
                r.levelName = levels[i];
                runs.push_back(r);
            }
        }
    }
    // The cores this process may run on (taskset narrows them), else the machine's.
    cpu_set_t allowed;
    const int affinity = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    // hardware_concurrency may return 0 when it cannot tell, so the maximum keeps at least one
    // core.
    const unsigned cores =
        std::max(1u, affinity > 0 ? static_cast<unsigned>(affinity) : std::thread::hardware_concurrency());
    // There are never more threads than runs: 3 runs on 8 cores start 3 threads, and an empty list
    // starts none.
    const size_t jobs = std::min<size_t>(runs.size(), options.jobs > 0 ? static_cast<size_t>(options.jobs) : cores);
    const bool progress = isatty(STDOUT_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();

    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    for (size_t w = 0; w < jobs; ++w)
        workers.emplace_back([&] {
            // fetch_add gives each index to exactly one thread. With 5 runs, indices 0 to 4 are
            // played, and a thread that draws 5 or more ends.
            for (size_t i; (i = next.fetch_add(1)) < runs.size();) {
                RunWorker(options, runs[i]);
                // Counted apart from next, because runs finish in a different order than they are
                // drawn.
                const size_t finished = done.fetch_add(1) + 1;
                if (progress) {
                    std::lock_guard<std::mutex> lock(printing);
                    // The carriage return rewrites the same terminal line, and the trailing blanks
                    // cover what a longer line before it left behind.
                    out << "\r[" << finished << "/" << runs.size() << "] " << runs[i].levelName << " truck "
                        << runs[i].truck << ": " << runs[i].result << "          " << std::flush;
                }
            }
        });
    for (std::thread& t : workers) t.join();
    if (progress) out << "\r" << std::string(72, ' ') << "\r";

    char header[256];
    std::snprintf(header, sizeof header, "%-12s %-16s %-18s %-11s %-10s %-16s %8s %6s", "mode", "level", "mission",
                  "vehicle", "result", "used / time", "wall", "stuck");
    out << header << "\n";
    int bad = 0;
    for (const CheckRun& r : runs) {
        out << Row(r) << "\n";
        // Everything but "complete" counts as bad: "failed", "unfinished" and "error" alike.
        bad += r.result != "complete";
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The largest worker's peak resident memory: with N workers at once, at most N times that.
    rusage children{};
    // Covers only children that have been waited for, which holds for the workers after the join.
    // Linux gives ru_maxrss in kilobytes, so 524288 is printed as 512 MB.
    getrusage(RUSAGE_CHILDREN, &children);
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "%zu runs on %zu worker%s in %.1f s: %zu complete, %d not; largest worker %.0f MB resident\n",
                  runs.size(), jobs, jobs == 1 ? "" : "s", wall, runs.size() - static_cast<size_t>(bad), bad,
                  static_cast<double>(children.ru_maxrss) / 1024.0);
    out << summary << std::flush;
    for (const CheckRun& r : runs)
        if (r.result != "complete")
            err << r.levelName << " (" << (r.mode ? "Career" : "Open World") << ", truck " << r.truck << ") ended "
                << r.result << "; its last lines:\n"
                << r.lastLines;
    return bad == 0 ? 0 : 1;
}

}  // namespace korveld

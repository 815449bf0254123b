/*
 * Prepares the surroundings of a fuzz run: silences the engine, keeps a scratch folder per
 * process, reads and writes files, and mirrors the game's assets. FuzzAssets builds on
 * ScratchFolder, whose static object creates the folder at the first call and deletes it at normal
 * exit. Set-up errors go through Must and failed checks through Broken; both print a message and
 * abort.
 */
#include "fuzz/support/FuzzSupport.h"

#include "engine/base/Log.h"
#include "engine/platform/OpenURL.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace korveld::fuzz {
namespace fs = std::filesystem;

namespace {

// An empty KORVELD_ASSETS counts as unset.
std::string GameAssets() {
    if (const char* env = std::getenv("KORVELD_ASSETS"); env && *env) return env;
    return std::string(KORVELD_SOURCE_DIR) + "/assets";
}

void Must(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz set-up failed: %s\n", what.c_str());
    std::abort();
}

// Links every entry of `from` into the new folder `to`.
void LinkEntries(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    Must(!ec, "cannot make " + to.string() + ": " + ec.message());
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        fs::create_symlink(entry.path(), to / entry.path().filename(), ec);
        Must(!ec, "cannot link " + entry.path().string() + ": " + ec.message());
    }
    // If `from` cannot be opened, the loop runs zero times and ec still holds the reason, which is
    // reported here.
    Must(!ec, "cannot list " + from.string() + ": " + ec.message());
}

}  // namespace

void QuietEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetQuiet(true);
    // Alive for the whole process: accepted addresses are recorded, never opened.
    static OpenURLRecorder* recorder = new OpenURLRecorder();
    (void)recorder;
}

const std::string& ScratchFolder() {
    // Removed when the process exits normally; scripts/fuzz removes what a crash leaves.
    struct Folder {
        std::string path;
        Folder() {
            std::error_code ec;
            fs::path base = fs::temp_directory_path(ec);
            Must(!ec, "no temporary folder: " + ec.message());
            path = (base / ("korveld-fuzz-" + std::to_string(::getpid()))).string();
            // An earlier process with the same id may have left its folder behind after a crash.
            fs::remove_all(path, ec);
            fs::create_directories(path, ec);
            Must(!ec, "cannot make " + path + ": " + ec.message());
        }
        ~Folder() {
            // A failure is dropped here, since calling Must during exit would turn a finished run
            // into an abort.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in
    // the stream's state.
    out.close();
    Must(static_cast<bool>(out), "cannot write " + path);
}

// An empty file and an unreadable one both return an empty string; `found` tells them apart.
std::string ReadFile(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    if (found) *found = static_cast<bool>(in);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EmptyFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        fs::remove_all(entry.path(), ec);
        Must(!ec, "cannot remove " + entry.path().string() + ": " + ec.message());
    }
}

// Needs an assets folder without links from before: create_symlink fails on a name that exists,
// and Must then aborts. A second object in one process therefore needs the scratch folder emptied
// first.
FuzzAssets::FuzzAssets() {
    const fs::path game = GameAssets();
    const fs::path root = fs::path(ScratchFolder()) / "assets";
    std::error_code ec;
    fs::create_directories(root, ec);
    Must(!ec, "cannot make " + root.string() + ": " + ec.message());
    for (const auto& entry : fs::directory_iterator(game, ec)) {
        const auto name = entry.path().filename();
        // These two become real folders with links inside, made below. A link to the whole folder
        // would send a new input file into the game's own assets.
        if (name == "resources" || name == "scenes") continue;
        fs::create_symlink(entry.path(), root / name, ec);
        Must(!ec, "cannot link " + entry.path().string() + ": " + ec.message());
    }
    LinkEntries(game / "resources", root / "resources");
    LinkEntries(game / "scenes", root / "scenes");
    root_ = root.string();
}

void FuzzAssets::WriteResource(const std::string& name, std::string_view bytes) const {
    WriteFile(root_ + "/resources/" + name + ".json", bytes);
}

void FuzzAssets::WriteScene(const std::string& name, std::string_view bytes) const {
    WriteFile(root_ + "/scenes/" + name + ".json", bytes);
}

void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "==%d== KORVELD FUZZ CHECK FAILED at %s:%d: %s\n", static_cast<int>(::getpid()), file, line,
                 what);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace korveld::fuzz

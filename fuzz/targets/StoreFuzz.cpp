// The store's file opening: the input is the player's store file as found on
// disk (optionally followed by the marker kWalMarker and the bytes of its -wal
// beside it). Each input is opened twice, each time from its own copy:
//  - TryOpenSqliteStore without create, as the prefs tool does. When it fails,
//    the file and its -wal must be exactly as found and no -wal or -shm may be
//    left behind; when it opens, a write must read back, survive closing and
//    reopening, and leave every other key as it was.
//  - OpenSqliteStore, as the game does: it must hand back a store that keeps a
//    write, and a file it calls corrupt must still exist, moved aside, with the
//    bytes it had.
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace korveld;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWalMarker = "@@-wal@@";
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Input {
    std::string_view file;
    bool hasWal = false;
    std::string_view wal;
};

Input Split(std::string_view bytes) {
    Input in;
    in.file = bytes;
    if (auto at = bytes.find(kWalMarker); at != std::string_view::npos) {
        in.file = bytes.substr(0, at);
        in.hasWal = true;
        in.wal = bytes.substr(at + kWalMarker.size());
    }
    return in;
}

// A folder of its own with the store file (and its -wal) written into it.
std::string Place(const std::string& name, const Input& in) {
    const std::string folder = fuzz::ScratchFolder() + "/" + name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = folder + "/prefs.db";
    fuzz::WriteFile(path, in.file);
    if (in.hasWal) fuzz::WriteFile(path + "-wal", in.wal);
    return path;
}

std::map<std::string, StoredValue> Listed(KeyValueStore& store) {
    std::map<std::string, StoredValue> out;
    for (auto& v : store.List()) out[v.key] = v;
    return out;
}

bool Same(const StoredValue& a, const StoredValue& b) { return a.kind == b.kind && a.text == b.text; }

// A key no file of ours holds, so the write adds a row.
const std::string kProbeKey = "fuzz probe key";

StoreOpenProblem OpenForTools(const Input& in) {
    const std::string path = Place("tools", in);
    SqliteOpenOptions options;
    options.create = false;
    options.busyTimeoutMs = 0;
    SqliteOpenResult opened = TryOpenSqliteStore(path, options);
    if (!opened.store) {
        KORVELD_FUZZ_CHECK(opened.problem != StoreOpenProblem::None, "a failed open names no problem");
        KORVELD_FUZZ_CHECK(!opened.message.empty(), "a failed open has no message");
        bool found = false;
        KORVELD_FUZZ_CHECK(fuzz::ReadFile(path, &found) == in.file && found, "a failed open changed the store file");
        if (in.hasWal)
            KORVELD_FUZZ_CHECK(fuzz::ReadFile(path + "-wal", &found) == in.wal && found,
                               "a failed open changed or removed the file's -wal");
        else
            KORVELD_FUZZ_CHECK(!fs::exists(path + "-wal"), "a failed open left a -wal behind");
        KORVELD_FUZZ_CHECK(!fs::exists(path + "-shm"), "a failed open left a -shm behind");
        return opened.problem;
    }
    KORVELD_FUZZ_CHECK(opened.problem == StoreOpenProblem::None, "an opened store reports a problem");
    KeyValueStore& store = *opened.store;
    const auto before = Listed(store);
    for (const auto& [key, value] : before) {
        auto found = store.Find(key);
        KORVELD_FUZZ_CHECK(found && Same(*found, value), "a listed key is not found as listed");
    }
    store.SetInt(kProbeKey, 7321);
    KORVELD_FUZZ_CHECK(store.GetInt(kProbeKey, -1) == 7321, "a write to an opened store does not read back");
    opened.store.reset();

    SqliteOpenResult again = TryOpenSqliteStore(path, options);
    KORVELD_FUZZ_CHECK(again.store != nullptr, "a store that opened and took a write does not open again");
    auto after = Listed(*again.store);
    KORVELD_FUZZ_CHECK(after.count(kProbeKey) && after[kProbeKey].text == "7321",
                       "a write is lost after closing and reopening the store");
    after.erase(kProbeKey);
    auto expected = before;
    expected.erase(kProbeKey);
    KORVELD_FUZZ_CHECK(after.size() == expected.size(), "reopening the store changed its set of keys");
    for (const auto& [key, value] : expected)
        KORVELD_FUZZ_CHECK(after.count(key) && Same(after[key], value), "reopening the store changed a value");
    return StoreOpenProblem::None;
}

// Files beside the store whose name starts with PATH.corrupt-, without companions' suffixes.
std::vector<std::string> MovedAside(const std::string& path) {
    std::vector<std::string> out;
    const fs::path file(path);
    const std::string stem = file.filename().string() + ".corrupt-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) != 0) continue;
        bool companion = false;
        for (const char* suffix : kCompanions)
            if (name.size() > std::string_view(suffix).size() && name.ends_with(suffix)) companion = true;
        if (!companion) out.push_back(entry.path().string());
    }
    return out;
}

void OpenForGame(const Input& in, bool corrupt) {
    const std::string path = Place("game", in);
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(path);
    KORVELD_FUZZ_CHECK(store != nullptr, "the game's open gave no store");
    store->SetString(kProbeKey, "kept");
    KORVELD_FUZZ_CHECK(store->GetString(kProbeKey) == "kept", "a write to the game's store does not read back");
    store.reset();
    if (!corrupt) return;
    const auto aside = MovedAside(path);
    KORVELD_FUZZ_CHECK(aside.size() == 1, "a corrupt store file was not moved aside to one PATH.corrupt-* file");
    KORVELD_FUZZ_CHECK(fuzz::ReadFile(aside.front()) == in.file, "the file moved aside differs from the corrupt file");
    if (in.hasWal)
        KORVELD_FUZZ_CHECK(fuzz::ReadFile(aside.front() + "-wal") == in.wal,
                           "the -wal of a corrupt file was not moved aside with it");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Input in = Split(fuzz::AsText(data, size));
    fuzz::EmptyFolder(fuzz::ScratchFolder());
    // The tools' open on a first copy; the game's on a second, which must move
    // aside what the first found corrupt.
    const StoreOpenProblem problem = OpenForTools(in);
    OpenForGame(in, problem == StoreOpenProblem::Corrupt);
    fuzz::EmptyFolder(fuzz::ScratchFolder());
    return 0;
}

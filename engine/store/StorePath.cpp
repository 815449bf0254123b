/*
 * Chooses the store path from the command line, the environment or the user's data folder, in that
 * order. It only builds a string: no folder is made and no file is checked. An unset variable and
 * an empty one count alike, since Env returns an empty string for both.
 */
#include "engine/store/StorePath.h"

#include "engine/base/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace korveld {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // The user database stands in when HOME is unset or empty. getpwuid returns storage that later
    // calls may overwrite, so the folder is copied into the returned string.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "";
}

}  // namespace

std::string DefaultStorePath() {
    namespace fs = std::filesystem;
    const std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty()) {
        // The XDG rules say a relative value is invalid and must be ignored.
        if (fs::path(xdg).is_absolute()) return (fs::path(xdg) / "korveld" / "prefs.db").string();
        Log::Warning("XDG_DATA_HOME=" + xdg + " is not an absolute path; ignored for the store");
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        Log::Warning("no home folder (HOME is not set); the store goes to korveld/prefs.db in the current folder");
        // Being relative, this names a different file once the current folder changes.
        return "korveld/prefs.db";
    }
    return (fs::path(home) / ".local" / "share" / "korveld" / "prefs.db").string();
}

std::string ResolveStorePath(const std::string& commandLineValue) {
    if (!commandLineValue.empty()) return commandLineValue;
    const std::string fromEnvironment = Env("KORVELD_STORE");
    if (!fromEnvironment.empty()) return fromEnvironment;
    return DefaultStorePath();
}

}  // namespace korveld

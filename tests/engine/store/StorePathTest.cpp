// Where the store file is: --store, else KORVELD_STORE, else the XDG data folder.
#include "engine/base/Log.h"
#include "engine/store/StorePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace korveld {
namespace {

// Sets or clears environment variables for one test and puts them back after.
class EnvironmentOverride {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name records the old value; a later one would otherwise save the
        // test's own value as the original.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string because the pointer from getenv may not survive a later setenv.
            // An empty optional means the variable was not set, which differs from being set to
            // "".
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(StorePath, CommandLineThenEnvironmentThenDataFolder) {
    struct Case {
        const char* commandLine;
        const char* korveldStore;  // nullptr: not set
        const char* xdgDataHome;
        const char* home;
        const char* expected;
        bool warns;
    };
    // Each row drops or spoils a higher-priority source to reach the next. An empty string counts
    // as not given, a trailing slash on the XDG folder is not doubled, and a relative XDG folder
    // is passed over with a warning, while a relative command-line path is used as it stands.
    const Case cases[] = {
        {"/cli/p.db", "/env/p.db", "/xdg", "/home/jana", "/cli/p.db", false},
        {"", "/env/p.db", "/xdg", "/home/jana", "/env/p.db", false},
        {"", "", "/xdg", "/home/jana", "/xdg/korveld/prefs.db", false},
        {"", nullptr, "/xdg/", "/home/jana", "/xdg/korveld/prefs.db", false},
        {"", nullptr, nullptr, "/home/jana", "/home/jana/.local/share/korveld/prefs.db", false},
        {"", nullptr, "", "/home/jana", "/home/jana/.local/share/korveld/prefs.db", false},
        {"", nullptr, "relative/data", "/home/jana", "/home/jana/.local/share/korveld/prefs.db", true},
        {"relative.db", nullptr, nullptr, "/home/jana", "relative.db", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Lives for one row, so the real environment is back before the next row sets its own.
        EnvironmentOverride env;
        env.Set("KORVELD_STORE", c.korveldStore);
        env.Set("XDG_DATA_HOME", c.xdgDataHome);
        env.Set("HOME", c.home);
        LogCapture log;
        EXPECT_EQ(ResolveStorePath(c.commandLine), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1 : 0);
    }
}

TEST(StorePath, DefaultIgnoresKorveldStore) {
    EnvironmentOverride env;
    // Set on purpose: the default path must come from the data folder even when an override is
    // present.
    env.Set("KORVELD_STORE", "/env/p.db");
    env.Set("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(DefaultStorePath(), "/xdg/korveld/prefs.db");
}

}  // namespace
}  // namespace korveld

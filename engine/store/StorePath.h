// Where the player's store file lives: the XDG data folder by default, the
// KORVELD_STORE environment variable or a --store command-line value instead.
#pragma once

#include <string>

namespace korveld {

// $XDG_DATA_HOME/korveld/prefs.db when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/korveld/prefs.db.
std::string DefaultStorePath();

// The command-line value when not empty, else KORVELD_STORE when set and not
// empty, else DefaultStorePath().
std::string ResolveStorePath(const std::string& commandLineValue);

}  // namespace korveld

// Saves what the window drew: reads the GL back buffer and writes it as a PNG.
#pragma once

#include <string>

namespace korveld::window {

// Reads width x height pixels of the back buffer (before the swap) and writes
// them top row first to path. False with an error logged when writing fails.
bool SaveBackBuffer(const std::string& path, int width, int height);

}  // namespace korveld::window

// The machine's figures that quality choices sort devices by: graphics
// memory and system memory in megabytes, and the display's refresh rate. Read from the real machine: system
// memory from the operating system, graphics memory as the window's GL
// driver reports it (SetReportedGraphicsMemory); headless runs, with no GPU,
// report the system memory as the graphics memory, as shared-memory phones
// do. A forced value (tests, --graphics-memory on the command line) wins.
#pragma once

#include <optional>

namespace korveld {

class DeviceInfo {
public:
    static int graphicsMemorySize();  // megabytes
    static int systemMemorySize();    // megabytes
    // Hertz, as the window's display reports it; 60 until it does.
    static int refreshRate();
    static void SetReportedRefreshRate(int hertz);

    // What the window's driver says (0 or less: unknown).
    static void SetReportedGraphicsMemory(int megabytes);
    static void SetGraphicsMemoryOverride(std::optional<int> megabytes);

    // Total memory as the operating system reports it; 0 when unreadable (logged).
    static int ReadSystemMemory();
};

}  // namespace korveld

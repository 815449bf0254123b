/*
 * Keeps one DeviceState, fetched through WorldService, and answers the memory and refresh queries
 * from it. Graphics memory is chosen in order: the forced value, a positive driver report, then
 * system memory.
 */
#include "engine/platform/DeviceInfo.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <unistd.h>

namespace korveld {
namespace {

struct DeviceState : Service {
    std::optional<int> forced;
    int reported = 0;
    int system = -1;  // read on first use
    int refresh = 60;
};

DeviceState& TheDevice() { return WorldService<DeviceState>(); }

}  // namespace

int DeviceInfo::ReadSystemMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        Log::Error("device: the operating system does not report its memory size");
        return 0;
    }
    // Widened before multiplying so that the byte count fits where long is 32 bits: 1,048,576
    // pages of 4,096 bytes give 4,096 MB. A partial megabyte is dropped.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int DeviceInfo::systemMemorySize() {
    DeviceState& s = TheDevice();
    // A failed read returns 0, which also replaces the -1 marker, so it is not tried again.
    if (s.system < 0) s.system = ReadSystemMemory();
    return s.system;
}

int DeviceInfo::graphicsMemorySize() {
    DeviceState& s = TheDevice();
    if (s.forced) return *s.forced;
    if (s.reported > 0) return s.reported;
    return systemMemorySize();
}

int DeviceInfo::refreshRate() { return TheDevice().refresh; }
void DeviceInfo::SetReportedRefreshRate(int hertz) {
    if (hertz > 0) TheDevice().refresh = hertz;
}

void DeviceInfo::SetReportedGraphicsMemory(int megabytes) { TheDevice().reported = megabytes; }
void DeviceInfo::SetGraphicsMemoryOverride(std::optional<int> megabytes) { TheDevice().forced = megabytes; }

}  // namespace korveld

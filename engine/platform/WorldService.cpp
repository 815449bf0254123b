/*
 * Holds the registered installers and runs them over a world in registration order.
 */
#include "engine/platform/WorldService.h"

#include <vector>

namespace korveld::detail {
namespace {
std::vector<ServiceInstaller>& Installers() {
    // Built on first use, since registrations in other source files may run before this file's own
    // statics are initialised.
    static std::vector<ServiceInstaller> installers;
    return installers;
}
}  // namespace

bool RegisterWorldService(ServiceInstaller installer) {
    Installers().push_back(installer);
    return true;
}

void InstallWorldServices(World& world) {
    for (ServiceInstaller install : Installers()) install(world);
}

}  // namespace korveld::detail

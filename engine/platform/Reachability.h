// Whether the device has a network, and of which kind, read from the operating
// system; tests force a value instead.
#pragma once

#include <string>
#include <vector>

namespace korveld {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* ToString(NetworkReachability reachability);

// One network interface as the reading sees it.
struct NetworkInterfaceState {
    std::string name;  // e.g. "eth0", "wlp2s0", "wwan0"
    bool up = false;   // administratively up and running (has a carrier)
    bool loopback = false;
    bool routableAddress = false;  // an IPv4 or IPv6 address that is not link-local
};

class Reachability {
public:
    // The forced value when one is set, otherwise ReadFromSystem()'s answer of
    // at most a quarter second ago (wall time). Reading walks the interface
    // list with a system call: ask when needed, not every frame.
    static NetworkReachability Current();

    // A non-loopback interface that is up with a routable address counts: a mobile
    // modem (wwan*, wwp*, rmnet*, ccmni*) as carrier data, any other (ethernet,
    // wireless, tunnels) as local area. Local area wins when both are present.
    // Failing to read the interfaces is logged and reads as NotReachable.
    static NetworkReachability ReadFromSystem();
    static NetworkReachability Classify(const std::vector<NetworkInterfaceState>& interfaces);

    static void SetOverride(NetworkReachability forced);
    static void ClearOverride();
    // Reads "on", "off" or "system" (the programs' --network option and the
    // KORVELD_NETWORK variable) and applies it. False, changing nothing, for another text.
    static bool ApplySetting(const std::string& setting);
};

}  // namespace korveld

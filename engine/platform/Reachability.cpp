/*
 * Answers which kind of network the device has, from a forced value or from the system's interface
 * list. Current looks at the forced value first; without one it returns the stored reading,
 * renewed through ReadFromSystem once it is too old. ReadFromSystem merges the listed addresses
 * into one record per interface and passes the records to Classify, which decides from them alone
 * and makes no system call. ApplySetting turns a text into a forced value or removes it.
 */
#include "engine/platform/Reachability.h"

#include "engine/base/Log.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

namespace korveld {
namespace {

// -1 when no value is forced, otherwise the NetworkReachability value.
std::atomic<int> forcedValue{-1};

// The system's last answer and when it was read (wall time): a headless run
// plays many game seconds in one of ours, and the game asks about once a game
// second, so a reading (a netlink round trip) is kept for a quarter second.
constexpr std::chrono::milliseconds kKeepSystemReading{250};
// Guards the three variables below. It stays locked during the system read, so threads that ask at
// the same moment wait for one reading and share it.
std::mutex systemReadingMutex;
bool systemReadingKnown = false;
NetworkReachability lastSystemReading = NetworkReachability::NotReachable;
std::chrono::steady_clock::time_point systemReadAt;

bool IsCarrierName(const std::string& name) {
    static const char* const prefixes[] = {"wwan", "wwp", "rmnet", "ccmni"};
    // rfind from position 0 can match only at the start: "wwan0" is a carrier name, "my-wwan" is
    // not.
    for (const char* prefix : prefixes)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Link-local addresses (169.254/16, fe80::/10) exist without any network behind them.
bool IsRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const uint32_t host = ntohl(v4->sin_addr.s_addr);
        return (host >> 16) != 0xA9FE && host != 0;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const uint8_t* b = v6->sin6_addr.s6_addr;
        // The prefix is ten bits, the first byte and the top two bits of the second: fe80 to febf
        // match, fec0 does not.
        const bool linkLocal = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
        return !linkLocal && !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
    }
    return false;
}

}  // namespace

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "Unknown";
}

NetworkReachability Reachability::Current() {
    const int forced = forcedValue.load();
    // NotReachable is 0 and can be forced too, so only a negative number means that nothing is
    // forced.
    if (forced >= 0) return static_cast<NetworkReachability>(forced);
    std::lock_guard<std::mutex> lock(systemReadingMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!systemReadingKnown || now - systemReadAt >= kKeepSystemReading || now < systemReadAt) {
        lastSystemReading = ReadFromSystem();
        systemReadAt = now;
        systemReadingKnown = true;
    }
    return lastSystemReading;
}

NetworkReachability Reachability::Classify(const std::vector<NetworkInterfaceState>& interfaces) {
    bool carrier = false;
    for (const NetworkInterfaceState& i : interfaces) {
        if (!i.up || i.loopback || !i.routableAddress) continue;
        // Local area settles the answer at once, while a carrier is only noted because a later
        // interface may still outrank it: wwan0 followed by wlp2s0 gives local area.
        if (!IsCarrierName(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::ReadFromSystem() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Error(std::string("cannot read the network interfaces (getifaddrs): ") + std::strerror(errno));
        return NetworkReachability::NotReachable;
    }
    // getifaddrs lists each address separately; an interface counts once.
    std::map<std::string, NetworkInterfaceState> byName;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetworkInterfaceState& state = byName[a->ifa_name];
        state.name = a->ifa_name;
        state.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        state.loopback = a->ifa_flags & IFF_LOOPBACK;
        if (a->ifa_addr && IsRoutable(a->ifa_addr)) state.routableAddress = true;
    }
    // The records hold their own copies of the names, so the list can go before they are used.
    freeifaddrs(list);
    std::vector<NetworkInterfaceState> interfaces;
    for (auto& [name, state] : byName) interfaces.push_back(std::move(state));
    return Classify(interfaces);
}

void Reachability::SetOverride(NetworkReachability forced) { forcedValue = static_cast<int>(forced); }

void Reachability::ClearOverride() { forcedValue = -1; }

bool Reachability::ApplySetting(const std::string& setting) {
    if (setting == "on")
        SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    else if (setting == "off")
        SetOverride(NetworkReachability::NotReachable);
    else if (setting == "system")
        ClearOverride();
    else
        return false;
    return true;
}

}  // namespace korveld

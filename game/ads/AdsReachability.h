// Whether the device has a network, as the ad layer asks it several times a
// frame: the system's answer is read at most once a second of real time
// (reading walks the interface list with a system call). Forget() makes the
// next question read again (tests that switch the network).
#pragma once

namespace korveld {

struct AdsReachability {
    static bool Online();
    static void Forget();
};

}  // namespace korveld

/*
 * Checks how network reachability is decided, without depending on the network of the machine
 * running the tests. One test forces each value in turn and then clears the override. The other
 * feeds hand-made interface lists to Classify and compares the result with a table.
 */
#include "engine/platform/Reachability.h"

#include <gtest/gtest.h>

using namespace korveld;

TEST(Reachability, AForcedValueWinsUntilCleared) {
    // Whatever the machine reports is taken as the reference, so the last check holds with or
    // without a network.
    const NetworkReachability fromSystem = Reachability::ReadFromSystem();
    for (NetworkReachability forced :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        SCOPED_TRACE(ToString(forced));
        Reachability::SetOverride(forced);
        EXPECT_EQ(Reachability::Current(), forced);
    }
    Reachability::ClearOverride();
    EXPECT_EQ(Reachability::Current(), fromSystem);
}

TEST(Reachability, InterfacesClassifyByKindStateAndAddress) {
    using R = NetworkReachability;
    // The three flags mean, in order, that the interface is up, that it is a loopback, and that it
    // has an address beyond link-local. The kind of link is told by the name.
    const NetworkInterfaceState loopback{"lo", true, true, true};
    const NetworkInterfaceState ethernet{"eth0", true, false, true};
    const NetworkInterfaceState wireless{"wlp2s0", true, false, true};
    const NetworkInterfaceState modem{"wwan0", true, false, true};
    const NetworkInterfaceState phoneModem{"rmnet_data0", true, false, true};
    const NetworkInterfaceState cableOut{"eth1", false, false, true};
    const NetworkInterfaceState linkLocalOnly{"eth2", true, false, false};

    const struct {
        const char* name;
        std::vector<NetworkInterfaceState> interfaces;
        R expected;
    } cases[] = {
        {"nothing", {}, R::NotReachable},
        {"loopback only", {loopback}, R::NotReachable},
        {"ethernet", {loopback, ethernet}, R::ReachableViaLocalAreaNetwork},
        {"wireless", {wireless}, R::ReachableViaLocalAreaNetwork},
        {"modem", {loopback, modem}, R::ReachableViaCarrierDataNetwork},
        {"phone modem", {phoneModem}, R::ReachableViaCarrierDataNetwork},
        {"modem and wireless", {modem, wireless}, R::ReachableViaLocalAreaNetwork},
        {"wireless listed after modem wins", {phoneModem, modem, ethernet}, R::ReachableViaLocalAreaNetwork},
        {"cable out", {loopback, cableOut}, R::NotReachable},
        {"link-local address only", {linkLocalOnly}, R::NotReachable},
        {"modem down", {NetworkInterfaceState{"wwan0", false, false, true}}, R::NotReachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A local network beats a modem wherever it stands in the list. Interfaces that are down,
        // loopback or link-local only count for nothing, so a list of just those is not reachable.
        EXPECT_EQ(Reachability::Classify(c.interfaces), c.expected);
    }
}

// The game-wide table of tag names, a few texts and the shared waits. Tag
// comparisons are exact and case-sensitive. The waits are in game time, so
// each is scaled by the time scale.
#pragma once

#include "engine/sequence/Sequence.h"

namespace korveld {

struct StaticObjects {
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* TrafficCar = "TrafficCar";
    static constexpr const char* PathSoundTag = "PathSound";
    static constexpr const char* Vehicle = "Vehicle";
    static constexpr const char* ParkingPointTag = "ParkingPoint";
    static constexpr const char* ParkingCareerTag = "ParkingCareer";
    static constexpr const char* CraneParkingTag = "CraneParking";
    static constexpr const char* FuelParkingTag = "FuelParking";
    static constexpr const char* LoaderParkingTag = "LoaderParking";
    static constexpr const char* WoodenParkingTag = "WoodenParking";
    static constexpr const char* FireExtinguishParkingTag = "FireExtinguishParking";
    static constexpr const char* FoodParkingTag = "FoodParking";
    static constexpr const char* RefuelTankerTag = "RefuelTanker";
    static constexpr const char* LifterUpTag = "LifterUp";
    static constexpr const char* LifterDownTag = "LifterDown";
    static constexpr const char* _MainTex = "_MainTex";
    static constexpr const char* WaterTag = "Water";
    static constexpr const char* PoliceTag = "Police";
    static constexpr const char* HurdleTag = "Hurdle";
    static constexpr const char* TrailerConnectorTag = "TrailerConnector";
    static constexpr const char* CheckPointTag = "CheckPoint";
    static constexpr const char* CheckPointParkingTag = "CheckPointParking";

    static constexpr const char* nextRefillText = "Next Refill In  ";
    static constexpr const char* colonText = " : ";
    static constexpr const char* percentage = " %";

    // The shared waits; each co_await of one is a fresh wait of that length.
    static Wait waitOneSecond() { return Seconds(1.0); }
    static Wait waitTenSeconds() { return Seconds(10.0); }
    static Wait waitHalfSecond() { return Seconds(0.5); }
    static Wait wait_02Seconds() { return Seconds(0.02); }
    static Wait waitFrame() { return EndOfFrame(); }
};

}  // namespace korveld

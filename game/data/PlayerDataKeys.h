// Every persistent key of the player's data, in one place: a named constant
// per key with its kind and the default a reader gets while it is absent, and
// the table kPlayerDataKeys listing each with a line on what it means. Game
// code, the apps and the tests name keys only through these constants; a key
// string written anywhere else is a fault.
//
// Keys are case-sensitive and stored exactly as written here. Two families
// are a prefix followed by an index in decimal ("Vehicle3", "GetWatchVideo0").
// Keys of subsystems not built yet (ad revenue, session statistics, consent,
// device quality) join the table when their owner arrives.
#pragma once

#include "engine/store/KeyValueStore.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::keys {

struct IntKey {
    const char* name;
    int32_t fallback;  // read while the key is absent
    int32_t Get(KeyValueStore& s) const { return s.GetInt(name, fallback); }
    void Set(KeyValueStore& s, int32_t value) const { s.SetInt(name, value); }
};

struct FloatKey {
    const char* name;
    float fallback;
    float Get(KeyValueStore& s) const { return s.GetFloat(name, fallback); }
    void Set(KeyValueStore& s, float value) const { s.SetFloat(name, value); }
};

struct StringKey {
    const char* name;
    const char* fallback;
    std::string Get(KeyValueStore& s) const { return s.GetString(name, fallback); }
    void Set(KeyValueStore& s, const std::string& value) const { s.SetString(name, value); }
};

// A family of int keys: prefix + index in decimal.
struct IndexedIntKey {
    const char* prefix;
    int32_t fallback;
    std::string Name(int index) const { return prefix + std::to_string(index); }
    int32_t Get(KeyValueStore& s, int index) const { return s.GetInt(Name(index), fallback); }
    void Set(KeyValueStore& s, int index, int32_t value) const { s.SetInt(Name(index), value); }
};

// [SECTION] progress, choices and profile (DatabaseManager)
inline constexpr IndexedIntKey VehicleUnlocked{"Vehicle", 0};
inline constexpr IntKey CurrentVehicle{"CurrentVehicle", 0};
inline constexpr IntKey LevelsUnlocked{"LevelsUnlocked", 0};
inline constexpr IntKey CareerLevelsUnlocked{"CareerLevelsUnlocked", 0};
inline constexpr IntKey CurrentLevel{"CurrentLevel", 0};
inline constexpr IntKey Mode{"Mode", 0};
// Two keys one letter apart. GameEarning is the statistics panel's "money
// earned", which nothing adds to yet; GameEarnings, with an s, sums the coins
// gained over levels for achievement 5 and is written by the level outcome.
inline constexpr IntKey GameEarning{"GameEarning", 0};
inline constexpr IntKey GameEarnings{"GameEarnings", 0};
inline constexpr FloatKey DistanceTravelled{"DistanceTravelled", 0.0f};
inline constexpr StringKey PlayerName{"PlayerName", ""};
inline constexpr IntKey PlayerImage{"PlayerImage", 0};
inline constexpr StringKey CompanyName{"CompanyName", ""};
inline constexpr IntKey CompanyImage{"CompanyImage", 0};
inline constexpr IntKey UserInfoSet{"UserInfoSet", 0};
inline constexpr IntKey Tutorial{"Tutorial", 1};

// The stored values of Mode. Every reader treats any value but 0 as Career.
inline constexpr int32_t kOpenWorldMode = 0;
inline constexpr int32_t kCareerMode = 1;
inline bool IsCareer(int32_t mode) { return mode != kOpenWorldMode; }

// [SECTION] wallet (Data_Container)
inline constexpr IntKey Coins{"Coins", 0};
inline constexpr IntKey Cash{"Cash", 0};

// [SECTION] menus
inline constexpr IndexedIntKey WatchVideoCount{"GetWatchVideo", 0};
inline constexpr FloatKey Sound{"Sound", 1.0f};
inline constexpr IntKey Controls{"Controls", 0};
inline constexpr IntKey QualityLevel{"QualityLevel", 3};
inline constexpr IntKey PrivacyPolicy{"PrivacyPolicy", 0};

// [SECTION] level outcome: play time and achievements (GameEarnings is above)
inline constexpr IntKey GameTime{"GameTime", 0};
inline constexpr IntKey Achievement1Available{"Achievement1Available", 0};
inline constexpr IntKey Achievement1Claimed{"Achievement1Claimed", 0};
inline constexpr IntKey Achievement2Available{"Achievement2Available", 0};
inline constexpr IntKey Achievement2Claimed{"Achievement2Claimed", 0};
inline constexpr IntKey Achievement3Available{"Achievement3Available", 0};
inline constexpr IntKey Achievement3Claimed{"Achievement3Claimed", 0};
inline constexpr IntKey Achievement4Available{"Achievement4Available", 0};
inline constexpr IntKey Achievement4Claimed{"Achievement4Claimed", 0};
inline constexpr IntKey Achievement5Available{"Achievement5Available", 0};
inline constexpr IntKey Achievement5Claimed{"Achievement5Claimed", 0};
inline constexpr IntKey Achievement6Available{"Achievement6Available", 0};
inline constexpr IntKey Achievement6Claimed{"Achievement6Claimed", 0};

// [SECTION] analytics (SessionAnalyticsManager, the revenue reporters)
inline constexpr IntKey SessionCount{"SessionCount", 0};
// Seconds, despite the name.
inline constexpr IntKey TotalPlayTimeMinutes{"totalPlayTimeMinutes", 0};
// The AdMob revenue totals: this prefix directly followed by an ad unit id,
// a decimal number as text (game/analytics/RevenueAccumulator.h).
inline constexpr const char* kRevenueTotalPrefix = "tROAS";

// One row of the table. The default is the one of `kind`; the others are unused.
struct KeyRow {
    std::string_view name;  // the key, or the prefix of an indexed family
    bool indexed;           // name + index in decimal
    ValueKind kind;
    int32_t intDefault;
    float floatDefault;
    std::string_view stringDefault;
    std::string_view meaning;
};

constexpr KeyRow Row(IntKey k, std::string_view meaning) {
    return {k.name, false, ValueKind::Int, k.fallback, 0.0f, "", meaning};
}
constexpr KeyRow Row(FloatKey k, std::string_view meaning) {
    return {k.name, false, ValueKind::Float, 0, k.fallback, "", meaning};
}
constexpr KeyRow Row(StringKey k, std::string_view meaning) {
    return {k.name, false, ValueKind::String, 0, 0.0f, k.fallback, meaning};
}
constexpr KeyRow Row(IndexedIntKey k, std::string_view meaning) {
    return {k.prefix, true, ValueKind::Int, k.fallback, 0.0f, "", meaning};
}

inline constexpr std::array kPlayerDataKeys{
    Row(VehicleUnlocked, "1 once truck <index> has been bought; nothing clears it"),
    Row(CurrentVehicle, "index of the truck chosen for the next level"),
    Row(LevelsUnlocked, "highest playable Open World level index (level 0 is always open)"),
    Row(CareerLevelsUnlocked, "highest playable Career level index"),
    Row(CurrentLevel, "index of the level to play, within the current mode"),
    Row(Mode, "0 Open World, any other value Career (the menus write 1)"),
    Row(GameEarning, "money earned as the statistics panel shows it; nothing adds to it yet, so it reads 0"),
    Row(GameEarnings,
        "coins gained over levels (coins at a level's end minus at its start, summed), for achievement 5"),
    Row(DistanceTravelled, "metres driven in levels, summed every 10 s of driving"),
    Row(PlayerName, "the player's name, stored upper-cased"),
    Row(PlayerImage, "index of the chosen player picture"),
    Row(CompanyName, "the company's name, stored upper-cased"),
    Row(CompanyImage, "index of the chosen company logo"),
    Row(UserInfoSet, "non-zero once the profile has been saved complete"),
    Row(Tutorial, "0 while the first-run tutorial is due; every level start writes 1"),
    Row(Coins, "the coin balance; every write raises the wallet's onCoinsUpdate"),
    Row(Cash, "a second balance that no screen reads or writes"),
    Row(WatchVideoCount, "videos watched towards the watch-video store's slot <index>"),
    Row(Sound, "sound volume 0..1; the main menu writes 1 at the first start"),
    Row(Controls, "driving controls: 0 touch buttons, 1 tilt, 2 steering wheel"),
    Row(QualityLevel, "graphics quality chosen in the settings; 3 at the first start"),
    Row(PrivacyPolicy, "1 once the privacy policy has been accepted; absent before"),
    Row(GameTime, "seconds played in levels, from each level's layout to its end or to leaving it"),
    Row(Achievement1Available, "1 when achievement 1 (600 s played) may be claimed"),
    Row(Achievement1Claimed, "non-zero once achievement 1 has been claimed: it is not offered again"),
    Row(Achievement2Available, "1 when achievement 2 (offered by the truck store) may be claimed"),
    Row(Achievement2Claimed, "non-zero once achievement 2 has been claimed"),
    Row(Achievement3Available, "1 when achievement 3 (1200 s played) may be claimed"),
    Row(Achievement3Claimed, "non-zero once achievement 3 has been claimed"),
    Row(Achievement4Available, "1 when achievement 4 (four levels of a mode unlocked) may be claimed"),
    Row(Achievement4Claimed, "non-zero once achievement 4 has been claimed"),
    Row(Achievement5Available, "1 when achievement 5 (GameEarnings above 49999) may be claimed"),
    Row(Achievement5Claimed, "non-zero once achievement 5 has been claimed; earnings are no longer summed"),
    Row(Achievement6Available, "1 when achievement 6 (fourteen levels of a mode unlocked) may be claimed"),
    Row(Achievement6Claimed, "non-zero once achievement 6 has been claimed"),
    Row(SessionCount, "launches so far, this one included"),
    Row(TotalPlayTimeMinutes, "game time played over all launches, in whole seconds, written twice a second"),
};

}  // namespace korveld::keys

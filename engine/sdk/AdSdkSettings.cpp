/*
 * Turns JSON and command-line assignments into checked ad-network and consent settings. Each
 * section has a table from key to setter, and a setter tests type and range before it writes its
 * field. Read and Assign both go through SetOne on a copy of the settings and replace the original
 * once every value has been accepted, so a bad value never leaves a half-applied state. FromFile
 * loads a document and passes it to Read.
 */
#include "engine/sdk/AdSdkSettings.h"

#include "engine/base/JsonFile.h"

#include <filesystem>
#include <functional>
#include <map>

namespace korveld {

namespace {

using Setter = std::function<bool(const nlohmann::json&, std::string& why)>;

// Both ends are allowed, and a whole number such as 1 is accepted as well as 1.0. Like the other
// setters, it leaves out untouched when it refuses a value.
bool Rate(const nlohmann::json& j, double& out, std::string& why) {
    if (!j.is_number() || j.get<double>() < 0 || j.get<double>() > 1) {
        why = "expected a number from 0 to 1";
        return false;
    }
    out = j.get<double>();
    return true;
}
// The upper limit of 1e6 seconds is about eleven and a half days. With negativeMeansNone, any
// negative number is accepted and stored as it is; lateRewardDelay uses this to switch the late
// reward off.
bool Seconds(const nlohmann::json& j, double& out, std::string& why, bool negativeMeansNone = false) {
    if (!j.is_number() || (!negativeMeansNone && j.get<double>() < 0) || j.get<double>() > 1e6) {
        why = negativeMeansNone ? "expected a number of seconds (negative: none)" : "expected seconds, 0 or more";
        return false;
    }
    out = j.get<double>();
    return true;
}
// Strict about the type: 0, 1 and the text "true" are refused.
bool Flag(const nlohmann::json& j, bool& out, std::string& why) {
    if (!j.is_boolean()) {
        why = "expected true or false";
        return false;
    }
    out = j.get<bool>();
    return true;
}
bool Text(const nlohmann::json& j, std::string& out, std::string& why) {
    if (!j.is_string()) {
        why = "expected a text";
        return false;
    }
    out = j.get<std::string>();
    return true;
}
// A number written with a fraction, even 3.0, is refused because the JSON library stores it as
// floating point. The range is tested in 64 bits before the cast, so low and high must themselves
// fit N, or the cast could change the value. For randomStart, 4294967295 is accepted and
// 4294967296 is refused.
template <class N>
bool Whole(const nlohmann::json& j, N& out, std::string& why, int64_t low, int64_t high) {
    if (!j.is_number_integer() || j.get<int64_t>() < low || j.get<int64_t>() > high) {
        why = "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = static_cast<N>(j.get<int64_t>());
    return true;
}
// The match is exact, including case: "obtained" is refused.
bool ConsentName(const nlohmann::json& j, std::string& out, std::string& why) {
    static const char* names[] = {"Unknown", "Required", "NotRequired", "Obtained"};
    if (j.is_string())
        for (const char* n : names)
            if (j.get<std::string>() == n) {
                out = n;
                return true;
            }
    why = "expected Unknown, Required, NotRequired or Obtained";
    return false;
}

// The setters hold a reference to s, so the table must not outlive the settings it was built for.
// A new field can be set from the file or command line only once it has an entry here; its setter
// also decides the allowed range.
std::map<std::string, Setter> NetworkKeys(AdNetworkSettings& s) {
    return {
        {"initLatency", [&s](auto& j, auto& w) { return Seconds(j, s.initLatency, w); }},
        {"initFails", [&s](auto& j, auto& w) { return Flag(j, s.initFails, w); }},
        {"loadLatency", [&s](auto& j, auto& w) { return Seconds(j, s.loadLatency, w); }},
        {"fillRate", [&s](auto& j, auto& w) { return Rate(j, s.fillRate, w); }},
        {"loadFailureRate", [&s](auto& j, auto& w) { return Rate(j, s.loadFailureRate, w); }},
        {"noFillText", [&s](auto& j, auto& w) { return Text(j, s.noFillText, w); }},
        {"loadErrorText", [&s](auto& j, auto& w) { return Text(j, s.loadErrorText, w); }},
        {"showFailureRate", [&s](auto& j, auto& w) { return Rate(j, s.showFailureRate, w); }},
        {"showErrorText", [&s](auto& j, auto& w) { return Text(j, s.showErrorText, w); }},
        {"adExpirySeconds", [&s](auto& j, auto& w) { return Seconds(j, s.adExpirySeconds, w); }},
        {"callbacksOnMainThread", [&s](auto& j, auto& w) { return Flag(j, s.callbacksOnMainThread, w); }},
        {"duplicateRewardCallbacks",
         [&s](auto& j, auto& w) { return Whole(j, s.duplicateRewardCallbacks, w, 0, 100); }},
        {"lateRewardDelay", [&s](auto& j, auto& w) { return Seconds(j, s.lateRewardDelay, w, true); }},
        {"watchSeconds", [&s](auto& j, auto& w) { return Seconds(j, s.watchSeconds, w); }},
        {"closeByItself", [&s](auto& j, auto& w) { return Flag(j, s.closeByItself, w); }},
        {"revenueMicros", [&s](auto& j, auto& w) { return Whole(j, s.revenueMicros, w, 0, int64_t{1} << 40); }},
        {"currency", [&s](auto& j, auto& w) { return Text(j, s.currency, w); }},
        {"bannerHeightPixels", [&s](auto& j, auto& w) { return Whole(j, s.bannerHeightPixels, w, 1, 2000); }},
        {"randomStart", [&s](auto& j, auto& w) { return Whole(j, s.randomStart, w, 0, UINT32_MAX); }},
    };
}

std::map<std::string, Setter> ConsentKeys(ConsentSettings& s) {
    return {
        {"status", [&s](auto& j, auto& w) { return ConsentName(j, s.status, w); }},
        {"formAnswer", [&s](auto& j, auto& w) { return ConsentName(j, s.formAnswer, w); }},
        {"updateError", [&s](auto& j, auto& w) { return Text(j, s.updateError, w); }},
        {"latency", [&s](auto& j, auto& w) { return Seconds(j, s.latency, w); }},
    };
}

// An empty table is how SetOne recognises an unknown section, so each known section needs at least
// one key. A new section must also be added to the name check in Read.
std::map<std::string, Setter> SectionKeys(AdSdkSettings& s, const std::string& section) {
    if (section == "admob") return NetworkKeys(s.admob);
    if (section == "levelplay") return NetworkKeys(s.levelplay);
    if (section == "consent") return ConsentKeys(s.consent);
    return {};
}

bool SetOne(AdSdkSettings& s, const std::string& section, const std::string& key, const nlohmann::json& value,
            const std::string& source, std::string& error) {
    // Built anew for each value because its setters are bound to this s. Callers pass a temporary
    // copy, so a table kept between calls would point at settings that are gone.
    auto keys = SectionKeys(s, section);
    if (keys.empty()) {
        error = source + ": unknown section \"" + section + "\" (admob, levelplay or consent)";
        return false;
    }
    auto it = keys.find(key);
    if (it == keys.end()) {
        error = source + ": unknown key \"" + section + "." + key + "\"";
        return false;
    }
    std::string why;
    // The setter gives only the reason; the source, section and key are put in front here, as in
    // "file: admob.fillRate: expected a number from 0 to 1".
    if (!it->second(value, why)) {
        error = source + ": " + section + "." + key + ": " + why + ", got " + JsonExcerpt(value);
        return false;
    }
    return true;
}

}  // namespace

bool AdSdkSettings::Read(const nlohmann::json& document, const std::string& source, std::string& error) {
    if (!document.is_object()) {
        error = source + ": expected an object of sections (admob, levelplay, consent)";
        return false;
    }
    // Starts from the current values rather than the defaults, so documents can be layered: keys
    // that a later one leaves out keep what an earlier one set.
    AdSdkSettings next = *this;
    for (auto& [section, values] : document.items()) {
        // SetOne makes the same check, but it runs once per key, so an unknown section with no
        // keys would pass unnoticed without this one.
        if (section != "admob" && section != "levelplay" && section != "consent") {
            error = source + ": unknown section \"" + section + "\" (admob, levelplay or consent)";
            return false;
        }
        if (!values.is_object()) {
            error = source + ": section \"" + section + "\" must be an object";
            return false;
        }
        for (auto& [key, value] : values.items())
            if (!SetOne(next, section, key, value, source, error)) return false;
    }
    *this = next;
    return true;
}

bool AdSdkSettings::Assign(const std::string& assignment, std::string& error) {
    const size_t dot = assignment.find('.');
    const size_t eq = assignment.find('=');
    // Only the first dot and the first equals sign count, and the dot must come first. In
    // "admob.fillRate=0.5" they are at 5 and 14, giving "admob", "fillRate" and "0.5";
    // "fillRate=0.5" is refused because its only dot is in the value. Further equals signs belong
    // to the value.
    if (dot == std::string::npos || eq == std::string::npos || dot > eq) {
        error = "ad setting \"" + assignment + "\": expected section.key=value (e.g. admob.fillRate=0.5)";
        return false;
    }
    const std::string text = assignment.substr(eq + 1);
    nlohmann::json value;
    std::string ignored;
    // Text that is not JSON is taken as a string, so admob.currency=EUR needs no quotes. A string
    // that looks like a number does: admob.noFillText=404 arrives as a number and is refused,
    // while "404" in quotes is accepted.
    if (!ParseJson(text, "value", value, ignored)) value = text;
    AdSdkSettings next = *this;
    if (!SetOne(next, assignment.substr(0, dot), assignment.substr(dot + 1, eq - dot - 1), value,
                "ad setting \"" + assignment + "\"", error))
        return false;
    *this = next;
    return true;
}

// The file is applied over whatever out already holds, so pass fresh settings to get the defaults
// underneath. A missing file succeeds and leaves out alone; one that exists but cannot be read or
// parsed is an error.
bool AdSdkSettings::FromFile(const std::string& file, AdSdkSettings& out, std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw; if the check itself fails it returns false, and the
    // file counts as missing.
    if (!std::filesystem::exists(file, ec)) return true;
    nlohmann::json document;
    if (!ReadJsonFile(file, document, error)) return false;
    return out.Read(document, file, error);
}

}  // namespace korveld

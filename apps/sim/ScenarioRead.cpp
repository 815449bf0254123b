// Reading a scenario file: the start and each step, checked whole before anything runs.
#include "ScenarioSteps.h"

#include <cmath>
#include <cstdint>

namespace korveld {

using nlohmann::json;

// Values are shown as JSON writes them, so a text keeps its quotes and escapes. Lists and objects
// are only named by kind, which keeps a message short however large they are.
std::string Described(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case json::value_t::string: return "the text " + j.dump();
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return j.dump();
    }
}

// Returns false so that a caller can record the problem and leave in one statement. A later call
// overwrites the message, so reading has to stop at the first failure. File "a.json" and place
// "level" give "a.json: level: ..."; an empty place drops the middle part.
bool ScenarioReader::Fail(const std::string& where, const std::string& problem) {
    error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + problem;
    return false;
}

// Refuses keys outside the list, so a misspelt optional key is reported instead of ignored. It
// does not ask whether a key is present; Needs does that.
bool ScenarioReader::OnlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> keys,
                              const std::string& what) {
    for (auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (known) continue;
        std::string list;
        for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        return Fail(where, "unknown key \"" + key + "\" in " + what + " (its keys: " + list + ")");
    }
    return true;
}

// `out` is overwritten before the empty check, so use it only when this returns true.
bool ScenarioReader::String(const json& j, const std::string& where, std::string& out, bool mayBeEmpty) {
    if (!j.is_string()) return Fail(where, "must be a text, got " + Described(j));
    out = j.get<std::string>();
    if (!mayBeEmpty && out.empty()) return Fail(where, "must not be empty");
    return true;
}

bool ScenarioReader::Index(const json& j, const std::string& where, std::optional<int>& out) {
    if (!j.is_number_integer()) return Fail(where, "must be a whole number from 0 up, got " + Described(j));
    // Each number kind is compared in its own type, so a large unsigned value is not turned
    // negative first. What passes lies in 0 to 2147483647, and the cast to int loses nothing.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{INT32_MAX}
                               : (j.get<int64_t>() < 0 || j.get<int64_t>() > INT32_MAX)) {
        return Fail(where, "must be a whole number from 0 up, got " + j.dump());
    }
    out = static_cast<int>(j.get<int64_t>());
    return true;
}

bool ScenarioReader::Seconds(const json& j, const std::string& where, double& out) {
    if (!j.is_number()) return Fail(where, "must be a number of seconds, got " + Described(j));
    out = j.get<double>();
    if (!std::isfinite(out) || out < 0) return Fail(where, "must be 0 seconds or more, got " + j.dump());
    return true;
}

// Fail runs only when the key is missing. Call this before reading object[key], since looking up a
// missing key in a const json object is undefined behaviour.
bool ScenarioReader::Needs(const json& object, const std::string& where, const char* key, const std::string& what) {
    return object.contains(key) || Fail(where, "needs \"" + std::string(key) + "\", " + what);
}

namespace {

std::string StepNames() {
    std::string names;
    for (const StepKind& k : StepKinds()) names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

bool ReadStep(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& step) {
    if (!j.is_object()) return r.Fail(where, "must be an object with one of " + StepNames() + "; got " + Described(j));
    const StepKind* kind = nullptr;
    for (const StepKind& k : StepKinds()) {
        if (!j.contains(k.name)) continue;
        // The loop goes on after the first hit so that an object naming two steps is refused,
        // whatever the order of the table.
        if (kind) return r.Fail(where, "names two steps, \"" + std::string(kind->name) + "\" and \"" + k.name + "\"");
        kind = &k;
    }
    if (!kind) return r.Fail(where, "names no step (one of " + StepNames() + ")");
    // This points into the step table, so its rows must stay in place as long as a scenario that
    // was read is in use.
    step.kind = kind;
    step.written = j;
    return kind->read(r, j, where, step);
}

// Initial stored keys: a whole number is an int, another number a float, a text a string.
bool ReadStore(ScenarioReader& r, const json& j, std::vector<StoredValue>& out) {
    if (!j.is_object()) return r.Fail("store", "must be an object of keys and values, got " + Described(j));
    for (auto& [key, value] : j.items()) {
        const std::string where = "store." + key;
        if (key.empty()) return r.Fail("store", "a key must not be empty");
        if (value.is_number_integer()) {
            // Pins unsigned values above INT64_MAX instead of letting them wrap:
            // 18446744073709551615 would otherwise read as -1 and pass the 32-bit test below,
            // while the pinned value fails it.
            const int64_t v = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX}
                                  ? INT64_MAX
                                  : value.get<int64_t>();
            if (v < INT32_MIN || v > INT32_MAX)
                return r.Fail(where, "a whole number must fit 32 bits, got " + value.dump());
            out.push_back({key, ValueKind::Int, std::to_string(v)});
        } else if (value.is_number_float()) {
            const double v = value.get<double>();
            // The bound lies just under the largest 32-bit float, about 3.4028e38.
            if (!std::isfinite(v) || std::fabs(v) > 3.4e38)
                return r.Fail(where, "a number must fit a 32-bit float, got " + value.dump());
            // Stored as JSON writes it: 5.0 is a float here and is kept as "5.0", while 5 became
            // an int above.
            out.push_back({key, ValueKind::Float, value.dump()});
        } else if (value.is_string()) {
            out.push_back({key, ValueKind::String, value.get<std::string>()});
        } else {
            return r.Fail(where, "must be a number or a text, got " + Described(value));
        }
    }
    return true;
}

}  // namespace

// A step without a kind matches no name. The string_view makes this compare the characters and not
// the pointers.
bool ScenarioStep::Is(const char* kindName) const { return kind && std::string_view(kind->name) == kindName; }

bool ReadScenario(const json& document, const std::string& file, Scenario& out, std::string& error) {
    ScenarioReader r(file);
    Scenario scenario;
    // Every return goes through here. The document is read into a local scenario that is moved to
    // `out` only when all of it passed, so a failure leaves the caller's scenario as it was and
    // sets only `error`.
    auto done = [&](bool ok) {
        if (ok)
            out = std::move(scenario);
        else
            error = r.error();
        return ok;
    };
    if (!document.is_object())
        return done(r.Fail("", "must be an object with \"steps\", a list of steps; got " + Described(document)));
    if (!r.OnlyKeys(document, "", {"scene", "mode", "level", "vehicle", "store", "randomStart", "frameStep", "clock", "steps"},
                    "a scenario"))
        return done(false);
    if (document.contains("scene") && !r.String(document["scene"], "scene", scenario.scene, false)) return done(false);
    if (document.contains("mode") && !r.Index(document["mode"], "mode", scenario.mode)) return done(false);
    if (document.contains("level") && !r.Index(document["level"], "level", scenario.level)) return done(false);
    if (document.contains("vehicle") && !r.Index(document["vehicle"], "vehicle", scenario.vehicle)) return done(false);
    if (document.contains("store") && !ReadStore(r, document["store"], scenario.store)) return done(false);
    if (document.contains("randomStart")) {
        const json& s = document["randomStart"];
        // The JSON parser gives integers without a minus sign the unsigned type, so this test
        // turns away negative numbers and fractions before the range is compared.
        if (!s.is_number_unsigned() || s.get<uint64_t>() > UINT32_MAX)
            return done(r.Fail("randomStart", "must be a whole number from 0 to 4294967295, got " + Described(s)));
        scenario.randomState = static_cast<uint32_t>(s.get<uint64_t>());
    }
    if (document.contains("frameStep")) {
        const json& f = document["frameStep"];
        // Written as a negated range so that a NaN, which fails both comparisons, is refused as
        // well.
        if (!f.is_number() || !(f.get<double>() >= 0.001 && f.get<double>() <= 0.1))
            return done(r.Fail("frameStep", "must be a frame length from 0.001 to 0.1 seconds, got " + Described(f)));
        scenario.frameStep = f.get<double>();
    }
    if (document.contains("clock")) {
        const json& c = document["clock"];
        if (!c.is_number_integer())
            return done(r.Fail("clock", "must be the device clock in whole Unix seconds, got " + Described(c)));
        scenario.deviceClock = c.get<int64_t>();
    }
    // The only required key; an empty list is accepted.
    if (!document.contains("steps")) return done(r.Fail("", "needs \"steps\", a list of steps"));
    const json& steps = document["steps"];
    if (!steps.is_array()) return done(r.Fail("steps", "must be a list of steps, got " + Described(steps)));
    for (size_t i = 0; i < steps.size(); ++i) {
        ScenarioStep step;
        // The same number goes into the place name below, so messages from reading and from
        // running both point to steps[i].
        step.index = static_cast<int>(i);
        if (!ReadStep(r, steps[i], "steps[" + std::to_string(i) + "]", step)) return done(false);
        scenario.steps.push_back(std::move(step));
    }
    return done(true);
}

}  // namespace korveld

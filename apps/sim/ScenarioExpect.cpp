// Expect steps: what the player sees (texts, panels, objects, fill amounts,
// coins), what is stored, the clock's time scale, the log, the ad decisions
// and the analytics events. A failure names what was expected and what was found.
#include "ScenarioSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/telemetry/EventStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdDecisionLog.h"
#include "game/data/Data_Container.h"
#include "game/menus/CoinsUpdater.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace korveld {
namespace {

using nlohmann::json;
using What = Expectation::What;

// One form of expectation. ReadExpect picks the row by its naming key, then refuses any key that
// the row does not list.
struct ExpectForm {
    const char* key;  // the key that names it
    What what;
    // Must include the naming key itself, or OnlyKeys would refuse the very key that selected the
    // row.
    std::initializer_list<const char*> keys;  // every key it takes
};

// Row order decides when an object has several naming keys: the first row found wins and the other
// name is then an unknown key. With both "text" and "log" present, the text row is chosen and
// "log" is refused.
const ExpectForm kForms[] = {
    {"text", What::Text, {"text", "equals"}},
    {"shown", What::Shown, {"shown"}},
    {"hidden", What::Hidden, {"hidden"}},
    {"active", What::Active, {"active", "equals"}},
    {"key", What::Key, {"key", "equals", "absent"}},
    {"coins", What::Coins, {"coins"}},
    {"fill", What::Fill, {"fill", "equals", "within"}},
    {"timeScale", What::TimeScale, {"timeScale", "within"}},
    {"log", What::Log, {"log", "count"}},
    {"ad", What::Ad, {"ad", "decision", "count"}},
    {"event", What::Event, {"event", "service", "count"}},
};

std::string FormNames() {
    std::string names;
    for (const ExpectForm& f : kForms) names += (names.empty() ? "" : ", ") + std::string(f.key);
    return names;
}

// Without "count" the field stays empty, which CountHolds takes as at least one match. A count of
// 0 is kept as an exact number, so it asserts that nothing matches.
bool ReadCount(ScenarioReader& r, const json& v, const std::string& where, Expectation& e) {
    if (!v.contains("count")) return true;
    std::optional<int> count;
    if (!r.Index(v["count"], where + ".count", count)) return false;
    e.count = count;
    return true;
}

// Takes negative numbers, unlike ScenarioReader::Seconds, and writes `out` only on success.
bool ReadNumber(ScenarioReader& r, const json& v, const std::string& where, double& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        return r.Fail(where, "must be a number, got " + Described(v));
    out = v.get<double>();
    return true;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Uses the stream's default six significant digits, so 0.3333333 prints as 0.333333. This is for
// messages only; the checks compare the full doubles.
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Matches that hold, judged against an exact count or "at least one".
bool CountHolds(const Expectation& e, int found) { return e.count ? found == *e.count : found > 0; }
std::string CountWanted(const Expectation& e) { return e.count ? std::to_string(*e.count) : std::string("at least 1"); }

}  // namespace

// Fills s.expect and stops at the first problem, which r keeps. The Text and Key forms also pass
// the expected value through s.name, so after reading, that field holds this value and not a
// control or a path. ReadUntil calls this too, so s.seconds has to stay untouched here.
bool ReadExpect(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {"expect"}, "an expect step")) return false;
    const std::string field = where + ".expect";
    const json& v = j["expect"];
    if (!v.is_object()) return r.Fail(field, "must be an object with one of " + FormNames() + ", got " + Described(v));
    const ExpectForm* form = nullptr;
    for (const ExpectForm& f : kForms)
        if (v.contains(f.key)) {
            form = &f;
            break;
        }
    if (!form) return r.Fail(field, "names nothing to check (one of " + FormNames() + ")");
    if (!r.OnlyKeys(v, field, form->keys, "an expectation of " + std::string(form->key))) return false;
    Expectation& e = s.expect;
    e.what = form->what;
    const std::string at = field + "." + form->key;
    const json& subject = v[form->key];
    switch (form->what) {
        case What::Text:
            // The checks are chained so that "equals" is read only after Needs has found it. The
            // comma expression at the end stores the value and yields true, and is reached only
            // when everything before it passed.
            return r.String(subject, at, e.subject, false) && r.Needs(v, field, "equals", "the text it must show") &&
                   r.String(v["equals"], field + ".equals", s.name) && (e.expected = s.name, true);
        case What::Shown:
        case What::Hidden: return r.String(subject, at, e.subject, false);
        case What::Active:
            if (!r.String(subject, at, e.subject, false) ||
                !r.Needs(v, field, "equals", "true when the object is switched on, false when off"))
                return false;
            if (!v["equals"].is_boolean())
                return r.Fail(field + ".equals", "must be true or false, got " + Described(v["equals"]));
            e.expected = v["equals"];
            return true;
        case What::Key:
            if (!r.String(subject, at, e.subject, false)) return false;
            // An absent key is recorded as a null expected value, which CheckExpectation looks
            // for. "absent": false is refused, so a key that must exist has to state its value
            // with "equals".
            if (v.contains("absent")) {
                if (v.contains("equals")) return r.Fail(field, "takes \"equals\" or \"absent\", not both");
                if (v["absent"] != true)
                    return r.Fail(field + ".absent", "must be true, got " + Described(v["absent"]));
                e.expected = nullptr;
                return true;
            }
            if (!r.Needs(v, field, "equals", "the stored value as text (or \"absent\": true)")) return false;
            if (!r.String(v["equals"], field + ".equals", s.name)) return false;
            e.expected = s.name;
            return true;
        case What::Coins:
            if (!subject.is_number_integer() || subject.get<int64_t>() < INT32_MIN ||
                subject.get<int64_t>() > INT32_MAX)
                return r.Fail(at, "must be a whole number of coins, got " + Described(subject));
            e.expected = subject;
            return true;
        case What::Fill: {
            double value = 0;
            // The default tolerance, set first so that an optional "within" can replace it.
            // Seconds does that reading, so a negative tolerance is refused.
            e.within = 0.001;
            if (!r.String(subject, at, e.subject, false) || !r.Needs(v, field, "equals", "the fill amount, 0 to 1") ||
                !ReadNumber(r, v["equals"], field + ".equals", value))
                return false;
            e.expected = value;
            return !v.contains("within") || r.Seconds(v["within"], field + ".within", e.within);
        }
        case What::TimeScale: {
            double value = 0;
            e.within = 1e-6;
            // The naming key carries the expected number itself, so this form has no subject and
            // no "equals".
            if (!ReadNumber(r, subject, at, value)) return false;
            e.expected = value;
            return !v.contains("within") || r.Seconds(v["within"], field + ".within", e.within);
        }
        case What::Log: return r.String(subject, at, e.subject, false) && ReadCount(r, v, field, e);
        case What::Ad:
            return r.String(subject, at, e.subject, false) &&
                   (!v.contains("decision") || r.String(v["decision"], field + ".decision", e.decision, false)) &&
                   ReadCount(r, v, field, e);
        case What::Event:
            return r.String(subject, at, e.subject, false) &&
                   (!v.contains("service") || r.String(v["service"], field + ".service", e.service, false)) &&
                   ReadCount(r, v, field, e);
    }
    // Not reached for the forms in the table, as each case above returns.
    return false;
}

// An empty `expected` is the sign that the condition holds, so each failing branch has to put text
// in it; filling `found` alone would count as success. `ok` is set either way and is used only
// when the check passes. RunUntil calls this again after each frame with the same strings, which
// is why both messages are cleared at the start.
bool CheckExpectation(ScenarioRun& run, const Expectation& e, std::string& expected, std::string& found,
                      std::string& ok) {
    expected.clear();
    found.clear();
    switch (e.what) {
        case What::Text: {
            // Looks the object up whatever its state, so the message can tell a hidden text from a
            // missing object. The right words on a hidden object still fail, with " (hidden)"
            // added to what was found.
            GameObject* object = FindObjectAnyState(e.subject);
            Text* text = object ? object->GetComponent<Text>() : nullptr;
            const std::string want = e.expected.get<std::string>();
            if (!object || !text) {
                expected = Quoted(want) + " shown at " + e.subject;
                found = object ? "no text on that object" : "no object there";
            } else if (!object->activeInHierarchy() || text->text != want) {
                expected = Quoted(want) + " shown at " + e.subject;
                found = Quoted(text->text) + (object->activeInHierarchy() ? "" : " (hidden)");
            }
            ok = e.subject + " = " + Quoted(want);
            break;
        }
        case What::Shown:
        case What::Hidden: {
            const bool want = e.what == What::Shown;
            // Only a null result from Find matters here, so a "hidden" expectation also holds when
            // no such object exists. A failing "shown" makes the second lookup to say which of the
            // two it was.
            const bool shown = GameObject::Find(e.subject) != nullptr;
            if (shown != want) {
                expected = e.subject + (want ? " shown" : " hidden");
                found = shown ? "shown" : (FindObjectAnyState(e.subject) ? "hidden" : "no object there");
            }
            ok = e.subject;
            break;
        }
        case What::Active: {
            const bool want = e.expected.get<bool>();
            GameObject* object = FindObjectAnyState(e.subject);
            // Judges the object's own switch through activeSelf(), where the text check uses
            // activeInHierarchy(): an object that is on beneath a parent that is off counts as on.
            // A missing object fails for true and for false alike.
            if (!object || object->activeSelf() != want) {
                expected = e.subject + (want ? " switched on" : " switched off");
                found = !object ? "no object there" : (object->activeSelf() ? "switched on" : "switched off");
            }
            ok = e.subject + (want ? " on" : " off");
            break;
        }
        case What::Key: {
            const std::optional<StoredValue> stored = run.world().store().Find(e.subject);
            const bool absent = e.expected.is_null();
            // Compares the stored text whatever the kind, so "equals": "5" accepts both an int 5
            // and the string 5. The kind appears only in the failure message.
            if (absent ? stored.has_value() : (!stored || stored->text != e.expected.get<std::string>())) {
                expected = e.subject + (absent ? " absent" : " = " + e.expected.get<std::string>());
                found = stored ? e.subject + " = " + stored->text + " (" + KindName(stored->kind) + ")" : "no such key";
            }
            ok = e.subject + (absent ? " absent" : " = " + e.expected.get<std::string>());
            break;
        }
        case What::Coins: {
            const int want = e.expected.get<int>();
            Data_Container* wallet = Data_Container::Instance();
            // Filled in ahead, unlike in the other cases, and cleared at the end if `found` is
            // still empty. Later checks write `found` only while it is empty, so the first
            // mismatch is the one reported, the wallet before the labels.
            expected = "the wallet and every balance label at " + std::to_string(want);
            if (!wallet || wallet->Coins() != want)
                found = "the wallet holds " + (wallet ? std::to_string(wallet->Coins()) : "nothing");
            int labels = 0;
            for (CoinsUpdater* label : FindObjectsOfType<CoinsUpdater>()) {
                // Disabled labels and labels without a text are passed over. At least one must be
                // left to count, so a right wallet with no balance label on show still fails.
                if (!label->isActiveAndEnabled() || !label->coinsText) continue;
                ++labels;
                // The amount is plain digits between the label's own extension texts: 1200 must
                // read 1200, without digit grouping.
                const std::string text = label->leftExtensionText + std::to_string(want) + label->rightExtensionText;
                if (found.empty() && label->coinsText->text != text)
                    found = label->gameObject().name + " shows " + Quoted(label->coinsText->text);
            }
            if (found.empty() && labels == 0) found = "no balance label is shown";
            if (found.empty()) expected.clear();
            ok = "coins " + std::to_string(want);
            break;
        }
        case What::Fill: {
            const double want = e.expected.get<double>();
            GameObject* object = FindObjectAnyState(e.subject);
            Image* image = object ? object->GetComponent<Image>() : nullptr;
            // A difference inside the tolerance passes: wanting 0.5 within 0.001 accepts 0.4995
            // and refuses 0.498. The missing image is tested first because the second half
            // dereferences it.
            if (!image || std::fabs(image->fillAmount() - want) > e.within) {
                expected = e.subject + " filled " + Number(want) + " (within " + Number(e.within) + ")";
                found = !object  ? "no object there"
                        : !image ? "no image on that object"
                                 : "filled " + Number(image->fillAmount());
            }
            ok = e.subject + " filled " + Number(want);
            break;
        }
        case What::TimeScale: {
            const double want = e.expected.get<double>();
            if (std::fabs(Time::timeScale() - want) > e.within) {
                expected = "time scale " + Number(want);
                found = "time scale " + Number(Time::timeScale());
            }
            ok = "time scale " + Number(want);
            break;
        }
        case What::Log: {
            int matches = 0;
            // Adds 0 or 1 for each line, so a line that holds the fragment twice still counts
            // once.
            for (const LogLine& line : run.log.Lines()) matches += line.text.find(e.subject) != std::string::npos;
            if (!CountHolds(e, matches)) {
                expected = CountWanted(e) + " log line(s) with " + Quoted(e.subject);
                found = std::to_string(matches);
            }
            ok = "log " + Quoted(e.subject);
            break;
        }
        case What::Ad: {
            int matches = 0;
            std::string last;
            // Without the service the loop is skipped and the count stays 0, which fails "at least
            // one" but satisfies "count": 0.
            if (AdDecisionLog* log = run.world().FindService<AdDecisionLog>())
                for (const AdDecisionLogEntry& entry : log->entries()) {
                    if (!entry.request || entry.what.find(e.subject) == std::string::npos) continue;
                    // Kept before the decision is compared, so when the decision is not the wanted
                    // one the message can show what was decided for the last matching request.
                    last = entry.what + ": " + entry.decision;
                    // An empty fragment is found in every string, so leaving "decision" out counts
                    // each matching request.
                    matches += entry.decision.find(e.decision) != std::string::npos;
                }
            if (!CountHolds(e, matches)) {
                expected = CountWanted(e) + " ad request(s) " + Quoted(e.subject) +
                           (e.decision.empty() ? "" : " decided " + Quoted(e.decision));
                found = std::to_string(matches) + (last.empty() ? " (no such request)" : " (the last: " + last + ")");
            }
            ok = "ad " + Quoted(e.subject) + (e.decision.empty() ? "" : " " + Quoted(e.decision));
            break;
        }
        case What::Event: {
            EventStore* store = run.world().FindService<EventStore>();
            int matches = 0;
            std::string error;
            // The events are read back from the store's file, so they have to be flushed to it
            // first. If the flush fails, nothing is read and the count stays 0.
            if (store && store->Flush()) {
                EventFilter filter;
                filter.service = e.service;
                // The session test keeps out events that another launch left in the same file. The
                // name must match whole, while log and ad subjects are fragments.
                for (const StoredEvent& ev : EventStore::ReadFile(store->path(), filter, error))
                    matches += ev.name == e.subject && ev.session == store->session();
            }
            const std::string what = (e.service.empty() ? "" : e.service + " ") + "event " + Quoted(e.subject);
            if (!CountHolds(e, matches)) {
                expected = CountWanted(e) + " " + what + " in this launch's event store";
                found = std::to_string(matches) + (store ? "" : " (the run has no event store)") +
                        (error.empty() ? "" : ": " + error);
            }
            ok = what;
            break;
        }
    }
    return expected.empty();
}

void RunExpect(ScenarioRun& run, const ScenarioStep& s) {
    std::string expected, found, ok;
    if (!CheckExpectation(run, s.expect, expected, found, ok)) return run.Fail(s, expected, found);
    std::cout << "ok " << ok << "\n";
}

bool ReadUntil(ScenarioReader& r, const json& j, const std::string& where, ScenarioStep& s) {
    if (!r.OnlyKeys(j, where, {"until", "within"}, "an until step") ||
        !r.Needs(j, where, "within", "the most seconds to wait") ||
        !r.Seconds(j["within"], where + ".within", s.seconds))
        return false;
    // The condition reads as an expect step's, and its messages name "until".
    ScenarioReader inner(r.file());
    // Wraps the condition as {"expect": ...} so that ReadExpect takes it unchanged.
    if (ReadExpect(inner, json{{"expect", j["until"]}}, where, s)) return true;
    std::string message = inner.error();
    const std::string from = where + ".expect";
    if (const size_t at = message.find(from); at != std::string::npos)
        message.replace(at, from.size(), where + ".until");
    // inner has already put the file name in front and r.Fail adds it again, so the name and the
    // ": " after it are cut off. For "a.json" that is 8 characters: "a.json: steps[2].until.text:
    // must not be empty" goes on as "steps[2].until.text: must not be empty". The empty first
    // argument is there because the message already carries its place.
    return r.Fail("", message.substr(r.file().size() + 2));
}

// Frames until the condition holds, at most `within` seconds: timings that
// hang on the game's own pace (an advert shown first, a slow intro) wait for
// what the player waits for.
void RunUntil(ScenarioRun& run, const ScenarioStep& s) {
    std::string expected, found, ok;
    double waited = 0;
    // The condition is tested before the time limit, so one that already holds costs no frame, a
    // limit of 0 still gets one test, and the last frame played is still judged.
    while (!CheckExpectation(run, s.expect, expected, found, ok)) {
        if (waited + 1e-9 >= s.seconds) return run.Fail(s, expected + " within " + Number(s.seconds) + " s", found);
        // A wait of one frame step makes RunFor play exactly one frame, so the condition is tested
        // after every frame.
        run.RunFor(run.world().frameStep());
        waited += run.world().frameStep();
    }
    std::cout << "until " << ok << "\n";
}

}  // namespace korveld

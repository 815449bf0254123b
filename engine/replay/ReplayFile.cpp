/*
 * Writes a Replay to a JSON file, reads it back with checks, and compares a recording with the
 * present build, content and store. Reading is strict: each part is checked for its type, and some
 * for range or order as well, and the first fault ends it with a message that names the field. The
 * replaying code relies on these checks, above all on input frames that do not go back and on
 * stored texts that fit their kind. Stored values stay text from the file to the store, and are
 * parsed when WriteStoredValue puts them in.
 */
#include "engine/replay/ReplayFile.h"

#include "engine/base/JsonFile.h"
#include "engine/replay/BuildId.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korveld {
namespace {

using nlohmann::json;

// FNV-1a, 64 bits: the fingerprint tells contents apart, it resists no one.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(const char* data, size_t n) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper bits of the hash and make the result depend on whether char is signed.
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    }
};

// A value's text as the store writes it: a 32-bit whole number, a float, any text.
bool ValueTextFits(ValueKind kind, const std::string& text) {
    if (kind == ValueKind::String) return true;
    const char* end = text.data() + text.size();
    if (kind == ValueKind::Int) {
        // from_chars reports a number out of range and stops at the first character that does not
        // belong, so both tests are needed: "2147483648" fails by its error code, and "12a" by
        // where the reading stopped.
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        return ec == std::errc() && ptr == end;
    }
    char* stop = nullptr;
    std::strtof(text.c_str(), &stop);
    // strtof reads as far as it can, so the whole text must have been used up. Empty text needs
    // its own test, since there the stop and the end are the same place.
    return !text.empty() && stop == text.c_str() + text.size();
}

json StoreJson(const std::vector<StoredValue>& values) {
    json out = json::array();
    for (const StoredValue& v : values) out.push_back({v.key, KindName(v.kind), v.text});
    return out;
}

// Adds the rows to out one by one, so a failure leaves the earlier rows in it. ReadReplay passes
// lists of a local Replay, which it drops on failure.
bool ReadStore(const json& j, const std::string& where, std::vector<StoredValue>& out, std::string& problem) {
    if (!j.is_array()) {
        problem = where + ": must be a list of [key, kind, value]";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const json& row = j[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_string() || !row[2].is_string()) {
            problem = at + ": must be [key, kind, value], three texts";
            return false;
        }
        const std::optional<ValueKind> kind = KindFromName(row[1].get<std::string>());
        if (!kind) {
            problem = at + ": the kind must be int, float or string, got " + row[1].dump();
            return false;
        }
        const std::string text = row[2].get<std::string>();
        // Checking the text here lets WriteStoredValue parse it later without an error path of its
        // own.
        if (!ValueTextFits(*kind, text)) {
            problem = at + ": " + text + " is no " + KindName(*kind) + " value";
            return false;
        }
        out.push_back({row[0].get<std::string>(), *kind, text});
    }
    return true;
}

std::string Describe(const StoredValue& v) { return v.key + " = " + v.text + " (" + KindName(v.kind) + ")"; }

}  // namespace

// Hashes each file's relative path and then its bytes, and puts the number of files in front. A
// folder that cannot be opened gives a fingerprint with "0 files" instead of an error.
std::string ContentFingerprint(const std::string& assetsRoot) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assetsRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no fixed order, and the hash depends on order, so the paths are
    // sorted first.
    std::sort(files.begin(), files.end());
    Fnv fnv;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, assetsRoot, ec).generic_string();
        // The extra byte is the string's terminating zero. It separates the name from the bytes,
        // so a file "ab" holding "c" does not hash like a file "a" holding "bc".
        fnv.Add(name.data(), name.size() + 1);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fnv.Add(bytes.data(), bytes.size());
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv.h));
    return std::to_string(files.size()) + " files " + text;
}

// Writes to a neighbouring ".part" file and renames it over the target at the end, so a failed
// write leaves an earlier recording at that path as it was.
bool WriteReplay(const std::string& path, const Replay& r, std::string& problem) {
    json input = json::array();
    for (const auto& [frame, event] : r.input) input.push_back({frame, ToJson(event)});
    const json doc = {
        {"format", Replay::kFormat},
        {"build", r.build},
        {"content", r.content},
        {"randomState", r.randomState},
        {"frameStep", r.frameStep},
        {"screen", {r.screenWidth, r.screenHeight, r.dpi}},
        {"deviceClock", r.deviceClock},
        {"network", r.network},
        {"publisher", r.publisher},
        {"scene", r.scene},
        {"startStore", StoreJson(r.startStore)},
        {"input", input},
        {"end", {{"frames", r.frames}, {"summary", r.summary}, {"store", StoreJson(r.endStore)}}},
    };
    const std::string temporary = path + ".part";
    {
        // The inner block closes the stream before the rename, since some systems do not rename a
        // file that is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << doc.dump(1) << "\n";
        // One test covers opening, writing and flushing, because a stream that has failed once
        // stays failed.
        if (!out.flush()) {
            problem = path + ": cannot write the recording";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        problem = path + ": cannot write the recording: " + ec.message();
        return false;
    }
    return true;
}

// Builds the result in a local Replay and moves it to out as the last step, so the caller's object
// is unchanged on failure.
bool ReadReplay(const std::string& path, Replay& out, std::string& problem) {
    json doc;
    if (!ReadJsonFile(path, doc, problem)) return false;
    Replay r;
    auto fail = [&](const std::string& field, const std::string& what) {
        problem = path + ": " + field + ": " + what;
        return false;
    };
    if (!doc.is_object()) return fail("the file", "must be an object (a recording made by korveld --record)");
    // The format is judged before any other field, so a file with another layout is reported as
    // such and not as a missing field. A missing format reads as null and is refused too.
    if (doc.value("format", json()) != Replay::kFormat)
        return fail("format",
                    "must be " + std::to_string(Replay::kFormat) + ", got " + doc.value("format", json()).dump());
    // at() throws on a missing field and get() on a wrong type, and both end in the one header
    // message. The publisher alone may be missing, and is then empty.
    try {
        r.build = doc.at("build").get<std::string>();
        r.content = doc.at("content").get<std::string>();
        r.randomState = doc.at("randomState").get<uint32_t>();
        r.frameStep = doc.at("frameStep").get<double>();
        const json& screen = doc.at("screen");
        r.screenWidth = screen.at(0).get<int>();
        r.screenHeight = screen.at(1).get<int>();
        r.dpi = screen.at(2).get<float>();
        r.deviceClock = doc.at("deviceClock").get<int64_t>();
        r.network = doc.at("network").get<std::string>();
        r.scene = doc.at("scene").get<std::string>();
        r.publisher = doc.value("publisher", std::string());
    } catch (const json::exception& e) {
        return fail("header", std::string("a field is missing or of the wrong kind (") + e.what() + ")");
    }
    // Written as a negated condition so that a NaN is refused as well.
    if (!(r.frameStep > 0 && r.frameStep <= 1)) return fail("frameStep", "must be above 0 and at most 1 second");
    if (r.network != "on" && r.network != "off") return fail("network", "must be \"on\" or \"off\"");
    // The call hands problem to fail as the reason and fail then overwrites it. This works because
    // the new message is put together in full before it is assigned.
    if (!ReadStore(doc.value("startStore", json()), "startStore", r.startStore, problem))
        return fail("startStore", problem);
    const json& input = doc.value("input", json());
    if (!input.is_array()) return fail("input", "must be a list of [frame, event]");
    // Starting at 0 also refuses negative frames. Frames 3, 3, 5 pass, since one frame may have
    // several events, but 5, 3 is refused: ReplayCursor walks the list once, forwards, and would
    // apply the second event late.
    int64_t last = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const std::string at = "input[" + std::to_string(i) + "]";
        const json& row = input[i];
        if (!row.is_array() || row.size() != 2 || !row[0].is_number_integer())
            return fail(at, "must be [frame, event]");
        const int64_t frame = row[0].get<int64_t>();
        if (frame < last)
            return fail(at,
                        "frames must not go back (" + std::to_string(frame) + " after " + std::to_string(last) + ")");
        last = frame;
        InputEvent event;
        std::string why;
        if (!FromJson(row[1], event, why)) return fail(at, why);
        r.input.emplace_back(frame, event);
    }
    const json& end = doc.value("end", json());
    // The order of the tests matters, as each type is known before the value is read. With the
    // last input at frame 7, a count of 7 is accepted and 6 is refused.
    if (!end.is_object() || !end.contains("frames") || !end["frames"].is_number_integer() ||
        end["frames"].get<int64_t>() < last || !end.contains("summary") || !end["summary"].is_string())
        return fail("end", "must hold frames (no fewer than the last input's), summary and store");
    r.frames = end["frames"].get<int64_t>();
    r.summary = end["summary"].get<std::string>();
    if (!ReadStore(end.value("store", json()), "end.store", r.endStore, problem)) return fail("end.store", problem);
    out = std::move(r);
    return true;
}

// The build is compared first because it is cheap, while the content check reads every file it
// finds under the assets folder.
std::string CheckReplayOrigin(const Replay& r, const std::string& assetsRoot) {
    if (r.build != BuildId())
        return "the recording was made by another build (" + r.build + "; this is " + BuildId() +
               "): its input would not lead to the same game";
    const std::string content = ContentFingerprint(assetsRoot);
    if (r.content != content)
        return "the recording was made with other content (" + r.content + "; " + assetsRoot + " has " + content +
               "): its input would not lead to the same game";
    return "";
}

// Expects text that ValueTextFits accepts. Nothing is reported here: an Int text that cannot be
// parsed is stored as 0.
void WriteStoredValue(KeyValueStore& store, const StoredValue& v) {
    switch (v.kind) {
        case ValueKind::Int: {
            int32_t value = 0;
            std::from_chars(v.text.data(), v.text.data() + v.text.size(), value);
            store.SetInt(v.key, value);
            break;
        }
        case ValueKind::Float: store.SetFloat(v.key, std::strtof(v.text.c_str(), nullptr)); break;
        case ValueKind::String: store.SetString(v.key, v.text); break;
    }
}

void FillStore(KeyValueStore& store, const std::vector<StoredValue>& values) {
    // Without this, keys that the recording did not have would survive and change the run.
    store.DeleteAll();
    for (const StoredValue& v : values) WriteStoredValue(store, v);
}

// Walks both lists side by side, so both must be sorted by key in ascending order. With expected
// keys a, c and actual keys a, b, c, the a's match, then b comes before c and is reported as
// extra.
std::string StoreDifference(const std::vector<StoredValue>& expected, const std::vector<StoredValue>& actual) {
    size_t i = 0, j = 0;
    while (i < expected.size() || j < actual.size()) {
        // When actual has run out, the loop condition guarantees that expected still has an entry,
        // so indexing it is valid.
        if (j == actual.size() || (i < expected.size() && expected[i].key < actual[j].key))
            return "missing " + Describe(expected[i]);
        if (i == expected.size() || actual[j].key < expected[i].key) return "extra " + Describe(actual[j]);
        // Values are compared as text, not as numbers, so two spellings of the same float count as
        // a difference.
        if (expected[i].kind != actual[j].kind || expected[i].text != actual[j].text)
            return expected[i].key + " is " + actual[j].text + " (" + KindName(actual[j].kind) + "), recorded " +
                   expected[i].text + " (" + KindName(expected[i].kind) + ")";
        ++i, ++j;
    }
    return "";
}

}  // namespace korveld

#include "engine/base/JsonFile.h"

#include <fstream>
#include <sstream>

namespace korveld {

using nlohmann::json;

namespace {

// Thrown by the parser callback to stop at the first list or object too deep;
// the parser's own state unwinds with it.
struct TooDeep {};

// Levels an excerpt opens before it shows [...] or {...}.
constexpr int kExcerptDepth = 4;

std::string QuotedString(const std::string& text, size_t budget) {
    // The text is cut before it is escaped, so a huge string costs what is shown;
    // a cut inside a UTF-8 sequence is written as U+FFFD by the replace handler.
    const std::string head = text.size() > budget ? text.substr(0, budget) : text;
    return json(head).dump(-1, ' ', false, json::error_handler_t::replace);
}

void WriteExcerpt(const json& value, int depth, size_t limit, std::string& out) {
    if (out.size() > limit) return;
    switch (value.type()) {
        case json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            if (depth >= kExcerptDepth) {
                out += "[...]";
                return;
            }
            out += '[';
            bool first = true;
            for (const json& item : value) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                WriteExcerpt(item, depth + 1, limit, out);
            }
            out += ']';
            return;
        }
        case json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            if (depth >= kExcerptDepth) {
                out += "{...}";
                return;
            }
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                out += QuotedString(it.key(), limit - out.size() + 1);
                out += ':';
                WriteExcerpt(it.value(), depth + 1, limit, out);
            }
            out += '}';
            return;
        }
        case json::value_t::string:
            out += QuotedString(value.get_ref<const std::string&>(), limit - out.size() + 1);
            return;
        default:  // numbers, true, false, null, binary: short by nature
            out += value.dump(-1, ' ', false, json::error_handler_t::replace);
            return;
    }
}

}  // namespace

bool ParseJson(std::string_view text, std::string_view source, json& out, std::string& error, JsonProblem* problem) {
    auto fail = [&](JsonProblem kind, const std::string& what) {
        out = nullptr;
        error = std::string(source) + ": " + what;
        if (problem) *problem = kind;
        return false;
    };
    // depth counts the lists and objects around the one that starts, so the
    // outermost starts at 0.
    const json::parser_callback_t bound = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        out = json::parse(text.begin(), text.end(), bound);
    } catch (const TooDeep&) {
        return fail(JsonProblem::TooDeep,
                    "lists and objects nested more than " + std::to_string(kMaxJsonDepth) + " deep: refused");
    } catch (const json::exception& e) {
        return fail(JsonProblem::Malformed, std::string("malformed JSON: ") + e.what());
    }
    if (problem) *problem = JsonProblem::None;
    return true;
}

bool ReadJsonFile(const std::string& file, json& out, std::string& error, JsonProblem* problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out = nullptr;
        error = file + ": cannot be read (missing or not permitted)";
        if (problem) *problem = JsonProblem::Unreadable;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.view(), file, out, error, problem);
}

std::string JsonExcerpt(const json& value, size_t maxChars) {
    std::string out;
    WriteExcerpt(value, 0, maxChars, out);
    if (out.size() <= maxChars) return out;
    size_t cut = maxChars;
    // Back to the start of a UTF-8 sequence, so the excerpt stays valid text.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return out + "...";
}

}  // namespace korveld

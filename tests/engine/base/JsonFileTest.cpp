// The one parser of outside documents: nesting up to the bound parses, deeper
// is refused by kind and source; excerpts stay short and valid whatever the value.
#include "engine/base/JsonFile.h"

#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::NestedList;
using nlohmann::json;

namespace {

// Depth counts the braces, not the number inside: depth 2 gives {"a":{"a":1}}.
std::string NestedObject(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

}  // namespace

TEST(JsonFile, NestingUpToTheBoundParsesAndDeeperIsRefusedByKind) {
    const struct {
        const char* what;
        std::string text;
        JsonProblem expected;
    } cases[] = {
        {"flat", R"({"a": [1, 2, {"b": null}]})", JsonProblem::None},
        {"lists at the bound", NestedList(kMaxJsonDepth), JsonProblem::None},
        {"objects at the bound", NestedObject(kMaxJsonDepth), JsonProblem::None},
        {"lists one past", NestedList(kMaxJsonDepth + 1), JsonProblem::TooDeep},
        {"objects one past", NestedObject(kMaxJsonDepth + 1), JsonProblem::TooDeep},
        {"mixed one past", "{\"x\":" + NestedList(kMaxJsonDepth) + "}", JsonProblem::TooDeep},
        {"a million deep", NestedList(1'000'000), JsonProblem::TooDeep},
        // Too deep and unterminated: the depth is what is reported, found first.
        {"a million deep, never closed", std::string(1'000'000, '['), JsonProblem::TooDeep},
        {"unterminated", "[[1]", JsonProblem::Malformed},
        {"empty", "", JsonProblem::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as something other than null, so the null check below proves that a failed parse
        // resets the value.
        json value = 7;
        std::string error;
        // No case expects Unreadable, so a call that left the problem unset would fail the
        // comparison.
        JsonProblem problem = JsonProblem::Unreadable;
        const bool ok = ParseJson(c.text, "probe.json", value, error, &problem);
        EXPECT_EQ(problem, c.expected);
        EXPECT_EQ(ok, c.expected == JsonProblem::None);
        if (ok) {
            EXPECT_TRUE(error.empty());
            continue;
        }
        EXPECT_TRUE(value.is_null());
        // Searching backwards from position 0 can match only at the start: the message must begin
        // with the source name.
        EXPECT_EQ(error.rfind("probe.json: ", 0), 0u) << error;
        if (c.expected == JsonProblem::TooDeep) {
            // The bound is spelled out here, so changing kMaxJsonDepth means changing this text
            // too.
            EXPECT_NE(error.find("nested more than 64"), std::string::npos) << error;
        }
    }
}

TEST(JsonFile, AFileThatCannotBeReadIsNamed) {
    json value;
    std::string error;
    // Set to None beforehand, so Unreadable can only come from the call.
    JsonProblem problem = JsonProblem::None;
    EXPECT_FALSE(ReadJsonFile("/nonexistent-korveld/none.json", value, error, &problem));
    EXPECT_EQ(problem, JsonProblem::Unreadable);
    EXPECT_EQ(error, "/nonexistent-korveld/none.json: cannot be read (missing or not permitted)");
}

TEST(JsonFile, AnExcerptIsShortAndValidWhateverTheValue) {
    json deep = 1;
    // Wraps the value in one more list each round, moving it to avoid copying all the levels
    // below. Built in code, it never meets the parser's depth bound, so JsonExcerpt has to limit
    // its own descent.
    for (int i = 0; i < 200'000; ++i) deep = json::array({std::move(deep)});
    json wide = json::array();
    for (int i = 0; i < 100'000; ++i) wide.push_back(i);
    json wideObject = json::object();
    for (int i = 0; i < 10'000; ++i) wideObject["key" + std::to_string(i)] = i;
    // Each of these bytes announces a two-byte character whose second byte never comes.
    const std::string accents(100, '\xC3');  // lead bytes only: invalid UTF-8
    std::string euros;
    // Three bytes per character, 180 in all.
    for (int i = 0; i < 60; ++i) euros += "\xE2\x82\xAC";  // a cut will fall inside one

    const json number = 2.5, shortList = json::array({1, "two", nullptr});
    // Six lists deep, while the excerpt shows five: the sixth is replaced by "...".
    const json nested = json::parse("[[[[[[1]]]]]]"), empties = json::parse(R"({"a":[],"b":{}})");
    const json longString = std::string(1'000'000, 'x'), badBytes = accents, cutCharacter = euros;
    // By address: a copy of the deep value would itself recurse once per level.
    const struct {
        const char* what;
        const json* value;
        std::string expected;  // empty: only the bounds are checked
    } cases[] = {
        {"a number", &number, "2.5"},
        {"a short list", &shortList, R"([1,"two",null])"},
        {"nesting below the shown levels", &nested, "[[[[[...]]]]]"},
        {"empty containers", &empties, R"({"a":[],"b":{}})"},
        {"a deep value built in code", &deep, ""},
        {"a long list", &wide, ""},
        {"a wide object", &wideObject, ""},
        {"a long string", &longString, ""},
        {"a string of bad bytes", &badBytes, ""},
        {"a string cut inside a character", &cutCharacter, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string excerpt = JsonExcerpt(*c.value);
        if (!c.expected.empty()) {
            EXPECT_EQ(excerpt, c.expected);
        }
        // The three extra characters are the "..." that marks a cut.
        EXPECT_LE(excerpt.size(), kJsonExcerptChars + 3);
        // The json library's dump throws on a string that is not valid UTF-8, which makes it the
        // validity check for the bad bytes and the cut character.
        EXPECT_NO_THROW(json(excerpt).dump()) << "not valid UTF-8: " << excerpt;
    }
    EXPECT_EQ(JsonExcerpt(wide).substr(0, 10), "[0,1,2,3,4");
    // For a cut list the limit is used in full: everything after the first kJsonExcerptChars
    // characters is the mark alone.
    EXPECT_EQ(JsonExcerpt(wide).substr(kJsonExcerptChars), "...");
}

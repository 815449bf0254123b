// Every downloaded document is first read by ParseJsonBody: it must never let
// an exception out, must give either a value or an error naming the source,
// and a value it gives must come back the same when written and read again
// (what a parser later caches is what it was sent).
#include "engine/net/JsonBody.h"
#include "fuzz/documents/DocumentFuzz.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSource = "https://korveld.example/config/document.json";
// Writing and comparing values recurse; documents nested deeper than this are
// only parsed (nlohmann's own parsing and freeing do not recurse).
constexpr size_t kMaxCompareDepth = 200;

size_t Depth(const nlohmann::json& root) {
    size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, size_t>> open{{&root, 1}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (depth > deepest) deepest = depth;
        if (depth > kMaxCompareDepth) break;
        if (value->is_structured())
            for (const auto& child : *value) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

void Parse(std::string_view body) {
    korveld::JsonBody parsed = korveld::ParseJsonBody(body, kSource);
    KORVELD_FUZZ_CHECK(parsed.value.has_value() == parsed.error.empty(),
                       "a body gives both or neither of value and error");
    if (!parsed) {
        KORVELD_FUZZ_CHECK(parsed.error.find(kSource) != std::string::npos, "the error does not name the source");
        return;
    }
    const nlohmann::json& value = *parsed.value;
    if (Depth(value) > kMaxCompareDepth) return;
    const std::string text = value.dump();
    korveld::JsonBody again = korveld::ParseJsonBody(text, kSource);
    KORVELD_FUZZ_CHECK(again && *again.value == value, "a parsed body does not read back the same once written");
}

}  // namespace

KORVELD_FUZZ_DOCUMENT(Parse)

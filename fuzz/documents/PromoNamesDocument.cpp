// A cross-promotion document we download (NamesAndDescription): ParseNamesAndDescription must take any body
// without an exception, succeed or give an error naming the address (never
// both), and report every refused key by name in a document that parsed.
#include "fuzz/documents/DocumentFuzz.h"
#include "game/ads/CrossPromotionDocuments.h"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kSource = "http://127.0.0.1:8765/promo/document.json";

void Parse(std::string_view body) {
    auto parsed = korveld::ParseNamesAndDescription(body, kSource);
    KORVELD_FUZZ_CHECK(parsed.ok == parsed.error.empty(), "a body gives both or neither of a document and an error");
    if (!parsed.ok) {
        KORVELD_FUZZ_CHECK(parsed.error.find(kSource) != std::string::npos, "the error does not name the address");
        KORVELD_FUZZ_CHECK(parsed.problems.empty(), "a refused body also lists refused keys");
        return;
    }
    for (const std::string& problem : parsed.problems)
        KORVELD_FUZZ_CHECK(problem.find(kSource) != std::string::npos, "a refused key does not name the address");
}

}  // namespace

KORVELD_FUZZ_DOCUMENT(Parse)

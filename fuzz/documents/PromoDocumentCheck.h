// What every cross-promotion document parser promises, checked once for the
// three of them (CrossPromotionDocuments.h): any body is taken without an
// exception and either succeeds or gives an error naming the address, never
// both; a refused body lists no refused keys; in a document that parsed,
// every refused key names the address.
#pragma once

#include "fuzz/documents/DocumentFuzz.h"
#include "game/ads/CrossPromotionDocuments.h"

#include <string>
#include <string_view>

namespace korveld::fuzz {

inline constexpr std::string_view kPromoSource = "http://127.0.0.1:8765/promo/document.json";

template <class Parsed>
void CheckPromoDocument(const Parsed& parsed) {
    KORVELD_FUZZ_CHECK(parsed.ok == parsed.error.empty(), "a body gives both or neither of a document and an error");
    if (!parsed.ok) {
        KORVELD_FUZZ_CHECK(parsed.error.find(kPromoSource) != std::string::npos, "the error does not name the address");
        KORVELD_FUZZ_CHECK(parsed.problems.empty(), "a refused body also lists refused keys");
        return;
    }
    for (const std::string& problem : parsed.problems)
        KORVELD_FUZZ_CHECK(problem.find(kPromoSource) != std::string::npos, "a refused key does not name the address");
}

}  // namespace korveld::fuzz

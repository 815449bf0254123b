// A cross-promotion document we download (Credentials), read by ParseCredentials;
// PromoDocumentCheck.h says what the check holds it to.
#include "fuzz/documents/PromoDocumentCheck.h"

#include <string_view>

namespace {

void Parse(std::string_view body) {
    korveld::fuzz::CheckPromoDocument(korveld::ParseCredentials(body, korveld::fuzz::kPromoSource));
}

}  // namespace

KORVELD_FUZZ_DOCUMENT(Parse)

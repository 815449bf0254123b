/*
 * Strips tags before counting or cutting, so they use up none of the limit.
 */
#include "engine/ui/TextLabel.h"

#include "engine/ui/RichText.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(TextLabel);

int TextLabel::characterCount() const { return static_cast<int>(Utf8Length(StripRichText(text))); }

std::string TextLabel::shownText() const {
    // Clamped before the cast because a negative int would become a huge size_t.
    return Utf8Prefix(StripRichText(text), static_cast<size_t>(std::max(0, maxVisibleCharacters)));
}

}  // namespace korveld

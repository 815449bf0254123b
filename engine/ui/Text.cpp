/*
 * Measures and cuts label text, stripping tags first when richText is on.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RichText.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(Text);

int Text::characterCount() const { return static_cast<int>(Utf8Length(richText ? StripRichText(text) : text)); }

std::string Text::shownText() const {
    // A negative limit shows nothing; cast without the clamp, it would become huge.
    return Utf8Prefix(richText ? StripRichText(text) : text, static_cast<size_t>(std::max(0, maxVisibleCharacters)));
}

}  // namespace korveld

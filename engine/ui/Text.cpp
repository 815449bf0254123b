#include "engine/ui/Text.h"

#include "engine/ui/RichText.h"

namespace korveld {

KORVELD_COMPONENT(Text);

std::string Text::shownText() const { return richText ? StripRichText(text) : text; }

}  // namespace korveld

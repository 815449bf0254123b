// TextLabel: the rich-text label (always reads its tags) with a limit on the
// characters shown, so text can be typed out one character at a time while
// the whole string is already in place.
#pragma once

#include "engine/ui/Text.h"

#include <string>

namespace korveld {

class TextLabel : public Graphic {
public:
    std::string text;
    float fontSize = 36;  // canvas units
    std::string font = "DejaVuSans";
    TextAnchor alignment = TextAnchor::UpperLeft;
    int maxVisibleCharacters = 99999;  // characters after the tags are removed

    // Characters of the text without its tags.
    int characterCount() const;
    // What the player reads: tags removed, cut at maxVisibleCharacters.
    std::string shownText() const;
    void SetText(const std::string& value) { text = value; }

    static void Describe(ComponentType<TextLabel>& t) {
        t.Field("text", &TextLabel::text)
            .Field("fontSize", &TextLabel::fontSize)
            .Field("font", &TextLabel::font)
            .Field("alignment", &TextLabel::alignment)
            .Field("maxVisibleCharacters", &TextLabel::maxVisibleCharacters)
            .Operation("SetText", &TextLabel::SetText);
    }
};

}  // namespace korveld

// Text: the UI label (timers, coins, messages, typed objectives). Rich-text
// tags are read when richText is on; a limit on the characters shown lets text
// be typed out one character at a time while the whole string is in place.
#pragma once

#include "engine/ui/Image.h"

#include <string>

namespace korveld {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
KORVELD_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                   {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                   {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                   {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                   {TextAnchor::LowerRight, "LowerRight"})

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 14;  // canvas units
    std::string font = "DejaVuSans";
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    int maxVisibleCharacters = 99999;  // characters after the tags are removed

    // Characters of the text as read, tags removed when richText is on.
    int characterCount() const;
    // What the player reads: tags removed when richText is on, cut at maxVisibleCharacters.
    std::string shownText() const;
    void SetText(const std::string& value) { text = value; }

    static void Describe(ComponentType<Text>& t) {
        t.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("font", &Text::font)
            .Field("alignment", &Text::alignment)
            .Field("richText", &Text::richText)
            .Field("maxVisibleCharacters", &Text::maxVisibleCharacters)
            .Operation("SetText", &Text::SetText);
    }
};

}  // namespace korveld

// Text: a plain UI label (timers, coins, messages). Rich-text tags are read
// when richText is on; TextLabel is the richer label with a visible-character
// limit for typing effects.
#pragma once

#include "engine/ui/Image.h"

#include <string>

namespace korveld {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
KORVELD_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                   {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                   {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                   {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                   {TextAnchor::LowerRight, "LowerRight"})

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    std::string font = "DejaVuSans";
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    // What the player reads: the text without the tags it understands.
    std::string shownText() const;
    void SetText(const std::string& value) { text = value; }

    static void Describe(ComponentType<Text>& t) {
        t.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("font", &Text::font)
            .Field("alignment", &Text::alignment)
            .Field("richText", &Text::richText)
            .Operation("SetText", &Text::SetText);
    }
};

}  // namespace korveld

// Labels: what the player reads once tags are removed, and typing effects
// that show the first characters of a text already in place.
#include "tests/support/TestWorld.h"

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

// Runs StripRichText over a table of strings, then checks through Text that counting, cutting
// short and switching tags off agree with it: known tags vanish, while a stray < or an unclosed
// tag stays as typed.
TEST(RichText, KnownTagsAreRemovedAndOthersShownAsWritten) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"<b>50</b> coins", "50 coins"},
        {"<color=#FFD700>Gold</color>", "Gold"},
        {"<size=40>Big</size> <i>it</i>", "Big it"},
        {"a < b and c > d", "a < b and c > d"},
        {"<truck>", "<truck>"},
        {"unclosed <b", "unclosed <b"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripRichText(c.text), c.shown) << c.text;
}

TEST(Text, MaxVisibleCharactersTypesTheTextOutByCharacter) {
    TestWorld world;
    auto* label = GameObject::Create("Objective")->AddComponent<Text>();
    label->text = "<b>Drive</b> to Brno ✓";
    // Counted after the tags are gone, and by character: 5 for Drive, 4 for "to" with its two
    // spaces, 4 for Brno, then a space and the tick.
    EXPECT_EQ(label->characterCount(), 15);
    label->maxVisibleCharacters = 0;
    EXPECT_EQ(label->shownText(), "");
    label->maxVisibleCharacters = 5;
    EXPECT_EQ(label->shownText(), "Drive");
    label->maxVisibleCharacters = 15;
    EXPECT_EQ(label->shownText(), "Drive to Brno ✓");  // the last character is three bytes
    // One short of the full count drops the tick whole and keeps the space before it.
    label->maxVisibleCharacters = 14;
    EXPECT_EQ(label->shownText(), "Drive to Brno ");
}

TEST(Text, RichTextCanBeSwitchedOff) {
    TestWorld world;
    auto* text = GameObject::Create("Coins")->AddComponent<Text>();
    text->text = "<b>120</b>";
    EXPECT_EQ(text->shownText(), "120");
    // No frame runs before the next read, so shownText must follow the flag at once.
    text->richText = false;
    EXPECT_EQ(text->shownText(), "<b>120</b>");
}

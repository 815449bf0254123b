// Upper-casing of UTF-8 names without a locale.
#include "game/util/TextCase.h"

#include <gtest/gtest.h>

using namespace korveld;

TEST(TextCase, EveryLetterOfTheCoveredScriptsIsUpperCased) {
    struct Case {
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        {"ann", "ANN"},
        {"zoë", "ZOË"},
        {"Road Kings ltd", "ROAD KINGS LTD"},
        {"àéîõüçñ øþ", "ÀÉÎÕÜÇÑ ØÞ"},
        {"ÿ", "Ÿ"},            // Latin-1 letter whose capital is in Latin Extended-A
        {"straße", "STRAßE"},  // no single capital: kept
        {"÷×", "÷×"},          // signs between the Latin-1 letters
        {"łódź žluťoučký", "ŁÓDŹ ŽLUŤOUČKÝ"},
        {"ıi", "II"},  // dotless i shrinks to one byte
        {"ĳsselmeer", "ĲSSELMEER"},
        {"ελλάς ώρα", "ΕΛΛΆΣ ΏΡΑ"},  // accented and final sigma
        {"µ", "Μ"},                  // micro sign: capital mu
        {"москва ёж", "МОСКВА ЁЖ"},
        {"ґанок ѣ", "ҐАНОК Ѣ"},
        {"日本 truck 😀x", "日本 TRUCK 😀X"},  // other scripts and four-byte characters pass through
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUpperUtf8(c.given), c.expected) << c.given;
}

TEST(TextCase, BytesThatAreNotUtf8PassThroughAndNeverJoinTheirNeighbours) {
    struct Case {
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {"\xC3", "\xC3"},  // a sequence cut off at the end
        {"\xE2\x82"
         "a",
         "\xE2\x82"
         "A"},                       // cut off before a letter: the letter is still one
        {"\xE9t\xE9", "\xE9T\xE9"},  // Latin-1 bytes, not UTF-8
        {"\xC0\xAF"
         "b",
         "\xC0\xAF"
         "B"},                             // an overlong form is not decoded
        {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate is not a character
        {"\xA9"
         "\xC3\xA9",
         "\xA9"
         "\xC3\x89"},  // a stray continuation byte, then é
    };
    for (const Case& c : cases) EXPECT_EQ(ToUpperUtf8(c.given), c.expected);
}

TEST(TextCase, CodePointsMapOneToOneWithinTheirBlocks) {
    struct Case {
        char32_t given, expected;
    };
    const Case cases[] = {
        {U'a', U'A'},     {U'Z', U'Z'},     {0x00E0, 0x00C0}, {0x00FE, 0x00DE}, {0x00F7, 0x00F7}, {0x0101, 0x0100},
        {0x0138, 0x0138}, {0x013A, 0x0139}, {0x0149, 0x0149}, {0x017E, 0x017D}, {0x017F, U'S'},   {0x03C2, 0x03A3},
        {0x03D1, 0x0398}, {0x03EF, 0x03EE}, {0x0390, 0x0390}, {0x0450, 0x0400}, {0x04CF, 0x04C0}, {0x04C2, 0x04C1},
        {0x04FF, 0x04FE}, {0x0529, 0x0528}, {0x1E01, 0x1E01},  // outside the covered blocks: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ToUpper(c.given)), static_cast<uint32_t>(c.expected))
            << std::hex << static_cast<uint32_t>(c.given);
}

/*
 * Checks which addresses OpenURL hands over, which it refuses and what it logs in each case. Most
 * of the work is a table run through an OpenURLRecorder, which collects accepted addresses so they
 * can be compared with the input. Two further tests cover nested recorders and an opener program
 * that cannot be started. OpenURL reports its result through its return value, and a refusal or
 * failed start also leaves an error in the log.
 */
#include "engine/base/Log.h"
#include "engine/platform/OpenURL.h"

#include <gtest/gtest.h>

using namespace korveld;

TEST(OpenURL, OnlyWebAndStoreAddressesAreHandedOver) {
    const struct {
        // A std::string, not a char pointer, because one case holds a zero byte. That case passes
        // its length of 22 explicitly: 20 characters of address, the zero byte and the x.
        std::string url;
        bool accepted;
        const char* logged;  // how the refused address appears in the log line
    } cases[] = {
        {"https://example.com/privacy", true, ""},
        {"http://example.com", true, ""},
        {"HTTPS://EXAMPLE.COM/Terms?lang=cs#top", true, ""},
        {"market://details?id=com.example.trucks", true, ""},
        {"", false, "\": empty address"},
        {"ftp://example.com/file", false, "ftp://example.com/file"},
        {"file:///etc/passwd", false, "file:///etc/passwd"},
        {"javascript:alert(1)", false, "javascript:alert(1)"},
        {"intent://scan/#Intent;scheme=zxing;end", false, "intent://scan/"},
        {"-https://example.com", false, "-https://example.com"},
        {"--help", false, "--help"},
        {"example.com/page", false, "example.com/page"},
        {"https:example.com", false, "https:example.com"},
        {"https://", false, "https://"},
        {"https:///etc/passwd", false, "https:///etc/passwd"},
        {"market://", false, "market://"},
        {"https://example.com/a b", false, "https://example.com/a b"},
        {"https://example.com/\n--new-window", false, "https://example.com/\\x0A--new-window"},
        {"https://example.com/\ttab", false, "https://example.com/\\x09tab"},
        {std::string("https://example.com/\0x", 22), false, "https://example.com/\\x00x"},
        {"https://example.com/\x7f", false, "https://example.com/\\x7F"},
    };
    OpenURLRecorder recorder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        // The recorder lives through the whole table and keeps earlier addresses, so each case
        // compares against the count before its own call.
        const size_t before = recorder.Opened().size();
        EXPECT_EQ(OpenURL(c.url), c.accepted);
        // The refusal text is empty exactly when the address is accepted, so it has to agree with
        // OpenURL for each row.
        EXPECT_EQ(OpenURLRefusal(c.url).empty(), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(recorder.Opened().size(), before + 1);
            EXPECT_EQ(recorder.Opened().back(), c.url);
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        } else {
            EXPECT_EQ(recorder.Opened().size(), before);
            // The expected text continues right after the opening quote. That is why the empty
            // address starts with a closing quote, and why control characters appear escaped, such
            // as \x0A for a line break.
            EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("refused to open \"") + c.logged));
        }
    }
}

TEST(OpenURL, TheInnermostRecorderRecords) {
    OpenURLRecorder outer;
    {
        OpenURLRecorder inner;
        OpenURL("https://example.com/inner");
        EXPECT_EQ(inner.Opened().size(), 1u);
    }
    // With the inner recorder gone, recording returns to the outer one, which must not have seen
    // the inner address.
    OpenURL("https://example.com/outer");
    ASSERT_EQ(outer.Opened().size(), 1u);
    EXPECT_EQ(outer.Opened()[0], "https://example.com/outer");
}

// Points the opener at a program that does not exist, so nothing is launched.
TEST(OpenURL, AnOpenerThatCannotStartIsLoggedAndReported) {
    SetOpenURLProgram("korveld-test-no-such-opener");
    LogCapture log;
    // No recorder exists in this test, so the call really tries to start the program named above.
    EXPECT_FALSE(OpenURL("https://example.com/store"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "cannot start korveld-test-no-such-opener to open https://example.com/store"));
    SetOpenURLProgram("");
}

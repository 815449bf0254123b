// Sound resources: their length read from the file, clear errors for bad ones.
#include "tests/support/TestWorld.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFileInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// WAV numbers are stored with the lowest byte first, whatever the machine's own order: 16 becomes
// the bytes 10 00 00 00 in hex.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
// Builds a PCM format chunk. The first 16 is the size of the body (2 + 2 + 4 + 4 + 2 + 2 bytes),
// the last one the bits per sample, which stay fixed whatever blockAlign says. The expected
// lengths below follow from rate times blockAlign, the bytes per second.
std::string FormatChunk(uint16_t channels, uint32_t rate, uint16_t blockAlign) {
    std::string s = "fmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * blockAlign);
    Put16(s, blockAlign);
    Put16(s, 16);
    return s;
}
// The declared size and the bytes really present are separate, so that a file cut short can be
// built.
std::string DataChunk(uint32_t declared, size_t present) {
    std::string s = "data";
    Put32(s, declared);
    return s + std::string(present, '\0');
}
// The RIFF size counts everything after itself: the 4 letters of WAVE and the chunks.
std::string Wave(const std::string& chunks) {
    std::string s = "RIFF";
    Put32(s, uint32_t(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

}  // namespace

TEST(AudioClip, AWavFileGivesItsLengthRateAndChannels) {
    TestWorld world;
    LogCapture capture;
    AudioClipPtr beep = AudioClip::Load("Sounds/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name, "Sounds/Beep");
    EXPECT_FLOAT_EQ(beep->length, 0.5f);
    EXPECT_EQ(beep->frequency, 8000);
    EXPECT_EQ(beep->channels, 1);
    EXPECT_EQ(beep->samples, 4000);
    // Loading the same name again must give the same clip object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("Sounds/Beep"), beep);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(AudioClip, WavHeadersAreReadChunkByChunk) {
    struct Case {
        const char* what;
        // A std::string, because the bytes contain zeros that would end a C string. The junk
        // chunk's text is given its length of 8 for the same reason.
        std::string bytes;
        bool ok;
        float length;
        const char* error;
    };
    // Length is data bytes divided by bytes per second: 4000 / (1000 * 4) is 1 second, and 100 /
    // (100 * 2) is 0.5. The truncated file declares 1000 bytes but holds 50, so 50 / (100 * 1)
    // gives 0.5.
    const Case cases[] = {
        {"stereo 16-bit, one second", Wave(FormatChunk(2, 1000, 4) + DataChunk(4000, 4000)), true, 1.0f, ""},
        {"an odd-sized chunk before the format is skipped with its pad byte",
         Wave("junk" + std::string("\x03\0\0\0abc\0", 8) + FormatChunk(1, 100, 2) + DataChunk(100, 100)), true, 0.5f,
         ""},
        {"a truncated file counts what is there", Wave(FormatChunk(1, 100, 1) + DataChunk(1000, 50)), true, 0.5f, ""},
        {"not a wave file", "OggS and more", false, 0, "not a RIFF/WAVE"},
        {"data before format", Wave(DataChunk(10, 10) + FormatChunk(1, 100, 1)), false, 0, "before any format"},
        {"no channels", Wave(FormatChunk(0, 100, 1) + DataChunk(10, 10)), false, 0, "0 channels"},
        {"no data", Wave(FormatChunk(1, 100, 1)), false, 0, "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        AudioInfo info;
        std::string error;
        EXPECT_EQ(ReadWavInfo(in, info, error), c.ok);
        if (c.ok)
            EXPECT_FLOAT_EQ(info.length, c.length);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(AudioClip, MissingAndUnreadableSoundsAreErrorsNamingTheFile) {
    TestWorld world;
    LogCapture capture;
    EXPECT_EQ(AudioClip::Load("Sounds/Broken"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Broken.wav"));
    EXPECT_EQ(AudioClip::Load("Sounds/Noise"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Ogg Vorbis"));
    EXPECT_EQ(AudioClip::Load("Sounds/Silence"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sounds/Silence.wav or Sounds/Silence.ogg"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    // The count must stay at 3, so a sound asked for again and again does not flood the log.
    AudioClip::Load("Sounds/Silence");  // reported once
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

TEST(AudioClip, ClipsMadeInCodeHaveTheLengthGiven) {
    AudioClipPtr clip = AudioClip::Create("Generated", 1.5f, 22050, 2);
    EXPECT_FLOAT_EQ(clip->length, 1.5f);
    // 1.5 seconds at 22050 per second is 33075: samples are counted per channel, so the two
    // channels do not double it.
    EXPECT_EQ(clip->samples, 33075);
    EXPECT_FLOAT_EQ(AudioClip::Create("Negative", -1)->length, 0);
}

TEST(AudioClip, EverySoundTheGameShipsIsReadable) {
    namespace fs = std::filesystem;
    const std::string assets = std::string(KORVELD_SOURCE_DIR) + "/assets";
    TestWorld world(assets);
    LogCapture capture;
    int sounds = 0;
    // With the error code a missing folder gives an empty loop instead of an exception, and the
    // test then ends as skipped.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(assets + "/resources/Sounds", ec)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        ++sounds;
        // Load takes the name without its extension, so the stem is passed.
        AudioClipPtr clip = AudioClip::Load("Sounds/" + entry.path().stem().string());
        ASSERT_TRUE(clip) << entry.path();
        EXPECT_GT(clip->length, 0) << entry.path();
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    if (sounds == 0) GTEST_SKIP() << "no sounds under " << assets << "/resources/Sounds";
}

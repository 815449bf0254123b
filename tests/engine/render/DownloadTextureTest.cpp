/*
 * Fetches pictures over HTTP from a loopback server and checks what the texture callback receives:
 * exact or near pixels on success, an empty texture with a fitting error otherwise. Sample images
 * are encoded in memory by the helpers and served by the fixture. The callback stores its outcome
 * in a Got and runs while the test drains the queue, so a result may be read only after DrainUntil
 * has seen the call. Two tests start the download themselves, because they need another client or
 * the overload without one.
 */
#include "engine/base/Log.h"
#include "engine/render/DownloadTexture.h"
#include "tests/support/LoopbackServer.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace korveld;
using korveld::test::LoopbackServer;
using korveld::test::ScopedQueue;

namespace {

// The encoder may hand over its output in several pieces, so each is appended to the string passed
// as context.
void AppendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Every pixel distinct, so a swapped channel, row or column shows.
std::vector<uint8_t> Pattern(int width, int height) {
    std::vector<uint8_t> rgba;
    // Pixel (2, 1) is 80, 60, 180, 205: alpha varies too, so it cannot be dropped unnoticed. Past
    // x = 6 the red value wraps modulo 256, as 40 * 7 = 280 becomes 24.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(40 * x), uint8_t(60 * y), uint8_t(200 - 10 * x), uint8_t(255 - 50 * y)});
    return rgba;
}

std::string Png(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(&AppendTo, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string SolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {r, g, b});
    std::string out;
    stbi_write_jpg_to_func(&AppendTo, &out, width, height, 3, rgb.data(), 95);
    return out;
}

std::string Bmp(int width, int height) {
    const std::vector<uint8_t> rgba = Pattern(width, height);
    std::string out;
    stbi_write_bmp_to_func(&AppendTo, &out, width, height, 4, rgba.data());
    return out;
}

// Random bytes compress badly, so the PNG stays large.
std::string NoisyPng(int side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    // A fixed seed gives the same image on every run.
    uint32_t state = 12345;
    for (uint8_t& v : rgba) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // cycles, which would compress well.
        v = static_cast<uint8_t>(state >> 24);
    }
    return Png(side, side, rgba);
}

void Serve(httplib::Server& s, const std::string& path, std::string bytes, const char* type) {
    // The handler owns its copy of the bytes but keeps type as a bare pointer, so callers must
    // pass text that outlives the server, such as a literal.
    s.Get(path, [bytes = std::move(bytes), type](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, type);
    });
}

struct Got {
    int calls = 0;
    bool onMainThread = false;
    WebResult result;
    Texture texture;
};

TextureCallback Record(Got& into) {
    // The thread that calls Record counts as the main one. The Got is held by reference, so it
    // must stay alive until the callback has run.
    return [&into, main = std::this_thread::get_id()](WebResult result, Texture texture) {
        ++into.calls;
        into.onMainThread = std::this_thread::get_id() == main;
        into.result = std::move(result);
        into.texture = std::move(texture);
    };
}

class DownloadTextureTest : public ::testing::Test {
protected:
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Member order matters: the server's setup reads the images through this, so they are built
    // before it. Destruction runs backwards, so client and server are gone before the images and
    // the queue.
    ScopedQueue queue;
    const std::vector<uint8_t> pattern = Pattern(3, 2);
    const std::string png = Png(3, 2, pattern);
    const std::string noisy = NoisyPng(256);
    LoopbackServer server{[this](httplib::Server& s, LoopbackServer&) {
        Serve(s, "/pattern.png", png, "image/png");
        Serve(s, "/orange.jpg", SolidJpeg(16, 8, 240, 120, 20), "image/jpeg");
        Serve(s, "/noisy.png", noisy, "image/png");
        Serve(s, "/wide.png", Png(32, 8, Pattern(32, 8)), "image/png");
        // Half the file still begins with the PNG signature, so it gets as far as decoding and
        // fails there, unlike the page and the bitmap.
        Serve(s, "/truncated.png", png.substr(0, png.size() / 2), "image/png");
        Serve(s, "/picture.bmp", Bmp(4, 4), "image/bmp");
        Serve(s, "/page.html", "<html>not here</html>", "text/html");
    }};
    WebClient client;

    Got Download(const std::string& path, size_t maxBytes = kMaxBytes, int maxDimension = kMaxTextureDimension) {
        Got got;
        DownloadTexture(client, server.Url(path), maxBytes, Record(got), maxDimension);
        EXPECT_TRUE(queue.DrainUntil([&] { return got.calls > 0; }));
        EXPECT_EQ(got.calls, 1);
        EXPECT_TRUE(got.onMainThread);
        return got;
    }
};

}  // namespace

TEST_F(DownloadTextureTest, APngArrivesAsItsExactPixels) {
    const Got got = Download("/pattern.png");
    ASSERT_EQ(got.result.result, WebResult::Success) << got.result.error;
    EXPECT_EQ(got.texture.width, 3);
    EXPECT_EQ(got.texture.height, 2);
    EXPECT_EQ(got.texture.rgba, pattern);
    EXPECT_TRUE(got.result.body.empty()) << "the pixels replace the encoded bytes";
}

TEST_F(DownloadTextureTest, AJpegArrivesWithItsSizeAndColour) {
    const Got got = Download("/orange.jpg");
    ASSERT_EQ(got.result.result, WebResult::Success) << got.result.error;
    EXPECT_EQ(got.texture.width, 16);
    EXPECT_EQ(got.texture.height, 8);
    ASSERT_EQ(got.texture.rgba.size(), 16u * 8u * 4u);
    // JPEG is lossy: a solid colour comes back within a few steps.
    for (size_t i = 0; i < got.texture.rgba.size(); i += 4) {
        EXPECT_NEAR(got.texture.rgba[i], 240, 6);
        EXPECT_NEAR(got.texture.rgba[i + 1], 120, 6);
        EXPECT_NEAR(got.texture.rgba[i + 2], 20, 6);
        // JPEG stores no alpha, so the texture is filled in as fully opaque.
        EXPECT_EQ(got.texture.rgba[i + 3], 255);
    }
}

TEST_F(DownloadTextureTest, BodiesThatCannotBecomeATextureAreDataProcessingErrors) {
    ASSERT_GT(noisy.size(), kMaxBytes) << "the test image must exceed the byte limit";
    // The bitmap is a complete image, refused for its format alone. The absent path has no
    // handler, so its 404 is a ProtocolError: the failure comes before there is a picture to
    // process.
    const struct {
        const char* path;
        int maxDimension;
        WebResult::Result expected;
        const char* fragment;
    } cases[] = {
        {"/noisy.png", kMaxTextureDimension, WebResult::DataProcessingError, "limit of 65536 bytes"},
        {"/wide.png", 16, WebResult::DataProcessingError, "32x8 pixels; the limit is 16"},
        {"/truncated.png", kMaxTextureDimension, WebResult::DataProcessingError, "cannot decode"},
        {"/picture.bmp", kMaxTextureDimension, WebResult::DataProcessingError, "not a PNG or JPEG"},
        {"/page.html", kMaxTextureDimension, WebResult::DataProcessingError, "not a PNG or JPEG"},
        {"/absent.png", kMaxTextureDimension, WebResult::ProtocolError, "HTTP status 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        const Got got = Download(c.path, kMaxBytes, c.maxDimension);
        EXPECT_EQ(got.result.result, c.expected) << ToString(got.result.result);
        EXPECT_NE(got.result.error.find(c.fragment), std::string::npos) << got.result.error;
        EXPECT_TRUE(got.texture.Empty());
        EXPECT_TRUE(got.texture.rgba.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.path));
    }
}

TEST_F(DownloadTextureTest, TheDefaultClientDownloadsToo) {
    Got got;
    DownloadTexture(server.Url("/pattern.png"), kMaxBytes, Record(got));
    ASSERT_TRUE(queue.DrainUntil([&] { return got.calls > 0; }));
    EXPECT_EQ(got.result.result, WebResult::Success) << got.result.error;
    EXPECT_EQ(got.texture.rgba, pattern);
}

TEST_F(DownloadTextureTest, APictureAddressIsNeverALocalFileEvenWhereTheClientAllowsThem) {
    // A real picture under a per-process name: the refusal then cannot come from a missing file or
    // bad bytes, and parallel runs do not share it.
    const auto file =
        std::filesystem::temp_directory_path() / ("korveld-picture-" + std::to_string(::getpid()) + ".png");
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the download starts.
    std::ofstream(file, std::ios::binary) << png;
    WebRequestSettings local;
    local.allowFileAddresses = true;
    WebClient localClient(local);
    Got got;
    LogCapture log;
    DownloadTexture(localClient, "file://" + file.string(), kMaxBytes, Record(got));
    ASSERT_TRUE(queue.DrainUntil([&] { return got.calls > 0; }));
    std::filesystem::remove(file);
    EXPECT_EQ(got.result.result, WebResult::ConnectionError) << ToString(got.result.result);
    EXPECT_NE(got.result.error.find("file addresses are not fetched"), std::string::npos) << got.result.error;
    EXPECT_TRUE(got.texture.Empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
}

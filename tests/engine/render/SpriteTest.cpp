// Pictures for UI images: read lazily, shared per path, a placeholder when absent.
#include "tests/support/TestWorld.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

// Loads sprites from picture files and makes others from pixels in memory, then checks their size,
// name, pixels and placeholder state. A Sprite is a small value that refers to a TextureAsset, and
// two compare equal when they show the same picture. Failures do not give an empty sprite: the
// texture turns into a placeholder, and the log tells a missing picture from a damaged one. The
// last test carries a sprite's size on into UI layout.
TEST(Sprite, APictureFileIsMeasuredFromItsHeaderAndDecodedWhenItsPixelsAreWanted) {
    TestWorld world;
    LogCapture capture;
    Sprite icon = Sprite::Load("Sprites/Icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon, Sprite::Load("Sprites/Icon"));
    EXPECT_EQ(icon.name(), "Sprites/Icon");
    EXPECT_EQ(icon.size(), Vector2(4, 2));
    const Texture& pixels = icon.texture()->texture();
    ASSERT_EQ(pixels.rgba.size(), 4u * 2 * 4);
    EXPECT_EQ(pixels.rgba[0], 255);          // left half red
    // Pixels are four bytes each in the order red, green, blue, alpha. 3 * 4 is the start of the
    // fourth pixel, the last one in the first row of this picture 4 wide; adding 2 gives its blue
    // and 3 its alpha.
    EXPECT_EQ(pixels.rgba[3 * 4 + 2], 255);  // right half blue
    EXPECT_EQ(pixels.rgba[3 * 4 + 3], 128);  // half transparent
    EXPECT_FALSE(icon.texture()->isPlaceholder());
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(Sprite, AMissingPictureShowsANamedPlaceholderAndABadOneIsAnError) {
    TestWorld world;
    LogCapture capture;
    Sprite missing = Sprite::Load("Sprites/NotDrawnYet");
    EXPECT_EQ(missing.name(), "Sprites/NotDrawnYet");
    EXPECT_TRUE(missing.texture()->isPlaceholder());
    EXPECT_EQ(missing.size(), Vector2(TextureAsset::kPlaceholderSize, TextureAsset::kPlaceholderSize));
    // A missing picture is no error, so art that is not there yet does not fail checks that count
    // errors.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);

    Sprite corrupt = Sprite::Load("Sprites/Corrupt");
    EXPECT_TRUE(corrupt.texture()->isPlaceholder());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Corrupt.png"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    corrupt.texture()->texture();  // reported once
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(Sprite, SpritesOfDownloadedPixelsCoverTheAreaAsked) {
    TestWorld world;
    Texture t;
    t.width = 64;
    t.height = 32;
    // The byte count has to be width times height times 4; the Broken texture below has none and
    // is turned down.
    t.rgba.assign(64 * 32 * 4, 200);
    TexturePtr texture = TextureAsset::FromPixels("GameIcon1", std::move(t));
    // An empty rectangle takes the whole texture, and the 32 pixels per unit leave size() in
    // pixels, 64 by 32.
    Sprite whole = Sprite::Create(texture, {}, {0.5f, 0.5f}, 32);
    EXPECT_EQ(whole.size(), Vector2(64, 32));
    EXPECT_EQ(whole.name(), "GameIcon1");
    Sprite part = Sprite::Create(texture, {0, 0, 16, 16});
    EXPECT_EQ(part.size(), Vector2(16, 16));
    EXPECT_NE(whole, part);
    EXPECT_FALSE(Sprite{});

    LogCapture capture;
    Texture wrong;
    wrong.width = 2;
    wrong.height = 2;
    // A 2 by 2 picture needs 16 bytes but rgba is empty, so a placeholder comes back and the error
    // names the texture.
    EXPECT_TRUE(TextureAsset::FromPixels("Broken", wrong)->isPlaceholder());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Broken"));
}

TEST(Sprite, AnImageTakesItsSpritesNativeSize) {
    TestWorld world;
    GameObject* o = GameObject::Create("Icon");
    auto* rt = o->AddComponent<RectTransform>();
    // The anchors start out stretched across the parent. SetNativeSize has to bring anchorMax back
    // to anchorMin, because sizeDelta is the size itself only when the two are equal.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    auto* image = o->AddComponent<Image>();
    image->SetNativeSize();  // no sprite: nothing changes
    EXPECT_EQ(rt->sizeDelta, Vector2(100, 100));
    image->sprite = Sprite::Create(TextureAsset::Load("Sprites/Icon"), {}, {0.5f, 0.5f}, 50);
    image->SetNativeSize();
    EXPECT_EQ(rt->sizeDelta, Vector2(8, 4));  // 50 pixels per unit shows each pixel twice as large
    EXPECT_EQ(rt->anchorMax, rt->anchorMin);
}

/*
 * Checks how a texture validates its size and format, when it keeps a second image for upload,
 * which setters mark it dirty, and how it is written to and read from memory. Most tests create a
 * texture, call InitTexture and compare the stored image with the upload image. The serialization
 * test passes bytes from one object to another, then repeats the read with a damaged width.
 */
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"

#include "Tests/Graphics/TextureTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(Texture2D, InitTextureAcceptsZeroAndRefusesOutOfRangeSizes)
{
    auto texture = MakeObject<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(0, 0, kTexFormatARGB32, 0, 1));
    // One past the upper limit and one below zero; zero itself is accepted above.
    for (int width : {10001, -1})
    {
        LogCapture log;
        EXPECT_FALSE(texture->InitTexture(width, 4, kTexFormatARGB32, 0, 1));
        // The text must match the logged message letter for letter, spelling included.
        EXPECT_TRUE(log.Contains("Texture has out of range widht / height"));
    }
    LogCapture log;
    // The size is valid here, so only the format can cause the refusal.
    EXPECT_FALSE(texture->InitTexture(4, 4, 13, 0, 1));
    EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
}

TEST(Texture2D, NonPowerOfTwoTexturesKeepPowerOfTwoUploadCopies)
{
    auto texture = MakeObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatARGB32, kTexInitMipMaps, 1));
    // Level 7 would be the first one past the end, as the widths run 100, 50, 25, 12, 6, 3, 1, so
    // its offset equals the size of the whole chain.
    EXPECT_EQ(texture->GetCompleteImageSize(), MipLevelOffset(100, 60, kTexFormatARGB32, 7));
    EXPECT_TRUE(texture->IsNonPowerOfTwo());
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    // Texel sizes follow the enlarged 128 x 64 upload copy, not the 100 x 60 image.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 64);
    EXPECT_NE(texture->GetUploadImage().data, texture->GetRawImageData());

    auto square = MakeObject<Texture2D>();
    ASSERT_TRUE(square->InitTexture(64, 64, kTexFormatRGB24, 0, 1));
    // With power-of-two sides no copy is needed, and the upload image shares the texture's own
    // memory.
    EXPECT_EQ(square->GetUploadImage().data, square->GetRawImageData());
    EXPECT_EQ(square->GetUnscaledTextureID(), square->GetInstanceID());
}

TEST(Texture2D, CompressedNonPowerOfTwoUploadsDecodedScaledCopy)
{
    auto texture = MakeObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(60, 60, kTexFormatDXT5, 0, 1));
    // The upload copy is decoded and scaled from 60 to 64, while the unscaled image keeps its DXT5
    // blocks.
    EXPECT_EQ(texture->GetUploadImage().format, kTexFormatRGBA32);
    EXPECT_EQ(texture->GetUnscaledImage().format, kTexFormatDXT5);
    EXPECT_EQ(texture->GetUploadImage().width, 64);
}

TEST(Texture2D, SettingsChangeOnlyWhenTheValueDiffers)
{
    auto texture = MakeObject<Texture2D>();
    // Clears the dirty bit first, so that a set bit later can only come from the setters under
    // test.
    texture->SetFlagByte(0);
    texture->SetFilterMode(texture->GetFilterMode());
    EXPECT_EQ(texture->GetFlagByte() & kObjectDirtyMask, 0);
    // Unlike the filter mode, the mip bias marks the object dirty even when it is given the value
    // it already has.
    texture->SetMipMapBias(texture->GetMipMapBias());
    EXPECT_EQ(texture->GetFlagByte() & kObjectDirtyMask, kObjectDirtyMask);
}
} // namespace

namespace
{
TEST(Texture2DSerialize, RoundTripKeepsPixelsAndRefusesMismatchedImageData)
{
    auto source = MakeObject<Texture2D>();
    ASSERT_TRUE(source->InitTexture(4, 2, kTexFormatRGB24, 0, 1));
    // 4 x 2 pixels of 3 bytes make 24 bytes, and distinct values reveal any shift or swap.
    for (int i = 0; i < 24; ++i)
        source->GetRawImageData()[i] = static_cast<uint8_t>(i);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);

    auto copy = MakeObject<Texture2D>();
    ReadObjectFromMemory(*copy, bytes);
    // Stops here on null, because the memcmp below reads through this pointer.
    ASSERT_NE(copy->GetRawImageData(), nullptr);
    EXPECT_EQ(copy->GetDataWidth(), 4);
    EXPECT_EQ(std::memcmp(copy->GetRawImageData(), source->GetRawImageData(), 24), 0);

    // A stored width that disagrees with the stored bytes: logged, and the texture holds no pixels. The
    // width follows the name (a 4-byte length and its padded characters, here none).
    std::vector<UInt8> wrong = bytes;
    // Changes the width from 4 to 200, which would need 200 * 2 * 3 = 1200 bytes where 24 are
    // stored.
    wrong[4] = 200;
    auto refused = MakeObject<Texture2D>();
    LogCapture log;
    ReadObjectFromMemory(*refused, wrong);
    EXPECT_TRUE(log.Contains("does not match its size"));
    EXPECT_EQ(refused->GetRawImageData(), nullptr);
}
} // namespace

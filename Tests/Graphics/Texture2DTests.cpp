#include "Runtime/Graphics/Texture2D.h"

#include "Tests/Graphics/TextureTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(Texture2D, InitTextureAcceptsZeroAndRefusesOutOfRangeSizes)
{
    auto texture = MakeObject<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(0, 0, kTexFormatARGB32, 0, 1));
    for (int width : {10001, -1})
    {
        LogCapture log;
        EXPECT_FALSE(texture->InitTexture(width, 4, kTexFormatARGB32, 0, 1));
        EXPECT_TRUE(log.Contains("Texture has out of range widht / height"));
    }
    LogCapture log;
    EXPECT_FALSE(texture->InitTexture(4, 4, 13, 0, 1));
    EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
}

TEST(Texture2D, NonPowerOfTwoTexturesKeepPowerOfTwoUploadCopies)
{
    auto texture = MakeObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatARGB32, kTexInitMipMaps, 1));
    EXPECT_EQ(texture->GetCompleteImageSize(), MipLevelOffset(100, 60, kTexFormatARGB32, 7));
    EXPECT_TRUE(texture->IsNonPowerOfTwo());
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 64);
    EXPECT_NE(texture->GetUploadImage().data, texture->GetRawImageData());

    auto square = MakeObject<Texture2D>();
    ASSERT_TRUE(square->InitTexture(64, 64, kTexFormatRGB24, 0, 1));
    EXPECT_EQ(square->GetUploadImage().data, square->GetRawImageData());
    EXPECT_EQ(square->GetUnscaledTextureID(), square->GetInstanceID());
}

TEST(Texture2D, CompressedNonPowerOfTwoUploadsDecodedScaledCopy)
{
    auto texture = MakeObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(60, 60, kTexFormatDXT5, 0, 1));
    EXPECT_EQ(texture->GetUploadImage().format, kTexFormatRGBA32);
    EXPECT_EQ(texture->GetUnscaledImage().format, kTexFormatDXT5);
    EXPECT_EQ(texture->GetUploadImage().width, 64);
}

TEST(Texture2D, SettingsChangeOnlyWhenTheValueDiffers)
{
    auto texture = MakeObject<Texture2D>();
    texture->SetFlagByte(0);
    texture->SetFilterMode(texture->GetFilterMode());
    EXPECT_EQ(texture->GetFlagByte() & kObjectDirtyMask, 0);
    texture->SetMipMapBias(texture->GetMipMapBias());
    EXPECT_EQ(texture->GetFlagByte() & kObjectDirtyMask, kObjectDirtyMask);
}
} // namespace

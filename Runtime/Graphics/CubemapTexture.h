#pragma once
// Cubemap, Texture3D and TextureRect: 2D textures with six faces, with one image per slice, and with
// rectangle sampling. They change only their dimension, their size rules and their upload; on this device
// none of them reaches the GPU, but they load, keep and serve their pixels.
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D)

public:
    explicit Cubemap(int mode) : Texture2D(mode) {}

    int GetDimension() const override { return 4; }
    /// Square power-of-two faces only; the image count is always 6.
    bool InitTexture(int width, int height, int format, int flags, int imageCount = 6) override;
    void UploadToGfxDevice(int imageIndex, bool reload) override;
};

class Texture3D : public Texture2D
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture2D)

public:
    explicit Texture3D(int mode) : Texture2D(mode) {}

    int GetDimension() const override { return 3; }
    /// depth images of width x height, every side a power of two.
    bool InitTexture(int width, int height, int format, int flags, int depth) override;
    void UploadToGfxDevice(int imageIndex, bool reload) override;
};

class TextureRect : public Texture2D
{
    DECLARE_OBJECT_CLASS(TextureRect, Texture2D)

public:
    explicit TextureRect(int mode) : Texture2D(mode) {}

    int GetDimension() const override { return 5; }
    bool InitTexture(int width, int height, int format, int flags, int imageCount) override;
    void UploadToGfxDevice(int imageIndex, bool reload) override;
};

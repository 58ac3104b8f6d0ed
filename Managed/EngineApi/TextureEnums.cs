namespace ZelvoEngine
{
    // The stored pixel formats of textures.
    public enum TextureFormat
    {
        Alpha8 = 1,
        ARGB4444 = 2,
        RGB24 = 3,
        RGBA32 = 4,
        ARGB32 = 5,
        RGB565 = 7,
        DXT1 = 10,
        DXT5 = 12,
        PVRTC_RGB2 = 30,
        PVRTC_RGBA2 = 31,
        PVRTC_RGB4 = 32,
        PVRTC_RGBA4 = 33,
    }

    // How a texture is sampled between texels.
    public enum FilterMode
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2,
    }

    // What texture coordinates outside 0 to 1 show.
    public enum TextureWrapMode
    {
        Repeat = 0,
        Clamp = 1,
    }

    // The process-wide anisotropic filtering setting.
    public enum AnisotropicFiltering
    {
        Disable = 0,
        Enable = 1,
        ForceEnable = 2,
    }

    // The six faces of a cubemap, in image order.
    public enum CubemapFace
    {
        PositiveX = 0,
        NegativeX = 1,
        PositiveY = 2,
        NegativeY = 3,
        PositiveZ = 4,
        NegativeZ = 5,
    }

    // The colour formats of render textures.
    public enum RenderTextureFormat
    {
        ARGB32 = 0,
        Depth = 1,
    }
}

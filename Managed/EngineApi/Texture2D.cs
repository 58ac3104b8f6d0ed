using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A texture whose pixels live in memory: scripts read and write them, then Apply sends them to the
    // device. Pixel calls need a readable texture.
    public class Texture2D : Texture
    {
        public Texture2D(int width, int height)
        {
            Internal_Create(this, width, height, TextureFormat.ARGB32, true);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, width, height, format, mipmap);
        }

        static void Internal_Create(Texture2D mono, int width, int height, TextureFormat format, bool mipmap)
        {
            INTERNAL_CALL_Internal_Create(mono, width, height, format, mipmap);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Create(Texture2D mono, int width, int height,
                                                         TextureFormat format, bool mipmap);

        public extern int mipmapCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern TextureFormat format { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void SetPixel(int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

        public Color GetPixel(int x, int y)
        {
            return INTERNAL_CALL_GetPixel(this, x, y);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Color INTERNAL_CALL_GetPixel(Texture2D self, int x, int y);

        public Color GetPixelBilinear(float u, float v)
        {
            return INTERNAL_CALL_GetPixelBilinear(this, u, v);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Color INTERNAL_CALL_GetPixelBilinear(Texture2D self, float u, float v);

        public void SetPixels(Color[] colors)
        {
            SetPixels(colors, 0);
        }

        public void SetPixels(Color[] colors, int miplevel)
        {
            int w = width >> miplevel;
            if (w < 1)
                w = 1;
            int h = height >> miplevel;
            if (h < 1)
                h = 1;
            SetPixels(0, 0, w, h, colors, miplevel);
        }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors)
        {
            SetPixels(x, y, blockWidth, blockHeight, colors, 0);
        }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel)
        {
            INTERNAL_CALL_SetPixels(this, x, y, blockWidth, blockHeight, colors, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPixels(Texture2D self, int x, int y, int blockWidth, int blockHeight,
                                                   Color[] colors, int miplevel);

        // False for bytes that are neither JPEG nor PNG; the texture then shows a placeholder picture.
        public bool LoadImage(byte[] data)
        {
            return INTERNAL_CALL_LoadImage(this, data);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_LoadImage(Texture2D self, byte[] data);

        public Color[] GetPixels()
        {
            return GetPixels(0);
        }

        public Color[] GetPixels(int miplevel)
        {
            int w = width >> miplevel;
            if (w < 1)
                w = 1;
            int h = height >> miplevel;
            if (h < 1)
                h = 1;
            return GetPixels(0, 0, w, h, miplevel);
        }

        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight)
        {
            return GetPixels(x, y, blockWidth, blockHeight, 0);
        }

        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel)
        {
            return INTERNAL_CALL_GetPixels(this, x, y, blockWidth, blockHeight, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Color[] INTERNAL_CALL_GetPixels(Texture2D self, int x, int y, int blockWidth,
                                                      int blockHeight, int miplevel);

        public void Apply()
        {
            Apply(true);
        }

        public void Apply(bool updateMipmaps)
        {
            INTERNAL_CALL_Apply(this, updateMipmaps);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Apply(Texture2D self, bool updateMipmaps);

        public bool Resize(int width, int height, TextureFormat format, bool hasMipMap)
        {
            return INTERNAL_CALL_Resize(this, width, height, format, hasMipMap);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Resize(Texture2D self, int width, int height, TextureFormat format,
                                                bool hasMipMap);

        public bool Resize(int width, int height)
        {
            return Internal_ResizeWH(width, height);
        }

        bool Internal_ResizeWH(int width, int height)
        {
            return INTERNAL_CALL_Internal_ResizeWH(this, width, height);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_ResizeWH(Texture2D self, int width, int height);

        public Rect[] PackTextures(Texture2D[] textures, int padding)
        {
            return PackTextures(textures, padding, 2048);
        }

        public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize)
        {
            return INTERNAL_CALL_PackTextures(this, textures, padding, maximumAtlasSize);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect[] INTERNAL_CALL_PackTextures(Texture2D self, Texture2D[] textures, int padding,
                                                        int maximumAtlasSize);

        public void ReadPixels(Rect source, int destX, int destY)
        {
            ReadPixels(source, destX, destY, true);
        }

        public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY,
                                                    bool recalculateMipMaps);

        // The texture's first level as PNG bytes; null when it can not be encoded.
        public byte[] EncodeToPNG()
        {
            return INTERNAL_CALL_EncodeToPNG(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern byte[] INTERNAL_CALL_EncodeToPNG(Texture2D self);
    }
}

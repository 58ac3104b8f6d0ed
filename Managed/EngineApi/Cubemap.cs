using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A texture of six square faces, addressed by CubemapFace.
    public class Cubemap : Texture
    {
        public Cubemap(int size, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, size, format, mipmap);
        }

        static void Internal_Create(Cubemap mono, int size, TextureFormat format, bool mipmap)
        {
            INTERNAL_CALL_Internal_Create(mono, size, format, mipmap);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Create(Cubemap mono, int size, TextureFormat format, bool mipmap);

        public void SetPixel(CubemapFace face, int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, face, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPixel(Cubemap self, CubemapFace face, int x, int y, ref Color color);

        public Color GetPixel(CubemapFace face, int x, int y)
        {
            return INTERNAL_CALL_GetPixel(this, face, x, y);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Color INTERNAL_CALL_GetPixel(Cubemap self, CubemapFace face, int x, int y);

        public void Apply()
        {
            Apply(true);
        }

        public void Apply(bool updateMipmaps)
        {
            INTERNAL_CALL_Apply(this, updateMipmaps);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Apply(Cubemap self, bool updateMipmaps);

        public extern TextureFormat format { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

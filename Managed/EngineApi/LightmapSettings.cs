using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // One lightmap of the level, as renderers refer to it by index.
    public sealed class LightmapPack
    {
        public Texture2D lightmap;
    }

    // The level's lightmaps.
    public sealed class LightmapSettings
    {
        public static extern LightmapPack[] lightmaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

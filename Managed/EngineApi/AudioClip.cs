using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A sound asset.
    public sealed class AudioClip : Object
    {
        public extern float length
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isReadyToPlay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}

using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Text or raw bytes shipped with the build.
    public class TextAsset : Object
    {
        // Up to the first zero byte.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Every byte, zeros included.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString()
        {
            return text;
        }
    }
}

using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A camera's own sky material, drawn instead of the render settings' one while enabled.
    public class Skybox : Behaviour
    {
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    public sealed partial class GameObject
    {
        // A game object with a mesh filter over a built-in shape, a fitting collider and a renderer.
        public static GameObject CreatePrimitive(PrimitiveType type)
        {
            return INTERNAL_CALL_CreatePrimitive((int)type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject INTERNAL_CALL_CreatePrimitive(int type);
    }
}

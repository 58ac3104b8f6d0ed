using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The mesh a game object shows: mesh is this object's own copy (made on first use), sharedMesh the
    // mesh itself, possibly shared with other objects.
    public sealed class MeshFilter : Component
    {
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A triangle mesh: positions with optional normals, tangents, two UV sets, colours and bone weights, and
    // one index list per submesh. Array properties hand out copies; assigning one replaces the channel.
    public sealed class Mesh : Object
    {
        public Mesh()
        {
            Internal_Create(this);
        }

        static void Internal_Create(Mesh mono)
        {
            INTERNAL_CALL_Internal_Create(mono);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Create(Mesh mono);

        public void Clear()
        {
            INTERNAL_CALL_Clear(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clear(Mesh self);

        public void RecalculateBounds()
        {
            INTERNAL_CALL_RecalculateBounds(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RecalculateBounds(Mesh self);

        public void RecalculateNormals()
        {
            INTERNAL_CALL_RecalculateNormals(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RecalculateNormals(Mesh self);

        public void Optimize()
        {
            INTERNAL_CALL_Optimize(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Optimize(Mesh self);

        public extern Vector3[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector3[] normals
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector4[] tangents
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv2
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Bounds bounds
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Color[] colors
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int[] triangles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int subMeshCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern BoneWeight[] boneWeights
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Matrix4x4[] bindposes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int vertexCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public int[] GetTriangles(int submesh)
        {
            return INTERNAL_CALL_GetTriangles(this, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int[] INTERNAL_CALL_GetTriangles(Mesh self, int submesh);

        public void SetTriangles(int[] triangles, int submesh)
        {
            INTERNAL_CALL_SetTriangles(this, triangles, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTriangles(Mesh self, int[] triangles, int submesh);

        public void SetTrianglesDontRebuildCollisionTriangles(int[] indices, bool strip, int submesh)
        {
            INTERNAL_CALL_SetTrianglesDontRebuildCollisionTriangles(this, indices, strip, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTrianglesDontRebuildCollisionTriangles(Mesh self, int[] indices, bool strip, int submesh);

        public void SetTriangleStrip(int[] triangles, int submesh)
        {
            INTERNAL_CALL_SetTriangleStrip(this, triangles, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTriangleStrip(Mesh self, int[] triangles, int submesh);

        public int[] GetTriangleStrip(int submesh)
        {
            return INTERNAL_CALL_GetTriangleStrip(this, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int[] INTERNAL_CALL_GetTriangleStrip(Mesh self, int submesh);

        public bool HasStrips(int submesh)
        {
            return INTERNAL_CALL_HasStrips(this, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HasStrips(Mesh self, int submesh);
    }
}

using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // What every drawn component shares: its material slots (sharedMaterials as they are, materials as the
    // renderer's own copies, made on first access), shadows, lightmap placement, bounds and visibility.
    public class Renderer : Component
    {
        public extern Transform staticBatchRootTransform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int staticBatchIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int subsetIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public int GetSubsetIndex(int index)
        {
            return INTERNAL_CALL_GetSubsetIndex(this, index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetSubsetIndex(Renderer self, int index);

        public void SetSubsetIndex(int index, int subSetIndexForMaterial)
        {
            INTERNAL_CALL_SetSubsetIndex(this, index, subSetIndexForMaterial);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetSubsetIndex(Renderer self, int index, int subSetIndexForMaterial);

        public extern Matrix4x4 worldToLocalMatrix { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Matrix4x4 localToWorldMatrix { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool castShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool receiveShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Material sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Material[] sharedMaterials
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Material[] materials
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Bounds bounds { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector4 lightmapTilingOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isVisible { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Draws one material slot now, at the renderer's transform, with the pass the script has set.
        public void Render(int material)
        {
            INTERNAL_CALL_Render(this, material);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Render(Renderer self, int material);
    }
}

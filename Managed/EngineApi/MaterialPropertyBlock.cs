using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Property overrides for one immediate mesh draw, in a small native record of fixed size: records that
    // do not fit are dropped (the engine says so once per block).
    public sealed class MaterialPropertyBlock
    {
        // The native block, read and written by the engine only.
#pragma warning disable 169
        IntPtr m_Ptr;
#pragma warning restore 169

        public MaterialPropertyBlock()
        {
            INTERNAL_CALL_InitBlock(this);
        }

        ~MaterialPropertyBlock()
        {
            INTERNAL_CALL_DestroyBlock(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InitBlock(MaterialPropertyBlock block);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DestroyBlock(MaterialPropertyBlock block);

        public void AddFloat(string name, float value)
        {
            AddFloat(Shader.PropertyToID(name), value);
        }

        public void AddFloat(int nameID, float value)
        {
            INTERNAL_CALL_AddFloat(this, nameID, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddFloat(MaterialPropertyBlock block, int nameID, float value);

        public void AddVector(string name, Vector4 value)
        {
            AddVector(Shader.PropertyToID(name), value);
        }

        public void AddVector(int nameID, Vector4 value)
        {
            INTERNAL_CALL_AddVector(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddVector(MaterialPropertyBlock block, int nameID, ref Vector4 value);

        public void AddColor(string name, Color value)
        {
            AddColor(Shader.PropertyToID(name), value);
        }

        public void AddColor(int nameID, Color value)
        {
            INTERNAL_CALL_AddColor(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddColor(MaterialPropertyBlock block, int nameID, ref Color value);

        public void AddMatrix(string name, Matrix4x4 value)
        {
            AddMatrix(Shader.PropertyToID(name), value);
        }

        public void AddMatrix(int nameID, Matrix4x4 value)
        {
            INTERNAL_CALL_AddMatrix(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddMatrix(MaterialPropertyBlock block, int nameID, ref Matrix4x4 value);

        public void Clear()
        {
            INTERNAL_CALL_Clear(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clear(MaterialPropertyBlock block);
    }
}

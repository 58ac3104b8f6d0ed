using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The base of every texture: its size and the sampling settings all textures share.
    public class Texture : Object
    {
        public static extern int masterTextureLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern AnisotropicFiltering anisotropicFiltering
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The size of a stored texture is fixed; only render textures take a new one.
        public virtual int width
        {
            get { return Internal_GetWidth(this); }
            set { throw new Exception("The size of this texture can not be changed."); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
            set { throw new Exception("The size of this texture can not be changed."); }
        }

        static int Internal_GetWidth(Texture texture)
        {
            return INTERNAL_CALL_Internal_GetWidth(texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetWidth(Texture texture);

        static int Internal_GetHeight(Texture texture)
        {
            return INTERNAL_CALL_Internal_GetHeight(texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetHeight(Texture texture);

        public extern FilterMode filterMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int anisoLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TextureWrapMode wrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float mipMapBias
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

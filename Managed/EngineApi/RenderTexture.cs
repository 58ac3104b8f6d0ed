using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A texture that cameras render into. Its description (size, depth, format, mip maps, cube) can change
    // only while it has no surface on the device; on devices without render surfaces Create answers false.
    public class RenderTexture : Texture
    {
        public RenderTexture(int width, int height, int depth, RenderTextureFormat format)
        {
            Internal_CreateRenderTexture(this);
            this.width = width;
            this.height = height;
            this.depth = depth;
            this.format = format;
        }

        public RenderTexture(int width, int height, int depth)
        {
            Internal_CreateRenderTexture(this);
            this.width = width;
            this.height = height;
            this.depth = depth;
        }

        static void Internal_CreateRenderTexture(RenderTexture rt)
        {
            INTERNAL_CALL_Internal_CreateRenderTexture(rt);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CreateRenderTexture(RenderTexture rt);

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
        {
            return INTERNAL_CALL_GetTemporary(width, height, depthBuffer, format);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer)
        {
            return GetTemporary(width, height, depthBuffer, RenderTextureFormat.ARGB32);
        }

        public static RenderTexture GetTemporary(int width, int height)
        {
            return GetTemporary(width, height, 0, RenderTextureFormat.ARGB32);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RenderTexture INTERNAL_CALL_GetTemporary(int width, int height, int depthBuffer,
                                                               RenderTextureFormat format);

        public static void ReleaseTemporary(RenderTexture temp)
        {
            INTERNAL_CALL_ReleaseTemporary(temp);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ReleaseTemporary(RenderTexture temp);

        static int Internal_GetWidth(RenderTexture mono)
        {
            return INTERNAL_CALL_Internal_GetWidth(mono);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetWidth(RenderTexture mono);

        static void Internal_SetWidth(RenderTexture mono, int width)
        {
            INTERNAL_CALL_Internal_SetWidth(mono, width);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetWidth(RenderTexture mono, int width);

        static int Internal_GetHeight(RenderTexture mono)
        {
            return INTERNAL_CALL_Internal_GetHeight(mono);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetHeight(RenderTexture mono);

        static void Internal_SetHeight(RenderTexture mono, int height)
        {
            INTERNAL_CALL_Internal_SetHeight(mono, height);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetHeight(RenderTexture mono, int height);

        public override int width
        {
            get { return Internal_GetWidth(this); }
            set { Internal_SetWidth(this, value); }
        }

        public override int height
        {
            get { return Internal_GetHeight(this); }
            set { Internal_SetHeight(this, value); }
        }

        public extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPowerOfTwo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern RenderTextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool useMipMap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isCubemap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public bool Create()
        {
            return INTERNAL_CALL_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Create(RenderTexture self);

        public void Release()
        {
            INTERNAL_CALL_Release(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Release(RenderTexture self);

        public bool IsCreated()
        {
            return INTERNAL_CALL_IsCreated(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_IsCreated(RenderTexture self);

        public void SetGlobalShaderProperty(string propertyName)
        {
            INTERNAL_CALL_SetGlobalShaderProperty(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalShaderProperty(RenderTexture self, string propertyName);

        public void SetBorderColor(Color color)
        {
            INTERNAL_CALL_SetBorderColor(this, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetBorderColor(RenderTexture self, ref Color color);

        public static extern RenderTexture active
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector2 GetTexelOffset()
        {
            return Internal_GetTexelOffset(this);
        }

        static Vector2 Internal_GetTexelOffset(RenderTexture tex)
        {
            return INTERNAL_CALL_Internal_GetTexelOffset(tex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Internal_GetTexelOffset(RenderTexture tex);
    }
}

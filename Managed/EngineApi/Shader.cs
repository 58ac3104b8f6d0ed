using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A shader asset: found by name; global keywords and properties every shader sees; per-shader LOD,
    // queue and static values.
    public sealed class Shader : Object
    {
        public static Shader Find(string name)
        {
            return INTERNAL_CALL_Find(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Shader INTERNAL_CALL_Find(string name);

        // Parses every shader again from its text.
        public static void ClearAll()
        {
            INTERNAL_CALL_ClearAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClearAll();

        // False when the shader draws with the built-in substitute because this device cannot run it.
        public extern bool isSupported { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static void EnableKeyword(string keyword)
        {
            INTERNAL_CALL_EnableKeyword(keyword);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EnableKeyword(string keyword);

        public static void DisableKeyword(string keyword)
        {
            INTERNAL_CALL_DisableKeyword(keyword);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DisableKeyword(string keyword);

        public extern int maximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int globalMaximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int renderQueue { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static void SetGlobalColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetGlobalColor(propertyName, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalColor(string propertyName, ref Color color);

        public static void SetGlobalFloat(string propertyName, float value)
        {
            INTERNAL_CALL_SetGlobalFloat(propertyName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalFloat(string propertyName, float value);

        public static void SetGlobalTexture(string propertyName, Texture texture)
        {
            INTERNAL_CALL_SetGlobalTexture(propertyName, texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalTexture(string propertyName, Texture texture);

        public static void SetGlobalMatrix(string propertyName, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetGlobalMatrix(propertyName, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalMatrix(string propertyName, ref Matrix4x4 matrix);

        public static void SetGlobalTexGenMode(string propertyName, int mode)
        {
            INTERNAL_CALL_SetGlobalTexGenMode(propertyName, mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalTexGenMode(string propertyName, int mode);

        public static void SetGlobalTextureMatrixName(string propertyName, string matrixName)
        {
            INTERNAL_CALL_SetGlobalTextureMatrixName(propertyName, matrixName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalTextureMatrixName(string propertyName, string matrixName);

        public void SetStaticFloat(string propertyName, float value)
        {
            INTERNAL_CALL_SetStaticFloat(this, propertyName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetStaticFloat(Shader self, string propertyName, float value);

        public float GetStaticFloat(string propertyName)
        {
            return INTERNAL_CALL_GetStaticFloat(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetStaticFloat(Shader self, string propertyName);

        public void SetStaticColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetStaticColor(this, propertyName, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetStaticColor(Shader self, string propertyName, ref Color color);

        public Color GetStaticColor(string propertyName)
        {
            return INTERNAL_CALL_GetStaticColor(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Color INTERNAL_CALL_GetStaticColor(Shader self, string propertyName);

        public void SetStaticTexture(string propertyName, Texture texture)
        {
            INTERNAL_CALL_SetStaticTexture(this, propertyName, texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetStaticTexture(Shader self, string propertyName, Texture texture);

        public Texture GetStaticTexture(string propertyName)
        {
            return INTERNAL_CALL_GetStaticTexture(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Texture INTERNAL_CALL_GetStaticTexture(Shader self, string propertyName);

        // The integer every renderer uses for the name; the same name gives the same ID for the whole run.
        public static int PropertyToID(string name)
        {
            return INTERNAL_CALL_PropertyToID(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_PropertyToID(string name);
    }
}

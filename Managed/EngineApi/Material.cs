using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A shader with property values. Made at run time from shader text, a shader or another material; such
    // materials never change the asset they were copied from.
    public class Material : Object
    {
        public Material(string contents)
        {
            Internal_CreateWithString(this, contents);
        }

        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        public Material(Material source)
        {
            Internal_CreateWithMaterial(this, source);
        }

        static void Internal_CreateWithString(Material mono, string contents)
        {
            INTERNAL_CALL_Internal_CreateWithString(mono, contents);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CreateWithString(Material mono, string contents);

        static void Internal_CreateWithShader(Material mono, Shader shader)
        {
            INTERNAL_CALL_Internal_CreateWithShader(mono, shader);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CreateWithShader(Material mono, Shader shader);

        static void Internal_CreateWithMaterial(Material mono, Material source)
        {
            INTERNAL_CALL_Internal_CreateWithMaterial(mono, source);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CreateWithMaterial(Material mono, Material source);

        // The default shader when the material has none.
        public extern Shader shader
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Color color
        {
            get { return GetColor("_Color"); }
            set { SetColor("_Color", value); }
        }

        public Texture mainTexture
        {
            get { return GetTexture("_MainTex"); }
            set { SetTexture("_MainTex", value); }
        }

        public Vector2 mainTextureOffset
        {
            get { return GetTextureOffset("_MainTex"); }
            set { SetTextureOffset("_MainTex", value); }
        }

        public Vector2 mainTextureScale
        {
            get { return GetTextureScale("_MainTex"); }
            set { SetTextureScale("_MainTex", value); }
        }

        public void SetColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetColor(this, propertyName, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColor(Material self, string propertyName, ref Color color);

        public Color GetColor(string propertyName)
        {
            return INTERNAL_CALL_GetColor(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Color INTERNAL_CALL_GetColor(Material self, string propertyName);

        // A null texture clears the property.
        public void SetTexture(string propertyName, Texture texture)
        {
            INTERNAL_CALL_SetTexture(this, propertyName, texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTexture(Material self, string propertyName, Texture texture);

        public Texture GetTexture(string propertyName)
        {
            return INTERNAL_CALL_GetTexture(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Texture INTERNAL_CALL_GetTexture(Material self, string propertyName);

        public Vector2 GetTextureOffset(string propertyName)
        {
            return INTERNAL_CALL_Internal_GetTextureOffset(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Internal_GetTextureOffset(Material self, string propertyName);

        public Vector2 GetTextureScale(string propertyName)
        {
            return INTERNAL_CALL_Internal_GetTextureScale(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Internal_GetTextureScale(Material self, string propertyName);

        public void SetTextureOffset(string propertyName, Vector2 offset)
        {
            INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTextureOffset(Material self, string propertyName, ref Vector2 offset);

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale);

        public void SetMatrix(string propertyName, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(this, propertyName, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Material self, string propertyName, ref Matrix4x4 matrix);

        public Matrix4x4 GetMatrix(string propertyName)
        {
            return INTERNAL_CALL_GetMatrix(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_GetMatrix(Material self, string propertyName);

        public void SetFloat(string propertyName, float value)
        {
            INTERNAL_CALL_SetFloat(this, propertyName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetFloat(Material self, string propertyName, float value);

        public float GetFloat(string propertyName)
        {
            return INTERNAL_CALL_GetFloat(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetFloat(Material self, string propertyName);

        public bool HasProperty(string propertyName)
        {
            return INTERNAL_CALL_HasProperty(this, propertyName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HasProperty(Material self, string propertyName);

        public string GetTag(string tag, bool searchFallbacks)
        {
            return GetTag(tag, searchFallbacks, "");
        }

        public string GetTag(string tag, bool searchFallbacks, string defaultValue)
        {
            return INTERNAL_CALL_GetTag(this, tag, searchFallbacks, defaultValue);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_GetTag(Material self, string tag, bool searchFallbacks,
                                                  string defaultValue);

        // Floats and colours become start·(1 - t) + end·t, t clamped to 0..1.
        public void Lerp(Material start, Material end, float t)
        {
            INTERNAL_CALL_Lerp(this, start, end, t);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Lerp(Material self, Material start, Material end, float t);

        public extern int passCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void SetPass(int pass)
        {
            INTERNAL_CALL_SetPass(this, pass);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPass(Material self, int pass);

        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public void CopyPropertiesFromMaterial(Material source)
        {
            INTERNAL_CALL_CopyPropertiesFromMaterial(this, source);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CopyPropertiesFromMaterial(Material self, Material source);
    }
}

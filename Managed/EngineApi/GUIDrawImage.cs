namespace ZelvoEngine
{
    // Images drawn into a GUI rectangle, stretched, cropped or fitted to its aspect.
    public partial class GUI
    {
        const string kBlendImageShader =
            "Shader \"__GUI_IMAGE_BLEND\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n" +
            " SubShader { Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }\n" +
            " Blend SrcAlpha OneMinusSrcAlpha\n" +
            " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }\n" +
            " Pass { SetTexture [_MainTex] { combine primary * texture DOUBLE, primary * texture DOUBLE } } } }";
        const string kOpaqueImageShader =
            "Shader \"__GUI_IMAGE_OPAQUE\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n" +
            " SubShader { Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }\n" +
            " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }\n" +
            " Pass { SetTexture [_MainTex] { combine primary * texture DOUBLE, primary } } } }";
        const int kHideAndDontSave = 13;

        static Material s_BlendMaterial;
        static Material s_OpaqueMaterial;

        public static void DrawImage(Rect position, Texture image)
        {
            DrawImage(position, image, 0, true, 0);
        }

        public static void DrawImage(Rect position, Texture image, int scaleMode)
        {
            DrawImage(position, image, scaleMode, true, 0);
        }

        public static void DrawImage(Rect position, Texture image, int scaleMode, bool alphaBlend)
        {
            DrawImage(position, image, scaleMode, alphaBlend, 0);
        }

        public static void DrawImage(Rect position, Texture image, int scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (imageAspect == 0)
                imageAspect = (float)image.width / image.height;
            Material material = alphaBlend ? ImageMaterial(ref s_BlendMaterial, kBlendImageShader)
                                           : ImageMaterial(ref s_OpaqueMaterial, kOpaqueImageShader);
            Rect destination, source;
            if (ImageRects(position, scaleMode, imageAspect, out destination, out source))
                Graphics.DrawTexture(destination, image, source, 0, 0, 0, 0, s_Color, material);
        }

        static Material ImageMaterial(ref Material material, string shaderText)
        {
            if (!material)
            {
                material = new Material(shaderText);
                material.hideFlags = kHideAndDontSave;
                material.shader.hideFlags = kHideAndDontSave;
            }
            return material;
        }

        // Where an image of the aspect goes in the position and which part of it shows: 0 stretches it, 1
        // crops it to fill the position, 2 fits it inside; any other mode draws nothing.
        internal static bool ImageRects(Rect position, int scaleMode, float imageAspect, out Rect destination,
                                        out Rect source)
        {
            float destinationAspect = position.width / position.height;
            destination = position;
            source = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
                case 0:
                    return true;
                case 1:
                    if (imageAspect < destinationAspect)
                    {
                        float k = imageAspect / destinationAspect;
                        source = new Rect(0, (1 - k) * 0.5f, 1, k);
                    }
                    else
                    {
                        float k = destinationAspect / imageAspect;
                        source = new Rect(0.5f - k * 0.5f, 0, k, 1);
                    }
                    return true;
                case 2:
                    if (imageAspect < destinationAspect)
                    {
                        float k = imageAspect / destinationAspect;
                        destination = new Rect(position.x + position.width * (1 - k) * 0.5f, position.y,
                                               k * position.width, position.height);
                    }
                    else
                    {
                        float k = destinationAspect / imageAspect;
                        destination = new Rect(position.x, position.y + position.height * (1 - k) * 0.5f,
                                               position.width, k * position.height);
                    }
                    return true;
                default:
                    return false;
            }
        }
    }
}

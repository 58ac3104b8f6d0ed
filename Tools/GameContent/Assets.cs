using System.Collections.Generic;
using System.IO;

namespace GameContent
{
    // Textures, materials, meshes and clips of a document. Pictures and sounds are the art tool's files
    // (Tools/GameArt/README.md names them); where the art folder lacks one, the builder draws a stand-in.
    public sealed class Assets
    {
        public const int ShaderVertexLit = 6;
        public const int ShaderDiffuse = 7;
        public const int ShaderUnlit = 110;
        public const int ShaderVertexColored = 111;
        public const int ShaderParticlesAdditive = 200;
        public const int ShaderParticlesAlpha = 203;
        public const int FontMaterial = 10100;
        public const int Font = 10102;

        readonly Document m_Doc;
        readonly string m_ArtFolder;
        public readonly List<string> Missing = new List<string>();

        public Assets(Document doc, string artFolder)
        {
            m_Doc = doc;
            m_ArtFolder = artFolder;
        }

        bool HasArt(string file)
        {
            if (m_ArtFolder != null && File.Exists(Path.Combine(m_ArtFolder, file)))
                return true;
            if (!Missing.Contains(file))
                Missing.Add(file);
            return false;
        }

        // Pictures without any transparency: 16 bits a texel with no alpha. Every other sheet keeps four bits
        // of alpha (the builder dithers both, so gradients keep their look).
        static readonly string[] kOpaquePictures = {"craft_opponent.png", "craft_player.png", "ground.png",
                                                    "menu_large_sheet.png", "scenery.png", "white.png"};

        static string FormatOf(string file)
        {
            return System.Array.IndexOf(kOpaquePictures, file) >= 0 ? "RGB565" : "ARGB4444";
        }

        // Pictures shown smaller than the art tool draws them, with the largest side they are stored at: the
        // effects' 64-pixel frames and the debris' pieces seldom cover 32 screen pixels, the clouds' 256-pixel
        // tiles 128, a repeat of the ground 64. No menu quad is cut from the large menu sheet (its template
        // hangs out of sight): its backdrop is kept as a token. Every other picture is shown texel for texel
        // by a camera of 320 units on the 320-pixel screen, and keeps its size.
        static readonly Dictionary<string, int> kShownSizes = new Dictionary<string, int> {
            {"effects_sheet.png", 512}, {"debris_sheet.png", 512}, {"tile_sheet.png", 512}, {"ground.png", 256},
            {"menu_large_sheet.png", 64}};

        // Pictures drawn minified somewhere (in the distance, or smaller than their texels): the only ones with
        // mip maps.
        static readonly string[] kMinifiedPictures = {"debris_sheet.png", "effects_sheet.png", "ground.png",
                                                      "scenery.png", "streak.png", "tile_sheet.png"};

        // A sheet by the art's file name; "repeat" for the sheets whose rectangles reach past an edge or that
        // tile.
        public string Texture(string file, bool repeat, double[] standIn)
        {
            string name = "Texture " + file;
            if (m_Doc.Has(name))
                return name;
            JObject fields = new JObject();
            fields.Add("m_Name", Path.GetFileNameWithoutExtension(file));
            if (HasArt(file))
                fields.Add("image", file);
            else
                fields.Add("pattern", new JObject {{"kind", "frame"}, {"width", 64}, {"height", 64}, {"edge", 4},
                                                   {"colors", new object[] {standIn, new object[] {1, 1, 1, 1}}}});
            fields.Add("format", FormatOf(file));
            // No script reads a sheet's pixels: the engine drops its copy once the picture is uploaded.
            fields.Add("m_IsReadable", false);
            fields.Add("mipmaps", System.Array.IndexOf(kMinifiedPictures, file) >= 0);
            int shownSize;
            if (kShownSizes.TryGetValue(file, out shownSize))
                fields.Add("maxSize", shownSize);
            fields.Add("m_TextureSettings", new JObject {{"m_FilterMode", 1}, {"m_WrapMode", repeat ? 0 : 1}});
            m_Doc.Add("Texture2D", name, fields);
            return name;
        }

        public string Material(string name, int shader, string texture, double[] color, double tiling)
        {
            return Material(name, Refs.Builtin(shader), texture, color, tiling);
        }

        public string Material(string name, JObject shader, string texture, double[] color, double tiling)
        {
            JObject properties = new JObject();
            if (color != null)
                properties.Add("m_Colors", new object[] {new object[] {new JObject {{"name", "_Color"}}, color}});
            if (texture != null)
                properties.Add("m_TexEnvs", new object[] {new object[] {
                    new JObject {{"name", "_MainTex"}},
                    new JObject {{"m_Texture", Refs.To(texture)}, {"m_Scale", Refs.V(tiling, tiling)}}}});
            m_Doc.Add("Material", name, new JObject {{"m_Name", name}, {"m_Shader", shader},
                                                     {"m_SavedProperties", properties}});
            return name;
        }

        // An atlas material: the sheet's texels times the vertex colours, alpha blended (the quads fade by
        // their vertex alpha).
        public string SheetMaterial(string file)
        {
            string name = "Material " + file;
            if (!m_Doc.Has(name))
                Material(name, ShaderVertexColored, Texture(file, false, new double[] {0.3, 0.4, 0.6, 1}),
                         new double[] {1, 1, 1, 1}, 1);
            return name;
        }

        // The HUD's atlas shader: the sheet's colours as drawn, its alpha times the vertex alpha. The HUD sets
        // its quads' vertex colours to (0, 0, 0, alpha) and fades them by the alpha alone.
        const string kAlphaAtlasShader =
            "Shader \"Dravenholt/Atlas Vertex Alpha\" {\n" +
            "  Properties { _MainTex (\"Atlas\", 2D) = \"white\" {} }\n" +
            "  SubShader {\n" +
            "    Tags { \"Queue\"=\"Transparent\" \"RenderType\"=\"Transparent\" }\n" +
            "    Lighting Off Cull Off ZWrite Off Fog { Mode Off }\n" +
            "    Blend SrcAlpha OneMinusSrcAlpha\n" +
            "    BindChannels { Bind \"Color\", color Bind \"Vertex\", vertex Bind \"TexCoord\", texcoord }\n" +
            "    Pass { SetTexture [_MainTex] { combine texture, texture * primary } }\n" +
            "  }\n" +
            "}";

        public string AlphaSheetMaterial(string file)
        {
            string name = "Alpha Material " + file;
            if (m_Doc.Has(name))
                return name;
            const string shader = "Shader Atlas Vertex Alpha";
            if (!m_Doc.Has(shader))
                m_Doc.Add("Shader", shader, new JObject {{"m_Name", "Dravenholt/Atlas Vertex Alpha"},
                                                         {"m_Script", kAlphaAtlasShader}});
            return Material(name, Refs.To(shader), Texture(file, false, new double[] {0.3, 0.4, 0.6, 1}),
                            new double[] {1, 1, 1, 1}, 1);
        }

        public string Clip(string name, string file, bool music)
        {
            if (m_Doc.Has(name))
                return name;
            if (!HasArt(file))
                return null;
            JObject fields = new JObject {{"m_Name", Path.GetFileNameWithoutExtension(file)}, {"wav", file}};
            if (music)
                fields.Add("compression", "ima4");
            m_Doc.Add("AudioClip", name, fields);
            return name;
        }

        public object ClipRef(string file, bool music)
        {
            string name = Clip("Clip " + file, file, music);
            return name == null ? null : Refs.To(name);
        }

        public object[] ClipRefs(params string[] files)
        {
            List<object> found = new List<object>();
            foreach (string file in files)
            {
                object clip = ClipRef(file, false);
                if (clip != null)
                    found.Add(clip);
            }
            return found.ToArray();
        }

        // The unit quad the run-time quads start from: in the local XZ plane, white, its front down.
        public string QuadMesh()
        {
            const string name = "Mesh Quad";
            if (!m_Doc.Has(name))
                m_Doc.Add("Mesh", name, new JObject {
                    {"m_Name", "Quad"},
                    {"vertices", new object[] {Refs.V(-0.5, 0, -0.5), Refs.V(0.5, 0, -0.5), Refs.V(-0.5, 0, 0.5),
                                               Refs.V(0.5, 0, 0.5)}},
                    {"normals", new object[] {Refs.V(0, -1, 0), Refs.V(0, -1, 0), Refs.V(0, -1, 0), Refs.V(0, -1, 0)}},
                    {"uv", new object[] {Refs.V(1, 0), Refs.V(0, 0), Refs.V(1, 1), Refs.V(0, 1)}},
                    {"colors", new object[] {Refs.V(1, 1, 1, 1), Refs.V(1, 1, 1, 1), Refs.V(1, 1, 1, 1),
                                             Refs.V(1, 1, 1, 1)}},
                    {"triangles", new object[] {0, 1, 2, 3, 2, 1}}});
            return name;
        }

        public string GeneratedMesh(string name, JObject generator)
        {
            if (!m_Doc.Has(name))
                m_Doc.Add("Mesh", name, new JObject {{"m_Name", name}, {"generator", generator}});
            return name;
        }

        // A shape given by its vertices and triangles: flat-shaded (each triangle its own three vertices) so the
        // low-poly facets read under a single light.
        public string FacetedMesh(string name, double[][] points, int[] triangles)
        {
            if (m_Doc.Has(name))
                return name;
            List<object> vertices = new List<object>();
            List<object> normals = new List<object>();
            List<object> uv = new List<object>();
            List<object> indices = new List<object>();
            for (int t = 0; t + 2 < triangles.Length; t += 3)
            {
                double[] a = points[triangles[t]], b = points[triangles[t + 1]], c = points[triangles[t + 2]];
                double[] u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                double[] v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                // Clockwise seen from outside: the normal is v x u in the engine's left-handed frame.
                double[] n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                double length = System.Math.Sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (length > 0)
                    for (int k = 0; k < 3; k++)
                        n[k] = System.Math.Round(n[k] / length, 5);
                foreach (double[] p in new[] {a, b, c})
                {
                    indices.Add(vertices.Count);
                    vertices.Add(Refs.V(p[0], p[1], p[2]));
                    normals.Add(Refs.V(n[0], n[1], n[2]));
                    // Top-down projection onto the craft's texture, which is drawn seen from above.
                    uv.Add(Refs.V(System.Math.Round(0.5 + p[0] / 16, 4), System.Math.Round(0.5 + p[2] / 16, 4)));
                }
            }
            m_Doc.Add("Mesh", name, new JObject {{"m_Name", name}, {"vertices", vertices}, {"normals", normals},
                                                 {"uv", uv}, {"triangles", indices}});
            return name;
        }
    }
}

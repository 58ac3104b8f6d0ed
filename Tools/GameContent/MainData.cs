using System.Collections.Generic;

namespace GameContent
{
    // "mainData": the global managers and settings, every script asset of the game, and level 0, the title
    // screen.
    public static class MainData
    {
        public const int MenuLayer = 10;

        public static Document Build(ScriptCatalog scripts, Dictionary<string, int> tags, string art)
        {
            Document doc = new Document("mainData", scripts, tags, 100);
            Assets assets = new Assets(doc, art);
            List<string> tagNames = new List<string>();
            foreach (KeyValuePair<string, int> tag in tags)
                if (tag.Value >= 20000)
                    tagNames.Add(tag.Key);
            tagNames.Sort((a, b) => tags[a].CompareTo(tags[b]));

            doc.AddAt(1, "PlayerSettings", new JObject {{"companyName", "Zelvo"}, {"productName", "Dravenholt"},
                                                        {"defaultScreenWidth", 480}, {"defaultScreenHeight", 320}});
            doc.AddAt(2, "InputManager", null);
            doc.AddAt(3, "TagManager", new JObject {{"tags", tagNames}, {"User Layer 8", "Hud"},
                                                    {"User Layer 9", "Play"}, {"User Layer 10", "Menu"},
                                                    {"User Layer 11", "Help"}, {"User Layer 12", "Craft Body"}});
            doc.AddAt(4, "AudioManager", null);
            doc.AddAt(5, "ScriptMapper", new JObject {{"m_Shaders", new JObject {{"m_ObjectToName", new object[] {
                new object[] {Refs.Builtin(Assets.ShaderVertexLit), "VertexLit"},
                new object[] {Refs.Builtin(Assets.ShaderDiffuse), "Diffuse"},
                new object[] {Refs.Builtin(Assets.ShaderUnlit), "Unlit/Texture"},
                new object[] {Refs.Builtin(Assets.ShaderVertexColored), "Unlit/Transparent Vertex Colored"},
                new object[] {Refs.Builtin(Assets.ShaderParticlesAdditive), "Particles/Additive"},
                new object[] {Refs.Builtin(Assets.ShaderParticlesAlpha), "Particles/Alpha Blended"}}}}}});
            List<object> scriptRefs = new List<object>();
            List<string> names = new List<string>(scripts.BehaviourNames);
            names.Sort(System.StringComparer.Ordinal);
            foreach (string name in names)
                scriptRefs.Add(Refs.In(Scripts.FileName, "Script " + name));
            doc.AddAt(6, "MonoManager", new JObject {
                {"m_Scripts", scriptRefs},
                {"m_AssemblyNames", new object[] {"ZelvoEngine.dll", "", ScriptCatalog.FirstPassAssembly,
                                                  ScriptCatalog.GameAssembly}},
                {"m_AssemblyIdentifiers", new object[] {"Zelvo Engine Special", "", ScriptCatalog.FirstPassAssembly,
                                                        ScriptCatalog.GameAssembly}}});
            doc.AddAt(7, "RenderManager", null);
            // The game runs at 30 frames a second; physics steps with it.
            doc.AddAt(8, "TimeManager", new JObject {{"Fixed Timestep", 1.0 / 30}});
            doc.AddAt(9, "AnimationManager", null);
            doc.AddAt(10, "DelayedCallManager", null);
            doc.AddAt(11, "PhysicsManager", new JObject {{"m_Gravity", Refs.V(0, -9.81, 0)}});
            doc.AddAt(12, "BuildSettings", new JObject {{"levels", new object[] {"Title", "Game"}}});
            doc.AddAt(13, "NotificationManager", null);
            doc.AddAt(14, "QualitySettings", null);
            doc.AddAt(15, "ResourceManager", null);
            doc.AddAt(16, "NetworkManager", null);
            doc.AddAt(17, "MasterServerInterface", null);
            doc.AddAt(19, "BehaviourManager", null);
            doc.AddAt(20, "FixedBehaviourManager", null);
            doc.AddAt(21, "LateBehaviourManager", null);
            doc.AddAt(22, "UpdateManager", null);
            doc.AddAt(23, "RenderSettings", new JObject {{"m_AmbientLight", Refs.V(0.45, 0.45, 0.5, 1)}});
            doc.AddAt(24, "LightmapSettings", null);

            BuildTitle(doc, assets);
            Program.ReportMissing(assets);
            return doc;
        }

        static void BuildTitle(Document doc, Assets assets)
        {
            // An orthographic camera looking along +z at the title's layout: 480 x 320 units fill the screen,
            // nearer quads have smaller z.
            doc.Object("Title Camera").At(0, 0, -10)
                .With(20, "Camera", new JObject {{"m_ClearFlags", 2}, {"m_BackGroundColor", Refs.V(0.05, 0.07, 0.12, 1)},
                                                 {"near clip plane", 0.3}, {"far clip plane", 50},
                                                 {"orthographic", true}, {"orthographic size", 160},
                                                 {"m_CullingMask", new JObject {{"m_Bits", 1 << MenuLayer}}}})
                .With(81, "AudioListener", new JObject {{"m_Enabled", true}});

            Entity root = doc.Object("TitleRoot");
            string large = QuadTemplate(doc, assets, "TitleLargeQuad", "title_large.png");
            string small = QuadTemplate(doc, assets, "TitleSmallQuad", "title_small.png");

            // The darkening overlay: a full-screen quad in front of everything, black at alpha 0 until a fade.
            string overlayMaterial = assets.Material("Title Overlay", Assets.ShaderVertexColored,
                                                     assets.Texture("white.png", false, new double[] {1, 1, 1, 1}),
                                                     new double[] {0, 0, 0, 0}, 1);
            Entity overlay = doc.Object("TitleOverlay").At(0, 0, 0.05).Layer(MenuLayer).Pitched(-90)
                .Scaled(480, 1, 320)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true},
                                                        {"m_Materials", new object[] {Refs.To(overlayMaterial)}}});
            root.Child(overlay);

            Entity music = doc.Object("MusicPrefab", "MusicPrefab").Template().At(0, -5000, 0)
                .With(82, "AudioSource", new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false},
                                                       {"m_Volume", 0.6}, {"Loop", true}});

            object titleMusic = assets.ClipRef("music_title.wav", true);
            doc.Object("Title").Script("TitleSequence", new JObject {
                {"musicPrefab", music.Ref},
                {"quadParent", root.TransformRef},
                {"largeQuadPrefab", Refs.To(large)},
                {"smallQuadPrefab", Refs.To(small)},
                {"panelPrefab", Refs.To(large)},
                {"overlayMaterial", Refs.To(overlayMaterial)},
                {"pages", new object[] {null, null}},
                {"buttons", new object[] {null, null, null, null}},
                {"buttonRects", TitleButtonRects()},
                {"titleMusic", titleMusic}});

            doc.Object("Title Light").Pitched(50)
                .With(108, "Light", new JObject {{"m_Enabled", true}, {"m_Type", 1}, {"m_Color", Refs.V(1, 0.97, 0.9, 1)},
                                                 {"m_Intensity", 0.7}});
        }

        // The tap areas of the four title buttons in the tilted layout: the buttons' centres (layout pixels from
        // the bottom-left corner) turned by 45 degrees, as the title's hit test turns the touch; each area is a
        // band across the middle of its button, so neighbouring buttons do not share a point.
        static object[] TitleButtonRects()
        {
            double[][] buttons = {new double[] {105, -56, 354, 64}, new double[] {169, -65, 252, 54},
                                  new double[] {177, -106, 180, 54}, new double[] {204, -132, 152, 52}};
            object[] rects = new object[buttons.Length];
            double c = System.Math.Sqrt(0.5);
            for (int i = 0; i < buttons.Length; i++)
            {
                double px = buttons[i][0] + 240, py = buttons[i][1] + 160;
                double vx = c * (px - py), vy = c * (px + py);
                double w = buttons[i][2] * 0.3, h = buttons[i][3] * 0.6;
                rects[i] = new JObject {{"x", System.Math.Round(vx - w / 2, 2)}, {"y", System.Math.Round(vy - h / 2, 2)},
                                        {"width", System.Math.Round(w, 2)}, {"height", System.Math.Round(h, 2)}};
            }
            return rects;
        }

        // A quad template of a sheet: a mesh of its own for the copies to rebuild, the sheet's material. Stored
        // asleep far below the layout.
        public static string QuadTemplate(Document doc, Assets assets, string name, string sheet)
        {
            return QuadTemplateOf(doc, assets, name, assets.SheetMaterial(sheet));
        }

        public static string QuadTemplateOf(Document doc, Assets assets, string name, string material)
        {
            doc.Object(name).Template().At(0, -10000, 0)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true},
                                                        {"m_Materials", new object[] {Refs.To(material)}}});
            return name;
        }
    }
}

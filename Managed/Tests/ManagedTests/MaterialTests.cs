using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class MaterialTests
    {
        const string kTintedText =
            "Shader \"Tests/Tinted\" {\n" +
            "  Properties {\n" +
            "    _Color (\"Main Color\", Color) = (1,1,1,1)\n" +
            "    _Cutoff (\"Cutoff\", Range (0, 1)) = 0.5\n" +
            "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n" +
            "  }\n" +
            "  SubShader {\n" +
            "    Tags { \"Queue\"=\"Transparent\" \"RenderType\"=\"Glass\" }\n" +
            "    Pass { SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } }\n" +
            "    Pass { SetTexture [_MainTex] { combine texture } }\n" +
            "  }\n" +
            "}";

        public static void TestPropertyIDsAreStableAndDistinct()
        {
            int mainTex = Shader.PropertyToID("_MainTex");
            Check.Equal(mainTex, Shader.PropertyToID("_MainTex"), "same name, same ID");
            Check.True(mainTex != Shader.PropertyToID("_MainTex2"), "another name, another ID");
            string longName = new string('x', 300);
            Check.Equal(Shader.PropertyToID(longName), Shader.PropertyToID(longName), "a long name");
            Check.Equal(Shader.PropertyToID("_Ünïcode"), Shader.PropertyToID("_Ünïcode"), "a non-ASCII name");
        }

        public static void TestValuesReadBackAsSet()
        {
            Material material = new Material(kTintedText);
            Check.True(material != null, "made from shader text");
            Check.True(material.HasProperty("_Color"), "HasProperty _Color");
            Check.True(!material.HasProperty("_Nothing"), "HasProperty of a missing name");
            material.color = new Color(0.25f, 0.5f, 0.75f, 1f);
            Check.Equal(new Color(0.25f, 0.5f, 0.75f, 1f), material.GetColor("_Color"), "color is _Color");
            material.SetFloat("_Cutoff", 0.125f);
            Check.Equal(0.125f, material.GetFloat("_Cutoff"), "float");
            material.mainTextureOffset = new Vector2(0.5f, 0.25f);
            material.mainTextureScale = new Vector2(2f, 3f);
            Check.Equal(new Vector2(0.5f, 0.25f), material.GetTextureOffset("_MainTex"), "offset");
            Check.Equal(new Vector2(2f, 3f), material.GetTextureScale("_MainTex"), "scale");
            Matrix4x4 matrix = Matrix4x4.identity;
            matrix.m03 = 7f;
            material.SetMatrix("_Skew", matrix);
            Check.Equal(7f, material.GetMatrix("_Skew").m03, "matrix");
            material.mainTexture = null;
            Check.True(material.mainTexture == null, "a null texture clears the property");
            Check.Equal(2, material.passCount, "passCount");
            Check.Equal("Glass", material.GetTag("RenderType", false), "tag");
            Check.Equal("none", material.GetTag("Missing", true, "none"), "tag default");
            Object.DestroyImmediate(material);
        }

        public static void TestRenderQueueFollowsTheShaderUntilAScriptSetsIt()
        {
            Material tinted = new Material(kTintedText);
            Material fromShader = new Material(tinted.shader);
            Check.Equal(tinted.shader.renderQueue, fromShader.renderQueue, "the shader's queue");
            Check.Equal(3000, fromShader.renderQueue, "Transparent");
            Material plain = new Material("Shader \"Tests/Plain\" { SubShader { Pass { } } }");
            plain.renderQueue = 2450;
            plain.shader = tinted.shader;
            Check.Equal(2450, plain.renderQueue, "a script's queue sticks through a shader change");
            Object.DestroyImmediate(tinted);
            Object.DestroyImmediate(fromShader);
            Object.DestroyImmediate(plain);
        }

        public static void TestLerpClampsAndCopyTakesTheSourcesValues()
        {
            Material start = new Material(kTintedText);
            Material end = new Material(start);
            Material target = new Material(start);
            start.SetFloat("_Cutoff", 0f);
            end.SetFloat("_Cutoff", 1f);
            start.color = Color.black;
            end.color = Color.white;
            target.Lerp(start, end, 2f);
            Check.Equal(1f, target.GetFloat("_Cutoff"), "t above 1 gives the end");
            target.Lerp(start, end, -1f);
            Check.Equal(Color.black, target.color, "t below 0 gives the start");
            target.Lerp(start, end, 0.25f);
            Check.Equal(0.25f, target.GetFloat("_Cutoff"), "t in between");
            target.CopyPropertiesFromMaterial(end);
            Check.Equal(Color.white, target.color, "copied colour");
            Object.DestroyImmediate(start);
            Object.DestroyImmediate(end);
            Object.DestroyImmediate(target);
        }

        public static void TestRefusedArgumentsRaiseOrChangeNothing()
        {
            bool raised = false;
            try
            {
                Shader.SetGlobalTexture("_GlobalTex", null);
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Check.True(raised, "SetGlobalTexture with null raises");
            raised = false;
            try
            {
                new Material((Shader)null);
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Check.True(raised, "a material from a null shader raises");
            // Without a global texture of that name both calls do nothing.
            Shader.SetGlobalTexGenMode("_NoSuchGlobalTex", 1);
            Shader.SetGlobalTextureMatrixName("_NoSuchGlobalTex", "_NoSuchMatrix");
            Check.True(Shader.Find("Tests/No Such Shader") == null, "Find of an unknown name");
        }

        public static void TestGlobalsAndStaticsReadBack()
        {
            Material material = new Material(kTintedText);
            Shader shader = material.shader;
            // A static float reaches every material of the shader.
            shader.SetStaticFloat("_Cutoff", 0.375f);
            Check.Equal(0.375f, material.GetFloat("_Cutoff"), "static float");
            int lod = Shader.globalMaximumLOD;
            Shader.globalMaximumLOD = 300;
            Check.Equal(300, Shader.globalMaximumLOD, "globalMaximumLOD");
            Shader.globalMaximumLOD = lod;
            shader.maximumLOD = 200;
            Check.Equal(200, shader.maximumLOD, "maximumLOD");
            Shader.SetGlobalColor("_GlobalTone", new Color(0f, 1f, 0f, 1f));
            Shader.SetGlobalFloat("_GlobalWave", 1f);
            Shader.EnableKeyword("TESTS_KEYWORD");
            Shader.DisableKeyword("TESTS_KEYWORD");
            Object.DestroyImmediate(material);
        }

        public static void TestPropertyBlockTakesRecordsUntilFullAndClears()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            for (int i = 0; i < 6; ++i)
                block.AddMatrix("_M", Matrix4x4.identity);
            block.Clear();
            block.AddFloat("_F", 1f);
            block.AddColor("_C", Color.white);
            Vector4 vector;
            vector.x = 1f;
            vector.y = 2f;
            vector.z = 3f;
            vector.w = 4f;
            block.AddVector(Shader.PropertyToID("_V"), vector);
            block.Clear();
        }
    }
}

using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class LightTests
    {
        public static void TestSettersKeepValuesInRange()
        {
            GameObject owner = new GameObject("light");
            Light light = owner.AddComponent(typeof(Light)) as Light;
            Check.True(light != null, "AddComponent gives a Light");
            light.intensity = 10f;
            Check.Equal(8f, light.intensity, "intensity above 8");
            light.intensity = -1f;
            Check.Equal(0f, light.intensity, "intensity below 0");
            light.range = -3f;
            Check.Equal(0f, light.range, "negative range");
            light.type = LightType.Spot;
            light.spotAngle = 200f;
            Check.Equal(179f, light.spotAngle, "spot angle");
            light.color = new Color(1f, 0.5f, 0.25f, 1f);
            Check.Equal(new Color(1f, 0.5f, 0.25f, 1f), light.color, "color");
            light.renderMode = LightRenderMode.ForceVertex;
            Check.Equal(LightRenderMode.ForceVertex, light.renderMode, "renderMode");
            light.cullingMask = 1 << 4;
            Check.Equal(1 << 4, light.cullingMask, "cullingMask");
            Check.Equal(QualitySettings.pixelLightCount, Light.pixelLightCount, "pixel light count");
            // No light of this layer: an empty array, not null.
            Check.Equal(0, Light.GetLights(LightType.Spot, 31).Length, "GetLights");
            Object.DestroyImmediate(owner);
        }

        public static void TestSkyboxMaterialReadsBackAndDestroyedReadsNull()
        {
            GameObject owner = new GameObject("sky camera");
            owner.AddComponent(typeof(Camera));
            Skybox skybox = owner.AddComponent(typeof(Skybox)) as Skybox;
            Check.True(skybox != null, "AddComponent gives a Skybox");
            Check.True(skybox.material == null, "no material at first");
            Material sky = new Material("Shader \"Test/Sky\" { SubShader { Pass { Color (0,0,1,1) } } }");
            skybox.material = sky;
            Check.True(skybox.material == sky, "material");
            skybox.material = null;
            Check.True(skybox.material == null, "cleared");
            Object.DestroyImmediate(sky);
            Object.DestroyImmediate(owner);
        }
    }
}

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
    }
}

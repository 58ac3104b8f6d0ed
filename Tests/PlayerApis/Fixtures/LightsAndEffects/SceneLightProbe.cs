using System;
using ZelvoEngine;

// Lights, render settings, lightmaps, a projector, the camera's sky box and a lens flare changed by a script,
// each read back and logged; the frames show the lights (the lamp's raised range from the third frame, when the
// lamp moves), the ambient light, the projection, the sky and, from the fifth frame on, the fog.
public class SceneLightProbe : MonoBehaviour
{
    public Light sun;
    public Light lamp;
    public Projector projector;
    public Material projected;
    public Material cameraSky;
    public Material levelSky;
    public LensFlare lensFlare;
    public Flare glint;
    public TextAsset program;
    public Texture2D otherLightmap;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string C(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static string Name(ZelvoEngine.Object named)
    {
        return named == null ? "null" : named.name;
    }

    static string Lightmaps()
    {
        string text = "";
        foreach (LightmapPack pack in LightmapSettings.lightmaps)
            text += " " + Name(pack.lightmap);
        return text;
    }

    void Start()
    {
        sun.type = LightType.Directional;
        sun.color = new Color(0.2f, 0.6f, 0.4f, 1);
        Debug.Log("light type " + sun.type + " colour " + C(sun.color));
        sun.intensity = 10;
        string high = F(sun.intensity);
        sun.intensity = -1;
        string low = F(sun.intensity);
        sun.intensity = 1;
        Debug.Log("light intensity " + high + " " + low + " " + F(sun.intensity));
        lamp.range = -3;
        string negative = F(lamp.range);
        lamp.range = 50;
        Debug.Log("light range " + negative + " " + F(lamp.range));
        Debug.Log("lights directional on layer 8: " + Light.GetLights(LightType.Directional, 8).Length +
                  ", point on 9: " + Light.GetLights(LightType.Point, 9).Length + ", point on 8: " +
                  Light.GetLights(LightType.Point, 8).Length + ", directional on 12: " +
                  Light.GetLights(LightType.Directional, 12).Length);

        RenderSettings.ambientLight = new Color(0.4f, 0.2f, 0, 1);
        RenderSettings.skybox = levelSky;
        Debug.Log("ambient " + C(RenderSettings.ambientLight) + ", level sky " + Name(RenderSettings.skybox) +
                  ", fog " + RenderSettings.fog);

        Skybox sky = (Skybox)GetComponent(typeof(Skybox));
        string before = Name(sky.material);
        sky.material = cameraSky;
        Debug.Log("camera sky " + before + " then " + Name(sky.material));

        projector.material = projected;
        projector.orthographic = true;
        projector.orthographicSize = 1.4f;
        projector.aspectRatio = 3;
        projector.nearClipPlane = 1;
        projector.farClipPlane = 20;
        projector.fieldOfView = 30;
        projector.ignoreLayers = 1 << 11;
        Debug.Log("projector " + Name(projector.material) + " orthographic " + projector.orthographic + " size " +
                  F(projector.orthographicSize) + " aspect " + F(projector.aspectRatio) + " clip " +
                  F(projector.nearClipPlane) + " to " + F(projector.farClipPlane) + " view " +
                  F(projector.fieldOfView) + " ignores " + projector.ignoreLayers);

        string flareBefore = Name(lensFlare.flare);
        lensFlare.flare = glint;
        lensFlare.brightness = 0.25f;
        lensFlare.color = new Color(1, 0.5f, 0, 1);
        Debug.Log("lens flare " + flareBefore + " then " + Name(lensFlare.flare) + " brightness " +
                  F(lensFlare.brightness) + " colour " + C(lensFlare.color));

        string lightmapsBefore = Lightmaps();
        LightmapPack replacement = new LightmapPack();
        replacement.lightmap = otherLightmap;
        LightmapSettings.lightmaps = new LightmapPack[] {replacement, new LightmapPack()};
        string refused;
        try
        {
            LightmapSettings.lightmaps = new LightmapPack[] {null};
            refused = "accepted";
        }
        catch (NullReferenceException)
        {
            refused = "refused";
        }
        Debug.Log("lightmaps" + lightmapsBefore + " then" + Lightmaps() + ", a null pack " + refused);

        Debug.Log("program " + program.name + " (" + program.GetType().Name + ") " +
                  program.text.Split('\n')[0]);
    }

    void Update()
    {
        // A light's bounds follow its range only once it moves.
        if (Time.frameCount == 3)
            lamp.transform.position = new Vector3(2, 3.5f, -29);
        if (Time.frameCount != 5)
            return;
        RenderSettings.fog = true;
        RenderSettings.fogColor = new Color(0, 0, 1, 1);
        RenderSettings.fogDensity = 0.1f;
        Debug.Log("fog " + RenderSettings.fog + " colour " + C(RenderSettings.fogColor) + " density " +
                  F(RenderSettings.fogDensity));
    }
}

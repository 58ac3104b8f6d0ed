using System;
using ZelvoEngine;

// A camera's projection, viewport, matrices, conversions and rendering calls, a light's shadow, cone, mode,
// mask, cookie and flare fields and the level's halo and flare strengths, each set and read back by a script
// and logged; the frames show the culling mask (1), a layer's cull distance and the unattenuated light (2), a
// replacement shader (3), the light's culling mask (4) and a clear after drawing (5).
public class CameraProbe : MonoBehaviour
{
    public Camera spare;
    public Light lamp;
    public Texture2D square;
    public Flare glint;
    public Shader red;

    Camera self;
    RenderTexture target;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static string R(Rect r)
    {
        return "(" + F(r.x) + ", " + F(r.y) + ", " + F(r.width) + ", " + F(r.height) + ")";
    }

    static string Name(ZelvoEngine.Object named)
    {
        return named == null ? "null" : named.name;
    }

    static string Names(Camera[] cameras)
    {
        string text = cameras.Length.ToString();
        foreach (Camera camera in cameras)
            text += " " + Name(camera);
        return text;
    }

    void Start()
    {
        self = (Camera)GetComponent(typeof(Camera));
        string cameras = Names(Camera.allCameras);

        self.fieldOfView = 90;
        self.nearClipPlane = 0.5f;
        self.farClipPlane = 200;
        self.orthographicSize = 3;
        self.depth = 2;
        self.aspect = 2;
        Matrix4x4 explicitAspect = self.projectionMatrix;
        self.ResetAspect();
        Matrix4x4 projection = self.projectionMatrix;
        Debug.Log("camera fov " + F(self.fieldOfView) + " clip " + F(self.nearClipPlane) + " to " +
                  F(self.farClipPlane) + " size " + F(self.orthographicSize) + " depth " + F(self.depth) +
                  " aspect 2 gives " + F(explicitAspect.m00) + " " + F(explicitAspect.m11) + ", reset " +
                  F(self.aspect) + " gives " + F(projection.m00) + " " + F(projection.m11));

        Debug.Log("camera screen " + F(Camera.GetScreenWidth()) + " x " + F(Camera.GetScreenHeight()));
        Debug.Log("conversions viewport to screen " + V(self.ViewportToScreenPoint(new Vector3(0.5f, 0.25f, 7))) +
                  " screen to viewport " + V(self.ScreenToViewportPoint(new Vector3(80, 360, 3))) +
                  " screen to world " + V(self.ScreenToWorldPoint(new Vector3(240, 360, 10))) +
                  " viewport to world " + V(self.ViewportToWorldPoint(new Vector3(0.5f, 1, 5))) + " ray " +
                  self.ScreenPointToRay(new Vector3(160, 480, 33)));

        self.orthographic = true;
        string ortho = self.orthographic + " " + V(self.ScreenToWorldPoint(new Vector3(160, 480, 4)));
        self.orthographic = false;
        Debug.Log("orthographic " + ortho + ", then " + self.orthographic + " " +
                  V(self.ScreenToWorldPoint(new Vector3(160, 480, 4))));

        self.rect = new Rect(0.25f, 0, 0.5f, 1);
        string quarter = R(self.pixelRect) + " " + F(self.pixelWidth) + " x " + F(self.pixelHeight);
        self.pixelRect = new Rect(0, 120, 320, 240);
        Debug.Log("viewport " + quarter + ", pixels " + R(self.rect) + " " + F(self.pixelWidth) + " x " +
                  F(self.pixelHeight) + " centre " + V(self.ViewportToScreenPoint(new Vector3(0.5f, 0.5f, 0))));
        self.rect = new Rect(0, 0, 1, 1);

        // A view from 10 further back: the point 10 in front of the eye moves with it.
        Matrix4x4 back = self.worldToCameraMatrix;
        back.m23 -= 10;
        self.worldToCameraMatrix = back;
        string moved = V(self.ScreenToWorldPoint(new Vector3(160, 240, 10)));
        self.ResetWorldToCameraMatrix();
        Debug.Log("view matrix moved " + moved + " reset " + V(self.ScreenToWorldPoint(new Vector3(160, 240, 10))));

        Matrix4x4 zoomed = self.projectionMatrix;
        zoomed.m11 *= 2;
        self.projectionMatrix = zoomed;
        self.fieldOfView = 60;
        string kept = F(self.projectionMatrix.m11);
        self.ResetProjectionMatrix();
        Debug.Log("projection set " + kept + " after a new field of view, reset " + F(self.projectionMatrix.m11));

        self.cullingMask = ~(1 << 10);
        self.nearClipPlane = 0.3f;
        self.farClipPlane = 1000;
        Debug.Log("culling mask " + self.cullingMask);

        float[] distances = self.layerCullDistances;
        string refused;
        try
        {
            self.layerCullDistances = new float[31];
            refused = "accepted";
        }
        catch (Exception e)
        {
            refused = e.Message;
        }
        Debug.Log("layer distances " + distances.Length + " " + F(distances[9]) + ", 31 of them '" + refused + "'");

        spare.layerCullDistances = new float[32];
        self.layerCullDistances = Distances(9, 5);
        spare.CopyFrom(self);
        Debug.Log("copy fov " + F(spare.fieldOfView) + " depth " + F(spare.depth) + " mask " + spare.cullingMask +
                  " at " + V(spare.transform.position) + " distance " + F(spare.layerCullDistances[9]));
        self.layerCullDistances = new float[32];

        target = new RenderTexture(64, 64, 16);
        target.name = "Target";
        spare.targetTexture = target;
        Debug.Log("cameras " + cameras + ", with a target " + Names(Camera.allCameras) + ", target " +
                  Name(spare.targetTexture));

        // A copy takes the other camera's target texture and depth, and with them its list: the drawn
        // cameras (on the screen) or those that only render when asked (into a texture).
        GameObject copyObject = new GameObject("Copy");
        Camera copy = (Camera)copyObject.AddComponent(typeof(Camera));
        string added = Names(Camera.allCameras);
        copy.CopyFrom(spare);
        string intoTexture = Names(Camera.allCameras) + " " + Name(copy.targetTexture);
        copy.targetTexture = null;
        copy.targetTexture = target;
        copy.CopyFrom(self);
        Debug.Log("copy lists added " + added + ", from a texture camera " + intoTexture +
                  ", from a screen camera " + Names(Camera.allCameras) + " " + Name(copy.targetTexture));
        copy.enabled = false;
        Destroy(copyObject);

        Debug.Log("cubemaps " + self.RenderToCubemap((Cubemap)null, 63) + " " +
                  self.RenderToCubemap((RenderTexture)null, 63) + " " +
                  spare.RenderToCubemap(new Cubemap(16, TextureFormat.RGB24, false), 63));

        lamp.shadows = LightShadows.Soft;
        lamp.shadowStrength = 3;
        lamp.shadowConstantBias = 20;
        lamp.shadowObjectSizeBias = -2;
        string shadows = lamp.shadows + " " + F(lamp.shadowStrength) + " " + F(lamp.shadowConstantBias) + " " +
                         F(lamp.shadowObjectSizeBias);
        lamp.spotAngle = 200;
        string wide = F(lamp.spotAngle);
        lamp.spotAngle = 0.5f;
        Debug.Log("light shadows " + shadows + ", spot " + wide + " " + F(lamp.spotAngle) + ", biases then " +
                  F(lamp.shadowConstantBias) + " " + F(lamp.shadowObjectSizeBias) + " strength " +
                  F(lamp.shadowStrength));

        lamp.renderMode = LightRenderMode.ForceVertex;
        lamp.cullingMask = 1 << 3;
        string mask = lamp.renderMode + " " + lamp.cullingMask;
        lamp.cullingMask = -1;
        lamp.cookie = square;
        string pointCookie = Name(lamp.cookie);
        lamp.type = LightType.Spot;
        lamp.cookie = square;
        string spotCookie = Name(lamp.cookie);
        lamp.cookie = null;
        lamp.type = LightType.Point;
        lamp.flare = glint;
        string flare = Name(lamp.flare);
        lamp.flare = null;
        Debug.Log("light mode " + mask + ", cookie as point " + pointCookie + " as spot " + spotCookie +
                  ", flare " + flare + " then " + Name(lamp.flare) + ", attenuate " + lamp.attenuate);

        Light.pixelLightCount = 3;
        string light = Light.pixelLightCount + " " + QualitySettings.pixelLightCount;
        QualitySettings.pixelLightCount = 1;
        Debug.Log("pixel lights " + light + ", then " + Light.pixelLightCount);

        string strengths = F(RenderSettings.haloStrength) + " " + F(RenderSettings.flareStrength);
        RenderSettings.haloStrength = 1.5f;
        RenderSettings.flareStrength = 0.25f;
        Debug.Log("strengths " + strengths + " then " + F(RenderSettings.haloStrength) + " " +
                  F(RenderSettings.flareStrength));
    }

    static float[] Distances(int layer, float distance)
    {
        float[] distances = new float[32];
        distances[layer] = distance;
        return distances;
    }

    void Update()
    {
        transform.position += new Vector3(0, 0, 0.1f);
        int frame = Time.frameCount;
        if (frame == 2)
        {
            Debug.Log("velocity " + V(self.velocity));
            self.cullingMask = -1;
            self.layerCullDistances = Distances(9, 5);
            lamp.attenuate = false;

            spare.RenderDontRestore();
            string current = Name(Camera.current) + " " + Name(RenderTexture.active);
            Camera.SetupCurrent(null);
            string none = Name(Camera.current) + " " + Name(RenderTexture.active);
            Camera.SetupCurrent(self);
            Debug.Log("current after a render " + current + ", none " + none + ", set up " + Name(Camera.current));
        }
        if (frame == 3)
        {
            self.layerCullDistances = new float[32];
            self.SetReplacementShader(red, "");
        }
        if (frame == 4)
        {
            self.ResetReplacementShader();
            lamp.cullingMask = 0;
        }
    }

    void OnPostRender()
    {
        if (Time.frameCount == 5)
        {
            self.backgroundColor = new Color(0, 1, 0, 1);
            self.DoClear();
        }
    }
}

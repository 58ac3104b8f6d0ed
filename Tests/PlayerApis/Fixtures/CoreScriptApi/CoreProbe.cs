using System;
using System.Collections;
using ZelvoEngine;
using Object = ZelvoEngine.Object;
using Random = ZelvoEngine.Random;

// Calls the core script API once each and logs what it reads back, one line a call.
public class CoreProbe : MonoBehaviour
{
    int frame;
    int ticks;

    static void Say(string text)
    {
        MonoBehaviour.PrintToLog("core " + text);
    }

    // Calls one of the API's calls that do nothing here and says so once it has returned; a call that throws
    // says what it threw, and the probe goes on.
    static void Quiet(string name, Action call)
    {
        string outcome;
        try
        {
            call();
            outcome = "returned";
        }
        catch (Exception e)
        {
            outcome = "threw " + e.GetType().Name;
        }
        Say("quiet " + name + " " + outcome);
    }

    static string Found(Object thing)
    {
        return thing != null ? "1" : "0";
    }

    static string V(Vector3 v)
    {
        return v.x.ToString("F4") + " " + v.y.ToString("F4") + " " + v.z.ToString("F4");
    }

    static void SayShortcuts(Component part)
    {
        GameObject owner = part.gameObject;
        Say(owner.name + " component shortcuts " + Found(part.light) + Found(part.animation) + Found(part.guiText) +
            Found(part.networkView) + Found(part.guiElement) + Found(part.guiTexture) + Found(part.collider) +
            Found(part.hingeJoint) + Found(part.particleEmitter));
        Say(owner.name + " object shortcuts " + Found(owner.light) + Found(owner.animation) + Found(owner.constantForce) +
            Found(owner.audio) + Found(owner.guiText) + Found(owner.networkView) + Found(owner.guiElement) +
            Found(owner.guiTexture) + Found(owner.hingeJoint));
    }

    void Start()
    {
        Component self = this;
        GameObject probe = gameObject;
        SayShortcuts(self);
        // A network view keeps nothing in the data, not even its game object: the kit gets its one here.
        GameObject kit = GameObject.Find("Kit");
        kit.AddComponent(typeof(NetworkView));
        SayShortcuts(kit.transform);
        Say("tag " + self.tag + " " + probe.tag + " " + self.CompareTag("Player") + " " + probe.CompareTag("Player") +
            " " + self.CompareTag("Respawn"));
        Say("with tag " + GameObject.FindGameObjectWithTag("MainCamera").name);
        try
        {
            Say("undefined tag " + self.CompareTag("NoSuchTag"));
        }
        catch (ZelvoException error)
        {
            Say("refused " + error.Message);
        }
        try
        {
            Say("undefined tag " + probe.CompareTag("NoSuchTag"));
        }
        catch (ZelvoException error)
        {
            Say("refused " + error.Message);
        }
        try
        {
            Say("undefined tag " + GameObject.FindGameObjectWithTag("NoSuchTag"));
        }
        catch (ZelvoException error)
        {
            Say("refused " + error.Message);
        }
        Say("components " + self.GetComponents(typeof(CoreReceiver)).Length);
        Say("layer " + probe.layer + " " + LayerMask.LayerToName(probe.layer) + " " +
            LayerMask.NameToLayer("Ignore Raycast") + " " + LayerMask.NameToLayer("Nowhere") + " [" +
            LayerMask.LayerToName(31) + "]");
        Quiet("isStatic", () => probe.isStatic = true);
        Say("static " + probe.isStatic);
        Component[] receivers = self.GetComponents(typeof(CoreReceiver));
        Say("enabled " + ((Behaviour)receivers[0]).enabled + " " + ((Behaviour)receivers[1]).enabled);
        Say("gui layout " + useGUILayout);
        self.SendMessageUpwards("Hear", "up");
        self.BroadcastMessage("Hear", "down");
        probe.PlayAnimation(null);
        probe.StopAnimation();

        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        Say("primitive " + cube.name + " " + Found(cube.GetComponent(typeof(MeshFilter))) +
            Found(cube.GetComponent(typeof(BoxCollider))) + Found(cube.GetComponent(typeof(MeshRenderer))) + " " +
            (GameObject.CreatePrimitive((PrimitiveType)5) == null));

        Say("all cameras " + Object.FindObjectsOfTypeAll(typeof(Camera)).Length + " clips " +
            Object.FindObjectsOfTypeAll(typeof(AnimationClip)).Length + " assets " +
            Object.FindObjectsOfTypeIncludingAssets(typeof(AnimationClip)).Length);
        int before = cube.hideFlags;
        cube.hideFlags = 2;
        Say("hide flags " + before + " " + cube.hideFlags);

        ScriptableObject asset = ScriptableObject.CreateInstance("CoreAsset");
        Say("scriptable " + (asset is CoreAsset) + " " + (ScriptableObject.CreateInstance("Nobody") == null));
        Quiet("SetDirty", () => asset.SetDirty());

        Leaf().active = false;
        Say("inactive " + Leaf().active + " " + Leaf().gameObject.active);
        Leaf().active = true;
        Say("active " + Leaf().active);

        Random.seed = 0;
        float value = Random.value;
        Say("random value " + value.ToString("R") + " seed " + Random.seed);
        Random.seed = 0;
        Vector2 circle = Random.insideUnitCircle;
        Say("random circle " + circle.x.ToString("F4") + " " + circle.y.ToString("F4"));
        Random.seed = 0;
        Say("random on sphere " + V(Random.onUnitSphere));
        Random.seed = 0;
        Say("random in sphere " + V(Random.insideUnitSphere));
        Random.seed = 0;
        Quaternion turn = Random.rotation;
        Say("random rotation " + turn.x.ToString("F4") + " " + turn.y.ToString("F4") + " " +
            turn.z.ToString("F4") + " " + turn.w.ToString("F4"));

        PlayerPrefs.SetFloat("Core.Float", 2.5F);
        PlayerPrefs.SetInt("Core.Int", 7);
        Say("prefs " + PlayerPrefs.GetFloat("Core.Float") + " " + PlayerPrefs.GetFloat("Core.Missing", 1.5F) + " " +
            PlayerPrefs.HasKey("Core.Float") + " " + PlayerPrefs.HasKey("Core.Missing"));
        PlayerPrefs.DeleteKey("Core.Float");
        Say("prefs deleted " + PlayerPrefs.HasKey("Core.Float") + " " + PlayerPrefs.HasKey("Core.Int"));
        PlayerPrefs.DeleteAll();
        Say("prefs cleared " + PlayerPrefs.HasKey("Core.Int"));

        Quiet("Debug.DrawLine", () => Debug.DrawLine(Vector3.zero, Vector3.one, Color.red));
        Quiet("Debug.Break", () => Debug.Break());
        Say("debug build " + Debug.isDebugBuild);
        Say("debug text caf\u00e9 \ud83d\ude00 lone \ud800 end");

        Quiet("Gizmos.DrawLine", () => Gizmos.DrawLine(Vector3.zero, Vector3.one));
        Quiet("Gizmos.DrawWireSphere", () => Gizmos.DrawWireSphere(Vector3.zero, 1));
        Quiet("Gizmos.DrawSphere", () => Gizmos.DrawSphere(Vector3.zero, 1));
        Quiet("Gizmos.DrawWireCube", () => Gizmos.DrawWireCube(Vector3.zero, Vector3.one));
        Quiet("Gizmos.DrawCube", () => Gizmos.DrawCube(Vector3.zero, Vector3.one));
        Quiet("Gizmos.DrawIcon", () => Gizmos.DrawIcon(Vector3.zero, "icon"));
        Quiet("Gizmos.DrawGUITexture", () => Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), null));
        Quiet("Gizmos.DrawFrustum", () => Gizmos.DrawFrustum(Vector3.zero, 60, 10, 1, 1));
        Quiet("Gizmos.color", () => Gizmos.color = Color.red);
        Quiet("Gizmos.matrix", () => Gizmos.matrix = Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one));
        Color gizmoColor = Gizmos.color;
        Say("gizmos " + gizmoColor.r + " " + gizmoColor.g + " " + gizmoColor.b + " " + gizmoColor.a + " " +
            Gizmos.matrix.isIdentity);

        Quiet("PreloadLevel 1", () => Application.PreloadLevel(1));
        Quiet("PreloadLevel Extra", () => Application.PreloadLevel("Extra"));
        Say("application " + Application.GetStreamProgressForLevel(1) + " " + Application.GetStreamProgressForLevel(-1) +
            " " + Application.GetStreamProgressForLevel("Nowhere") + " " + Application.streamedBytes + " " +
            Application.isPlaying + " " + Application.platform);
        Say("data path " + Application.dataPath.EndsWith("/Data"));
        Say("version " + Application.zelvoVersion + " " + Application.GetNumericZelvoVersion("2.1a1").ToString("x8"));
        Application.ExternalCall("Ping");
        bool background = Application.runInBackground;
        Application.runInBackground = true;
        Say("background " + background + " " + Application.runInBackground + " [" + Application.srcValue + "][" +
            Application.absoluteURL + "]");
        Application.runInBackground = false;
        Resources.Load("loose");
        int clips = Object.FindObjectsOfTypeAll(typeof(AnimationClip)).Length;
        int meshes = Object.FindObjectsOfTypeAll(typeof(Mesh)).Length;
        new Mesh();
        int withLoose = Object.FindObjectsOfTypeAll(typeof(Mesh)).Length;
        Application.GarbageCollectUnusedAssets();
        Say("collect " + (withLoose - meshes) + " " + (Object.FindObjectsOfTypeAll(typeof(Mesh)).Length - meshes) + " " +
            (cube != null) + " " + clips + " " + Object.FindObjectsOfTypeAll(typeof(AnimationClip)).Length);
        Quiet("OpenURL not an address", () => Application.OpenURL("not an address"));
        Quiet("OpenURL http", () => Application.OpenURL("http://zelvo.example/dravenholt"));

        StartCoroutine(Tick());
    }

    Component Leaf()
    {
        return transform.Find("Leaf");
    }

    IEnumerator Tick()
    {
        while (true)
        {
            ++ticks;
            yield return null;
        }
    }

    void Update()
    {
        ++frame;
        Animation playing = animation;
        if (frame == 1)
        {
            Say("ticks " + ticks);
            StopAllCoroutines();
            playing.playAutomatically = true;
            AnimationClip hold = playing["Hold"].clip;
            playing.clip = hold;
            Say("animation " + playing.playAutomatically + " " + playing.clip.name);
            playing.Play("Slide");
            AnimationState slide = playing["Slide"];
            slide.layer = 2;
            slide.blendMode = AnimationBlendMode.Additive;
            slide.normalizedTime = 0.25F;
            Say("state " + slide.layer + " " + slide.blendMode + " " + slide.normalizedTime + " " + slide.time);
            slide.name = "Renamed";
            Say("renamed " + slide.name + " " + (playing["Renamed"] != null) + " " + (playing["Slide"] != null));
            Application.LoadLevelAdditive(1);
            Quiet("Quit", () => Application.Quit());
        }
        else if (frame == 3)
        {
            Say("ticks " + ticks);
            AnimationState renamed = playing["Renamed"];
            playing.Rewind();
            Say("rewound " + renamed.time + " " + renamed.normalizedTime);
            Say("additive " + (GameObject.Find("ExtraThing") != null) + " " + (GameObject.Find("Root") != null) + " " +
                Application.loadedLevel);
        }
        else if (frame == 4)
            Say("still running");
    }

    void OnLevelWasLoaded(int level)
    {
        Say("level loaded " + level);
    }

    void OnApplicationQuit()
    {
        Say("quitting at " + frame);
        Quiet("CancelQuit", () => Application.CancelQuit());
    }
}

using System;
using ZelvoEngine;

// Hands the engine counts, indices, sizes and rectangles far past anything it holds, one case a line
// ("limit NAME: outcome", the outcome being what the call answered or the exception it raised), then plays
// on. It sits on the camera: from inside the camera's render it culls nothing and renders that camera again,
// and it counts the camera's cullings of each frame.
public class ScriptLimits : MonoBehaviour
{
    delegate string Case();

    int frames;
    int culls;

    static void Run(string name, Case body)
    {
        string outcome;
        try
        {
            outcome = body();
        }
        catch (Exception e)
        {
            outcome = e.GetType().Name;
        }
        Debug.Log("limit " + name + ": " + outcome);
    }

    static string Length(Array array)
    {
        return array == null ? "null" : array.Length.ToString();
    }

    void Start()
    {
        // The cube the re-render would clear stays at the centre of the view; the one the renderer cases
        // change is drawn to its left.
        GameObject centre = GameObject.CreatePrimitive(PrimitiveType.Cube);
        centre.transform.position = new Vector3(0, 1, 0);
        centre.transform.localScale = new Vector3(3, 3, 3);
        GameObject probe = GameObject.CreatePrimitive(PrimitiveType.Cube);
        probe.transform.position = new Vector3(-3, 4, 0);
        Renderer renderer = probe.renderer;
        Mesh mesh = ((MeshFilter)probe.GetComponent(typeof(MeshFilter))).mesh;
        Texture2D small = new Texture2D(2, 2);
        LineRenderer line = (LineRenderer)new GameObject("Line").AddComponent(typeof(LineRenderer));
        ParticleEmitter emitter =
            (ParticleEmitter)new GameObject("Particles").AddComponent("EllipsoidParticleEmitter");

        Run("SetSubsetIndex(int.MaxValue, 0)", () =>
        {
            renderer.SetSubsetIndex(int.MaxValue, 0);
            return Length(renderer.sharedMaterials);
        });
        Run("SetSubsetIndex(100000000, 0)", () =>
        {
            renderer.SetSubsetIndex(100000000, 0);
            return Length(renderer.sharedMaterials);
        });
        Run("SetSubsetIndex(3, 1)", () =>
        {
            renderer.SetSubsetIndex(3, 1);
            return Length(renderer.sharedMaterials);
        });
        // Drawn every frame from here on: a submesh the mesh does not have.
        Run("SetSubsetIndex(0, int.MaxValue)", () =>
        {
            renderer.SetSubsetIndex(0, int.MaxValue);
            return Length(renderer.sharedMaterials);
        });
        Run("subMeshCount = 2000000000", () =>
        {
            mesh.subMeshCount = 2000000000;
            return mesh.subMeshCount.ToString();
        });
        Run("subMeshCount = int.MinValue", () =>
        {
            Mesh other = new Mesh();
            other.subMeshCount = int.MinValue;
            return other.subMeshCount.ToString();
        });
        Run("GetTriangles(int.MaxValue)", () => Length(mesh.GetTriangles(int.MaxValue)));
        Run("SetTriangles(triangle, int.MaxValue)", () =>
        {
            mesh.SetTriangles(new int[] { 0, 1, 2 }, int.MaxValue);
            return Length(mesh.triangles);
        });
        Run("SetTriangles(index past the vertices, 0)", () =>
        {
            mesh.SetTriangles(new int[] { 0, 1, int.MaxValue }, 0);
            return Length(mesh.triangles);
        });
        Run("vertices = 70000", () =>
        {
            Mesh other = new Mesh();
            other.vertices = new Vector3[70000];
            return other.vertexCount.ToString();
        });
        Run("GetPixels(0, 0, 10001, 10000)", () => Length(small.GetPixels(0, 0, 10001, 10000)));
        Run("GetPixels(0, 0, int.MaxValue, int.MaxValue)",
            () => Length(small.GetPixels(0, 0, int.MaxValue, int.MaxValue)));
        Run("GetPixels(int.MaxValue, int.MaxValue, 2, 2)",
            () => Length(small.GetPixels(int.MaxValue, int.MaxValue, 2, 2)));
        Run("GetPixels(0, 0, 2, 3)", () => Length(small.GetPixels(0, 0, 2, 3)));
        Run("GetPixels(mip int.MaxValue)", () => Length(small.GetPixels(int.MaxValue)));
        Run("SetPixels(0, 0, int.MaxValue, int.MaxValue, 4 colours)", () =>
        {
            small.SetPixels(0, 0, int.MaxValue, int.MaxValue, new Color[4]);
            return "done";
        });
        Run("SetPixels(int.MaxValue, int.MaxValue, 1, 1, 1 colour)", () =>
        {
            small.SetPixels(int.MaxValue, int.MaxValue, 1, 1, new Color[1]);
            return "done";
        });
        Run("GetPixel(int.MinValue, int.MaxValue)", () => small.GetPixel(int.MinValue, int.MaxValue).ToString());
        Run("new Texture2D(int.MaxValue, 4)", () => new Texture2D(int.MaxValue, 4).width.ToString());
        Run("new Texture2D(65536, 65536)", () => new Texture2D(65536, 65536).width.ToString());
        Run("new Cubemap(int.MaxValue)",
            () => new Cubemap(int.MaxValue, TextureFormat.ARGB32, false).width.ToString());
        Run("Resize(int.MaxValue, int.MaxValue)", () =>
        {
            Texture2D other = new Texture2D(2, 2);
            return other.Resize(int.MaxValue, int.MaxValue) + " " + other.width;
        });
        Run("PackTextures(padding and size int.MaxValue)", () =>
        {
            Texture2D atlas = new Texture2D(2, 2);
            return Length(atlas.PackTextures(new Texture2D[] { new Texture2D(4, 4) }, int.MaxValue, int.MaxValue));
        });
        Run("ReadPixels(huge rectangle, int.MaxValue, int.MaxValue)", () =>
        {
            small.ReadPixels(new Rect(-1e9f, -1e9f, 1e9f, 1e9f), int.MaxValue, int.MaxValue);
            return "done";
        });
        Run("RenderTexture.GetTemporary(int.MaxValue, int.MaxValue)",
            () => (RenderTexture.GetTemporary(int.MaxValue, int.MaxValue) == null).ToString());
        Run("new RenderTexture(65536, 65536).Create()",
            () => new RenderTexture(65536, 65536, 16).Create().ToString());
        Run("SetVertexCount(int.MaxValue)", () =>
        {
            line.SetVertexCount(int.MaxValue);
            line.SetVertexCount(3);
            line.SetPosition(int.MaxValue, Vector3.zero);
            return "done";
        });
        Run("Emit(int.MaxValue)", () =>
        {
            emitter.Emit(int.MaxValue);
            return emitter.particleCount.ToString();
        });
        Run("GetChild(int.MaxValue)", () => probe.transform.GetChild(int.MaxValue).name);
        Run("GetTouch(int.MaxValue)", () => iPhoneInput.GetTouch(int.MaxValue).fingerId.ToString());
        Run("Random.Range(int.MinValue, int.MaxValue)", () =>
        {
            int value = ZelvoEngine.Random.Range(int.MinValue, int.MaxValue);
            return (value != int.MaxValue).ToString();
        });
        Run("layer = 1000", () =>
        {
            probe.layer = 1000;
            return probe.layer.ToString();
        });
        Run("LayerToName(int.MaxValue)", () => "'" + LayerMask.LayerToName(int.MaxValue) + "'");
        Run("SetPass(int.MaxValue)", () =>
        {
            renderer.sharedMaterial.SetPass(int.MaxValue);
            return "done";
        });
        Run("Screen.SetResolution(int.MaxValue, int.MaxValue)", () =>
        {
            Screen.SetResolution(int.MaxValue, int.MaxValue, false);
            return "done";
        });
    }

    void OnGUI()
    {
        if (frames != 2)
            return;
        GUIContent content = new GUIContent("text");
        Rect area = new Rect(0, 0, 100, 20);
        Run("GetCursorPixelPosition(int.MaxValue) in " + Event.current.type,
            () => GUI.skin.textField.GetCursorPixelPosition(area, content, int.MaxValue).ToString());
        Run("DrawWithTextSelection(int.MinValue, int.MaxValue) in " + Event.current.type, () =>
        {
            if (Event.current.type == EventType.Repaint)
                GUI.skin.textField.DrawWithTextSelection(area, content, 1, int.MinValue, int.MaxValue);
            return "done";
        });
        Run("Window(int.MaxValue) in " + Event.current.type, () =>
        {
            GUI.Window(int.MaxValue, new Rect(0, 0, 50, 50), delegate(int id) { GUI.Label(new Rect(0, 0, 10, 10), "x"); }, "w");
            return "done";
        });
    }

    void OnPreCull()
    {
        ++culls;
    }

    void OnPostRender()
    {
        Debug.Log("cullings in frame " + frames + ": " + culls);
        culls = 0;
    }

    // After the scene's opaque objects: renders the current camera again from inside its own render.
    void OnRenderObject()
    {
        Camera current = Camera.current;
        if (current == null)
            return;
        int mask = current.cullingMask;
        current.cullingMask = 0;
        current.Render();
        current.cullingMask = mask;
    }

    void Update()
    {
        if (++frames == 5)
            Debug.Log("playing on at frame " + frames);
    }
}

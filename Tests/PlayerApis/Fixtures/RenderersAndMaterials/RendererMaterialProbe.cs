using System;
using ZelvoEngine;

// Renderers, their material slots and mesh filters, materials made and changed by a script, shader settings and
// a property block, each read back and logged. The frames: the tinted left panel turned green (frame 1), left
// out once disabled (2), drawn by the script with the white pass after the camera (3), the right panel's
// smaller mesh and a small panel drawn with a property block above the others (4); in every frame, a panel at
// the top drawn only with global shader properties (1), then with a static texture of its shader (2).
public class RendererMaterialProbe : MonoBehaviour
{
    public MeshRenderer left;
    public MeshRenderer right;
    public MeshFilter filter;
    public SkinnedMeshRenderer skin;
    public Material tinted;
    public Material white;
    public Texture2D tile;
    public Mesh panel;
    public Mesh small;
    public Texture2D frame;
    public Material globals;

    Material blocked;
    Material cubeMaterial;
    Material cubeCopy;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string C(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static string V(Vector2 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ")";
    }

    static Vector4 V4(float x, float y, float z, float w)
    {
        Vector4 v;
        v.x = x;
        v.y = y;
        v.z = z;
        v.w = w;
        return v;
    }

    static string Name(ZelvoEngine.Object named)
    {
        return named == null ? "null" : named.name;
    }

    static string Names(Material[] materials)
    {
        string text = materials.Length.ToString();
        foreach (Material material in materials)
            text += " " + Name(material);
        return text;
    }

    void Start()
    {
        Shader shader = Shader.Find("Test/Tinted");
        Debug.Log("shader find " + Name(shader) + " " + Name(Shader.Find("Test/Missing")) + " supported " +
                  shader.isSupported + " queue " + shader.renderQueue);
        int lod = shader.maximumLOD;
        shader.maximumLOD = 150;
        int lowered = shader.maximumLOD;
        shader.maximumLOD = lod;
        int global = Shader.globalMaximumLOD;
        Shader.globalMaximumLOD = 300;
        int globalSet = Shader.globalMaximumLOD;
        Shader.globalMaximumLOD = global;
        Debug.Log("shader lod " + lod + " then " + lowered + ", global " + global + " then " + globalSet);

        Debug.Log("material " + Name(tinted) + " shader " + Name(tinted.shader) + " passes " + tinted.passCount +
                  " queue " + tinted.renderQueue + ", colour " + C(tinted.GetColor("_Color")) + " float " +
                  F(tinted.GetFloat("_Shininess")) + " has " + tinted.HasProperty("_Color") + " " +
                  tinted.HasProperty("_Nope"));
        Debug.Log("material tags " + tinted.GetTag("Kind", false) + " '" + tinted.GetTag("Other", false) + "' " +
                  tinted.GetTag("Other", true) + " " + tinted.GetTag("Other", false, "none"));
        tinted.renderQueue = 2500;
        tinted.SetFloat("_Shininess", 0.25f);
        tinted.SetTexture("_MainTex", tile);
        tinted.SetTextureOffset("_MainTex", new Vector2(0.25f, 0.5f));
        tinted.SetTextureScale("_MainTex", new Vector2(2, 3));
        Matrix4x4 matrix = Matrix4x4.identity;
        matrix.m03 = 7;
        tinted.SetMatrix("_Placement", matrix);
        Debug.Log("material set queue " + tinted.renderQueue + " float " + F(tinted.GetFloat("_Shininess")) +
                  " texture " + Name(tinted.GetTexture("_MainTex")) + " offset " +
                  V(tinted.GetTextureOffset("_MainTex")) + " scale " + V(tinted.GetTextureScale("_MainTex")) +
                  " matrix " + F(tinted.GetMatrix("_Placement").m03));

        Material made = new Material(shader);
        Material copy = new Material(tinted);
        Material lerped = new Material(shader);
        lerped.SetColor("_Color", new Color(0, 0, 0, 0));
        Material blue = new Material(shader);
        blue.SetColor("_Color", new Color(0, 0, 1, 1));
        made.CopyPropertiesFromMaterial(tinted);
        lerped.Lerp(tinted, blue, 0.25f);
        Debug.Log("new materials " + Name(made.shader) + " " + F(made.GetFloat("_Shininess")) + ", copy " +
                  Name(copy.shader) + " " + F(copy.GetFloat("_Shininess")) + " " + copy.renderQueue +
                  ", lerp " + C(lerped.GetColor("_Color")));
        made.shader = Shader.Find("Test/White");
        Debug.Log("shader set " + Name(made.shader) + " passes " + made.passCount);

        shader.SetStaticFloat("_Shininess", 0.75f);
        shader.SetStaticColor("_Glow", new Color(0, 1, 0, 1));
        shader.SetStaticTexture("_MainTex", tile);
        Debug.Log("static " + F(shader.GetStaticFloat("_Shininess")) + " " + C(shader.GetStaticColor("_Glow")) +
                  " " + Name(shader.GetStaticTexture("_MainTex")) + ", material float " +
                  F(tinted.GetFloat("_Shininess")) + " colour " + C(tinted.GetColor("_Glow")));

        // The panel drawn with "Test/Globals" takes the first five: yellow, alpha 0.5, passing the alpha test
        // below 0.75, times the frame texture's cyan rim (every point taken to (0.1, 0.5) by the matrix). No pass
        // samples "_GlobalGen" or uses the keyword.
        Shader.SetGlobalColor("_GlobalTint", new Color(1, 1, 0, 0.5f));
        Shader.SetGlobalFloat("_GlobalFloat", 0.75f);
        Matrix4x4 rim = Matrix4x4.identity;
        rim.m00 = 0;
        rim.m11 = 0;
        rim.m03 = 0.1f;
        rim.m13 = 0.5f;
        Shader.SetGlobalMatrix("_GlobalMatrix", rim);
        Shader.SetGlobalTexture("_GlobalTex", frame);
        Shader.SetGlobalTextureMatrixName("_GlobalTex", "_GlobalMatrix");
        Shader.SetGlobalTexture("_GlobalGen", tile);
        Shader.SetGlobalTexGenMode("_GlobalGen", 1);
        Shader.SetGlobalTexGenMode("_NoSuchTex", 1);
        Shader.EnableKeyword("PROBE_ON");
        Shader.DisableKeyword("PROBE_ON");
        Debug.Log("globals set");

        Transform before = left.staticBatchRootTransform;
        left.staticBatchRootTransform = transform;
        Debug.Log("renderer root " + Name(before) + " then " + Name(left.staticBatchRootTransform) + " index " +
                  left.staticBatchIndex);
        left.SetSubsetIndex(1, 3);
        left.subsetIndex = 2;
        left.SetSubsetIndex(300, 1);
        Debug.Log("renderer subsets " + left.subsetIndex + " " + left.GetSubsetIndex(1) + " " +
                  left.GetSubsetIndex(5) + " slots " + left.sharedMaterials.Length);
        left.SetSubsetIndex(1, 1);
        left.subsetIndex = 0;
        left.sharedMaterials = new Material[] {tinted};
        Debug.Log("renderer matrices " + F(left.localToWorldMatrix.m03) + " " + F(left.worldToLocalMatrix.m03));
        bool cast = left.castShadows;
        bool receive = left.receiveShadows;
        left.castShadows = !cast;
        left.receiveShadows = !receive;
        Debug.Log("renderer shadows " + cast + " " + receive + " then " + left.castShadows + " " +
                  left.receiveShadows);
        int lightmap = left.lightmapIndex;
        Vector4 tiling = left.lightmapTilingOffset;
        left.lightmapIndex = 3;
        left.lightmapTilingOffset = V4(0.5f, 0.25f, 0.1f, 0.2f);
        Vector4 t = left.lightmapTilingOffset;
        Debug.Log("renderer lightmap " + lightmap + " (" + F(tiling.x) + ", " + F(tiling.y) + ", " + F(tiling.z) +
                  ", " + F(tiling.w) + ") then " + left.lightmapIndex + " (" + F(t.x) + ", " + F(t.y) + ", " +
                  F(t.z) + ", " + F(t.w) + ")");
        left.lightmapIndex = 300;
        Debug.Log("renderer lightmap 300 reads " + left.lightmapIndex);
        left.lightmapIndex = lightmap;

        string shared = Names(right.sharedMaterials);
        right.sharedMaterials = new Material[] {white, tinted};
        string two = Names(right.sharedMaterials);
        Material[] own = right.materials;
        string owned = Names(own) + " " + (own[1] != tinted);
        right.sharedMaterial = tinted;
        string one = Name(right.sharedMaterial);
        right.materials = new Material[] {tinted, white};
        right.material = white;
        Debug.Log("renderer materials " + shared + ", " + two + ", own " + owned + ", shared " + one + ", then " +
                  Names(right.sharedMaterials));

        // The left panel's own material: a copy whose colour change leaves the shared material red.
        left.material.color = new Color(0, 1, 0, 1);
        Debug.Log("renderer own colour " + C(left.material.color) + " shared " + C(tinted.color) + " visible " +
                  left.isVisible + " enabled " + left.enabled);

        Debug.Log("mesh filter " + Name(filter.sharedMesh) + " skin " + Name(skin.sharedMesh));
        skin.sharedMesh = small;
        Debug.Log("skin mesh " + Name(skin.sharedMesh));

        blocked = new Material(shader);

        // A primitive's own material, an instance of the built-in diffuse material that saves no texture
        // entry, and a copy of it (which takes the saved entries only), each given a texture: off the view.
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(0, -20, 0);
        cubeMaterial = cube.renderer.material;
        cubeMaterial.mainTexture = tile;
        cubeMaterial.mainTextureScale = new Vector2(2, 3);
        cubeMaterial.mainTextureOffset = new Vector2(0.5f, 0.25f);
        cubeCopy = new Material(cubeMaterial);
        string copied = Name(cubeCopy.mainTexture) + " " + V(cubeCopy.mainTextureScale);
        cubeCopy.SetTexture("_MainTex", frame);
        cubeCopy.SetTextureScale("_MainTex", new Vector2(4, 5));
        Debug.Log("primitive " + Name(cubeMaterial) + " " + Primitive("") + ", copy " + copied + " then " +
                  Primitive("copy"));
    }

    string Primitive(string which)
    {
        Material m = which == "copy" ? cubeCopy : cubeMaterial;
        return Name(m.mainTexture) + " " + Name(m.GetTexture("_MainTex")) + " scale " + V(m.mainTextureScale) +
               " offset " + V(m.GetTextureOffset("_MainTex"));
    }

    void Update()
    {
        if (Time.frameCount == 2)
        {
            // A static texture the shader does not declare still reaches its materials: the globals panel's own
            // white texture now comes before the global one, without the global matrix.
            globals.shader.SetStaticTexture("_GlobalTex", tile);
            Debug.Log("visible " + left.isVisible + " " + right.isVisible);
            left.enabled = false;
            Debug.Log("enabled " + left.enabled);
        }
        if (Time.frameCount == 3)
            Debug.Log("primitive later " + Primitive("") + ", copy " + Primitive("copy"));
        if (Time.frameCount == 4)
        {
            filter.sharedMesh = small;
            Debug.Log("mesh filter set " + Name(filter.sharedMesh));
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddVector("_Color", V4(0, 0, 1, 1));
            block.AddFloat("_Shininess", 0.125f);
            Graphics.DrawMesh(small, new Vector3(0, 2.5f, 0), Quaternion.identity, blocked, 0, null, 0, block);
        }
    }

    void OnPostRender()
    {
        if (Time.frameCount == 3)
        {
            white.SetPass(0);
            left.Render(0);
        }
        if (Time.frameCount == 5)
            Debug.Log("block left " + C(blocked.GetColor("_Color")) + " " + F(blocked.GetFloat("_Shininess")));
    }
}

using ZelvoEngine;

// A mesh built channel by channel and read back; texture settings, a cube map and a render texture set and
// read; meshes drawn through Graphics, lit and unlit, and immediate-mode quads, plain and textured, drawn
// through GL after the camera's picture. Each result is logged; the quads are checked in the written frames.
public class MeshTextureProbe : MonoBehaviour
{
    Material green;
    Material blue;
    Material red;
    Material culledRed;
    Material litMaterial;
    Material textured;
    Material secondSet;
    Material vertexColored;
    Material globalProbe;
    Texture2D stripes;
    Mesh quad;
    Mesh lit;
    Light[] lights;

    static string V(Vector3 v)
    {
        return string.Format("({0:0.##} {1:0.##} {2:0.##})", v.x, v.y, v.z);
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

    static string V4s(Vector4 v)
    {
        return string.Format("({0:0.##} {1:0.##} {2:0.##} {3:0.##})", v.x, v.y, v.z, v.w);
    }

    // The count, then every element: an empty array logs only its count.
    static string All<T>(T[] values, System.Converter<T, string> format)
    {
        string all = " " + values.Length;
        foreach (T value in values)
            all += " " + format(value);
        return all;
    }

    static string Ints(int[] values)
    {
        return string.Join(",", System.Array.ConvertAll(values, i => i.ToString()));
    }

    static string C(Color c)
    {
        return string.Format("({0:0.00} {1:0.00} {2:0.00} {3:0.00})", c.r, c.g, c.b, c.a);
    }

    static Mesh Quad(float size)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] {new Vector3(-size, -size, 0), new Vector3(size, -size, 0),
                                       new Vector3(size, size, 0), new Vector3(-size, size, 0)};
        mesh.triangles = new int[] {0, 2, 1, 0, 3, 2};
        mesh.RecalculateBounds();
        return mesh;
    }

    static Material Solid(string color, string cull)
    {
        return new Material("Shader \"Test/Solid\" { SubShader { Pass { Lighting Off ZTest Always Cull " + cull +
                            " Color (" + color + ") } } }");
    }

    void Start()
    {
        green = Solid("0,1,0,1", "Off");
        blue = Solid("0,0,1,1", "Off");
        red = Solid("1,0,0,1", "Off");
        culledRed = Solid("1,0,0,1", "Back");
        Mesh mesh = Quad(1);
        mesh.normals = new Vector3[] {-Vector3.forward, -Vector3.forward, -Vector3.forward, -Vector3.forward};
        mesh.tangents = new Vector4[] {V4(1, 0, 0, -1), V4(1, 0, 0, -1), V4(0, 1, 0, 1), V4(0, 0.5f, 0.5f, 1)};
        // The first UV set differs from the second, so a read of the wrong set shows.
        mesh.uv = new Vector2[] {new Vector2(1, 1), new Vector2(1, 1), new Vector2(1, 1), new Vector2(1, 1)};
        mesh.uv2 = new Vector2[] {new Vector2(0, 0), new Vector2(0.5f, 0), new Vector2(0.5f, 0.5f),
                                  new Vector2(0, 0.25f)};
        Debug.Log("mesh normals " + mesh.normals.Length + " " + V(mesh.normals[2]));
        Debug.Log("mesh tangents" + All(mesh.tangents, t => V4s(t)));
        Debug.Log("mesh uv2" + All(mesh.uv2, uv => string.Format("({0:0.##} {1:0.##})", uv.x, uv.y)));

        // Two submeshes: a list and a strip over the same four corners.
        mesh.subMeshCount = 2;
        mesh.SetTriangles(new int[] {0, 2, 1}, 0);
        mesh.SetTriangleStrip(new int[] {0, 1, 3, 2}, 1);
        Debug.Log("mesh submeshes " + mesh.subMeshCount + ", strips " + mesh.HasStrips(0) + " " + mesh.HasStrips(1) +
                  ", strip " + Ints(mesh.GetTriangleStrip(1)) + ", as triangles " + Ints(mesh.GetTriangles(1)) +
                  ", all " + Ints(mesh.triangles));
        mesh.SetTrianglesDontRebuildCollisionTriangles(new int[] {3, 2, 0}, false, 0);
        Debug.Log("mesh kept collision " + Ints(mesh.GetTriangles(0)) + " " + mesh.HasStrips(0));

        // Bounds taken from a smaller quad, then recalculated from the mesh's own corners.
        mesh.bounds = Quad(0.25f).bounds;
        Debug.Log("mesh bounds set " + mesh.bounds);
        mesh.RecalculateBounds();
        Debug.Log("mesh bounds recalculated " + mesh.bounds);

        BoneWeight weight = new BoneWeight();
        weight.boneIndex0 = 1;
        weight.weight0 = 0.75f;
        weight.boneIndex1 = 0;
        weight.weight1 = 0.25f;
        BoneWeight last = new BoneWeight();
        last.boneIndex0 = 0;
        last.weight0 = 1;
        mesh.boneWeights = new BoneWeight[] {weight, weight, weight, last};
        mesh.bindposes = new Matrix4x4[] {Matrix4x4.identity,
                                          Matrix4x4.TRS(new Vector3(0, 2, 0), Quaternion.identity, Vector3.one)};
        Debug.Log("mesh bone weights" + All(mesh.boneWeights, w => string.Format("({0} {1} {2} {3})", w.boneIndex0,
                                                                                 w.weight0, w.boneIndex1,
                                                                                 w.weight1)));
        Debug.Log("mesh bind poses" +
                  All(mesh.bindposes, m => string.Format("({0} {1} {2} {3})", m.m00, m.m03, m.m13, m.m23)));
        mesh.Optimize();
        // The single triangle of the list submesh makes one strip: the submesh becomes a strip.
        Debug.Log("mesh optimized " + mesh.vertexCount + " " + mesh.subMeshCount + " " + mesh.HasStrips(0) + " " +
                  Ints(mesh.GetTriangleStrip(0)));

        // Texture settings.
        Texture.masterTextureLimit = 2;
        int limit = Texture.masterTextureLimit;
        Texture.masterTextureLimit = 0;
        Texture.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
        AnisotropicFiltering anisotropic = Texture.anisotropicFiltering;
        Texture.anisotropicFiltering = AnisotropicFiltering.Enable;
        Debug.Log("texture limit " + limit + " " + Texture.masterTextureLimit + ", anisotropic " + anisotropic + " " +
                  Texture.anisotropicFiltering);
        Texture2D texture = new Texture2D(64, 16, TextureFormat.ARGB32, true);
        Debug.Log("texture defaults " + texture.filterMode + " " + texture.anisoLevel + " " + texture.wrapMode + " " +
                  texture.mipMapBias + " " + texture.mipmapCount);
        texture.filterMode = FilterMode.Point;
        texture.wrapMode = TextureWrapMode.Clamp;
        texture.anisoLevel = 4;
        texture.mipMapBias = -0.5f;
        Debug.Log("texture set " + texture.filterMode + " " + texture.anisoLevel + " " + texture.wrapMode + " " +
                  texture.mipMapBias);
        // A resize starts the texture anew: the pixel set before is gone and an RGB texture is black and opaque.
        texture.SetPixel(3, 3, Color.red);
        Debug.Log("texture resized " + texture.Resize(8, 8, TextureFormat.RGB24, false) + " " + texture.width + "x" +
                  texture.height + " " + texture.format + " " + texture.mipmapCount + " " + C(texture.GetPixel(3, 3)));
        Debug.Log("texture resized to compressed " + texture.Resize(4, 4, TextureFormat.DXT1, false) + " " +
                  texture.width + "x" + texture.height + " " + texture.format);

        Cubemap cube = new Cubemap(4, TextureFormat.RGB24, false);
        cube.SetPixel(CubemapFace.NegativeY, 1, 2, Color.red);
        cube.Apply();
        Debug.Log("cubemap " + cube.format + " " + cube.width + " " + C(cube.GetPixel(CubemapFace.NegativeY, 1, 2)) +
                  " " + C(cube.GetPixel(CubemapFace.PositiveY, 1, 2)));
        // A cube map takes compressed formats; applying it with mip maps rebuilds them, which a compressed
        // format refuses, and without them nothing is rebuilt.
        Cubemap packed = new Cubemap(8, TextureFormat.DXT1, true);
        Debug.Log("cubemap compressed " + packed.format + " " + packed.width + ", applied without mip maps");
        packed.Apply(false);
        Debug.Log("cubemap compressed, applied with mip maps");
        packed.Apply(true);
        Debug.Log("cubemap compressed, applied");

        RenderTexture target = new RenderTexture(64, 32, 16);
        Debug.Log("render texture " + target.width + "x" + target.height + " " + target.depth + " " +
                  target.format + " " + target.isPowerOfTwo + " " + target.useMipMap + " " + target.isCubemap + " " +
                  target.GetTexelOffset().x + " " + target.GetTexelOffset().y);
        // Depth bits round up to the formats there are.
        RenderTexture depths = new RenderTexture(16, 16, 0);
        string bits = "";
        foreach (int asked in new int[] {8, 17, -5})
        {
            depths.depth = asked;
            bits += " " + depths.depth;
        }
        Debug.Log("render texture depths" + bits);
        target.isPowerOfTwo = true;
        target.format = RenderTextureFormat.Depth;
        target.useMipMap = true;
        target.isCubemap = true;
        // The device keeps no texture borders: it says so.
        Debug.Log("render texture border");
        target.SetBorderColor(Color.red);
        Debug.Log("render texture set " + target.isPowerOfTwo + " " + target.format + " " + target.useMipMap + " " +
                  target.isCubemap + " " + target.Create() + " " + target.IsCreated());
        target.Release();
        bool enabled = RenderTexture.enabled;
        RenderTexture.enabled = false;
        Debug.Log("render textures enabled " + enabled + " " + RenderTexture.enabled);
        RenderTexture.enabled = enabled;
        RenderTexture temporary = RenderTexture.GetTemporary(128, 64, 24);
        Debug.Log("render texture temporary " + (temporary != null) +
                  (temporary != null ? " " + temporary.width + "x" + temporary.height + " " + temporary.depth : ""));
        RenderTexture.ReleaseTemporary(temporary);
        // A released texture is lent again for the same description.
        Debug.Log("render texture lent again " + (RenderTexture.GetTemporary(128, 64, 24) == temporary));

        quad = Quad(0.5f);
        lit = Quad(0.5f);
        lit.normals = new Vector3[] {-Vector3.forward, -Vector3.forward, -Vector3.forward, -Vector3.forward};
        lights = (Light[])FindObjectsOfType(typeof(Light));
        litMaterial = new Material("Shader \"Test/Lit\" { SubShader { Pass { ZTest Always Cull Off Lighting On " +
                                   "Material { Diffuse (0.5,0.5,0.5,1) Ambient (1,1,1,1) } } } }");

        // Red on the left half, green on the right, sampled without blending.
        stripes = new Texture2D(2, 1, TextureFormat.RGB24, false);
        stripes.SetPixel(0, 0, Color.red);
        stripes.SetPixel(1, 0, new Color(0, 1, 0, 1));
        stripes.filterMode = FilterMode.Point;
        stripes.wrapMode = TextureWrapMode.Clamp;
        stripes.Apply();
        textured = new Material("Shader \"Test/Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
                                "SubShader { Pass { Lighting Off ZTest Always Cull Off " +
                                "SetTexture [_MainTex] { combine texture } } } }");
        textured.mainTexture = stripes;
        // The second stage samples with the second coordinate set and replaces what the first gave.
        secondSet = new Material("Shader \"Test/Second Set\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
                                 "SubShader { Pass { Lighting Off ZTest Always Cull Off BindChannels { " +
                                 "Bind \"vertex\", vertex Bind \"texcoord\", texcoord0 " +
                                 "Bind \"texcoord1\", texcoord1 } SetTexture [_MainTex] { combine texture } " +
                                 "SetTexture [_MainTex] { combine texture } } } }");
        secondSet.mainTexture = stripes;
        vertexColored = new Material("Shader \"Test/Vertex Colour\" { SubShader { Pass { Lighting Off ZTest Always " +
                                     "Cull Off Color (1,0,0,1) BindChannels { Bind \"vertex\", vertex " +
                                     "Bind \"color\", color } } } }");

        // A render texture put in the global sheet takes the place of the texture there before it; this device
        // makes no surface for it, so the stage that samples it samples nothing and the pass's colour shows.
        Shader.SetGlobalTexture("_ProbeTexture", stripes);
        RenderTexture probe = new RenderTexture(16, 16, 0);
        probe.isPowerOfTwo = true;
        probe.SetGlobalShaderProperty("_ProbeTexture");
        globalProbe = new Material("Shader \"Test/Global\" { SubShader { Pass { Lighting Off ZTest Always Cull Off " +
                                   "Color (0,0,1,1) SetTexture [_ProbeTexture] { combine texture } } } }");
    }

    void Update()
    {
        // Drawn by the camera like a renderer: low on the screen's left.
        Graphics.DrawMesh(quad, Matrix4x4.TRS(new Vector3(-2, -3, 0), Quaternion.identity, Vector3.one), red, 0);
    }

    static void Square(float x, float y, float size)
    {
        GL.Vertex3(x, y, 0);
        GL.Vertex3(x, y + size, 0);
        GL.Vertex3(x + size, y + size, 0);
        GL.Vertex3(x + size, y, 0);
    }

    static void PixelSquare(int column, float y)
    {
        Square(10 + 30 * column, y, 20);
    }

    void OnPostRender()
    {
        if (Time.frameCount == 4)
        {
            // Clears only depth, then colour: the frame loses everything drawn before.
            GL.Clear(true, false, Color.black);
            GL.Clear(false, true, new Color(1, 1, 0, 1));
        }

        // Meshes drawn at once in the camera's own matrices.
        Graphics.SetupVertexLights(lights);
        blue.SetPass(0);
        Graphics.DrawMeshNow(quad, new Vector3(2, -3, 0), Quaternion.identity);
        Graphics.DrawMeshNow(quad, Matrix4x4.TRS(new Vector3(2, 3, 0), Quaternion.identity, Vector3.one));
        // Lit by the scene's light, then by no light at all: ambient only.
        litMaterial.SetPass(0);
        Graphics.DrawMeshNow(lit, new Vector3(-2, 3, 0), Quaternion.identity);
        Graphics.SetupVertexLights(new Light[0]);
        litMaterial.SetPass(0);
        Graphics.DrawMeshNow(lit, new Vector3(0, 3, 0), Quaternion.identity);

        GL.PushMatrix();
        // Pixel coordinates: a 40 pixel square at the top right.
        GL.LoadPixelMatrix(0, 320, 0, 480);
        green.SetPass(0);
        GL.Begin(GL.QUADS);
        GL.Vertex(new Vector3(270, 430, 0));
        GL.Vertex(new Vector3(270, 470, 0));
        GL.Vertex(new Vector3(310, 470, 0));
        GL.Vertex(new Vector3(310, 430, 0));
        GL.End();

        // A row of 20 pixel squares at 170..190, one each 30 pixels from x = 10, coloured by the texture
        // coordinate that one call gives: u = 0.75 samples green, 0.25 red. Each call changes u from what the
        // call before left, so a call that did nothing leaves the other colour.
        textured.SetPass(0);
        GL.Begin(GL.QUADS);
        GL.TexCoord2(0.75f, 0);
        PixelSquare(0, 170);
        GL.TexCoord3(0.25f, 0, 0);
        PixelSquare(1, 170);
        GL.TexCoord(new Vector3(0.75f, 0, 0));
        PixelSquare(2, 170);
        GL.MultiTexCoord2(0, 0.25f, 0);
        PixelSquare(3, 170);
        GL.MultiTexCoord3(0, 0.75f, 0, 0);
        PixelSquare(4, 170);
        GL.MultiTexCoord(0, new Vector3(0.25f, 0, 0));
        PixelSquare(5, 170);
        GL.End();
        // The second set, last given 0.75 by GL.TexCoord above.
        secondSet.SetPass(0);
        GL.Begin(GL.QUADS);
        GL.MultiTexCoord2(1, 0.25f, 0);
        PixelSquare(0, 200);
        GL.MultiTexCoord3(1, 0.75f, 0, 0);
        PixelSquare(1, 200);
        GL.MultiTexCoord(1, new Vector3(0.25f, 0, 0));
        PixelSquare(2, 200);
        GL.End();
        // A pass that binds the vertex colour takes the colour given; one that binds none keeps its own colour,
        // whatever GL.Color gave before.
        vertexColored.SetPass(0);
        GL.Begin(GL.QUADS);
        GL.Color(new Color(1, 0, 1, 1));
        PixelSquare(3, 200);
        GL.End();
        red.SetPass(0);
        GL.Begin(GL.QUADS);
        PixelSquare(4, 200);
        GL.End();
        globalProbe.SetPass(0);
        GL.Begin(GL.QUADS);
        PixelSquare(5, 200);
        GL.End();

        // Clip space through an identity projection, moved by the model-view matrix: a square of 0.2 x 0.2
        // around (0.5, 0.25).
        GL.LoadProjectionMatrix(Matrix4x4.identity);
        GL.LoadIdentity();
        Matrix4x4 identity = GL.modelview;
        GL.modelview = Matrix4x4.TRS(new Vector3(0.5f, 0, 0), Quaternion.identity, Vector3.one);
        GL.MultMatrix(Matrix4x4.TRS(new Vector3(0, 0.25f, 0), Quaternion.identity, new Vector3(0.1f, 0.1f, 1)));
        Matrix4x4 moved = GL.modelview;
        if (Time.frameCount == 2)
            Debug.Log("gl modelview " + identity.m00 + " " + identity.m03 + ", " + moved.m00 + " " + moved.m03 +
                      " " + moved.m13);
        blue.SetPass(0);
        GL.Begin(GL.QUADS);
        Square(-1, -1, 2);
        GL.End();

        // Mirrored culling: a triangle wound clockwise at the left, one wound counter-clockwise at the right.
        GL.LoadIdentity();
        GL.SetRevertBackfacing(true);
        culledRed.SetPass(0);
        GL.Begin(GL.TRIANGLES);
        GL.Vertex3(-0.9f, 0.1f, 0);
        GL.Vertex3(-0.9f, 0.3f, 0);
        GL.Vertex3(-0.7f, 0.1f, 0);
        GL.Vertex3(-0.5f, 0.1f, 0);
        GL.Vertex3(-0.3f, 0.1f, 0);
        GL.Vertex3(-0.5f, 0.3f, 0);
        GL.End();
        GL.SetRevertBackfacing(false);

        // The lower left quarter of the screen as viewport: the whole clip square fills only it.
        GL.Viewport(new Rect(0, 0, 80, 120));
        green.SetPass(0);
        GL.Begin(GL.QUADS);
        Square(-1, -1, 2);
        GL.End();
        GL.PopMatrix();
    }
}

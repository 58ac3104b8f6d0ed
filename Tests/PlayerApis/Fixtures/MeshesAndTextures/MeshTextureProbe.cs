using ZelvoEngine;

// A mesh built channel by channel and read back; texture settings, a cube map and a render texture set and
// read; a mesh drawn through Graphics and immediate-mode quads drawn through GL after the camera's picture.
// Each result is logged; the quads are checked in the written frames.
public class MeshTextureProbe : MonoBehaviour
{
    Material green;
    Material blue;
    Material red;
    Material culledRed;
    Mesh quad;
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
        mesh.tangents = new Vector4[] {V4(1, 0, 0, -1), V4(1, 0, 0, -1), V4(0, 1, 0, 1), V4(0, 1, 0, 1)};
        mesh.uv2 = new Vector2[] {new Vector2(0, 0), new Vector2(0.5f, 0), new Vector2(0.5f, 0.5f),
                                  new Vector2(0, 0.5f)};
        Vector4[] tangents = mesh.tangents;
        Vector2[] uv2 = mesh.uv2;
        Debug.Log("mesh normals " + mesh.normals.Length + " " + V(mesh.normals[2]) + ", tangents " + tangents.Length +
                  " " + tangents[0].w + " " + tangents[3].y + ", uv2 " + uv2.Length + " " + uv2[2].x);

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
        mesh.boneWeights = new BoneWeight[] {weight, weight, weight, weight};
        mesh.bindposes = new Matrix4x4[] {Matrix4x4.identity,
                                          Matrix4x4.TRS(new Vector3(0, 2, 0), Quaternion.identity, Vector3.one)};
        BoneWeight[] weights = mesh.boneWeights;
        Matrix4x4[] poses = mesh.bindposes;
        Debug.Log("mesh skin " + weights.Length + " " + weights[3].boneIndex0 + " " + weights[3].weight0 + " " +
                  weights[3].weight1 + ", poses " + poses.Length + " " + poses[1].m13);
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
        Debug.Log("texture resized " + texture.Resize(8, 8, TextureFormat.RGB24, false) + " " + texture.width + "x" +
                  texture.height + " " + texture.format + " " + texture.mipmapCount);

        Cubemap cube = new Cubemap(4, TextureFormat.RGB24, false);
        cube.SetPixel(CubemapFace.NegativeY, 1, 2, Color.red);
        cube.Apply();
        Debug.Log("cubemap " + cube.format + " " + cube.width + " " + C(cube.GetPixel(CubemapFace.NegativeY, 1, 2)) +
                  " " + C(cube.GetPixel(CubemapFace.PositiveY, 1, 2)));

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
        target.SetBorderColor(Color.red);
        target.SetGlobalShaderProperty("_ProbeTexture");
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
        lights = (Light[])FindObjectsOfType(typeof(Light));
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

        GL.PushMatrix();
        // Pixel coordinates: a 40 pixel square at the top right.
        GL.LoadPixelMatrix(0, 320, 0, 480);
        green.SetPass(0);
        GL.Begin(GL.QUADS);
        GL.Color(new Color(0, 1, 0, 1));
        GL.TexCoord2(0, 0);
        GL.TexCoord3(0, 0, 0);
        GL.TexCoord(Vector3.zero);
        GL.MultiTexCoord2(0, 0, 0);
        GL.MultiTexCoord3(1, 0, 0, 0);
        GL.MultiTexCoord(1, Vector3.zero);
        GL.Vertex(new Vector3(270, 430, 0));
        GL.Vertex(new Vector3(270, 470, 0));
        GL.Vertex(new Vector3(310, 470, 0));
        GL.Vertex(new Vector3(310, 430, 0));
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
        GL.Color(new Color(0, 0, 1, 1));
        Square(-1, -1, 2);
        GL.End();

        // Mirrored culling: a triangle wound clockwise at the left, one wound counter-clockwise at the right;
        // the vertex colour, once given, holds for the vertices after it.
        GL.LoadIdentity();
        GL.SetRevertBackfacing(true);
        culledRed.SetPass(0);
        GL.Begin(GL.TRIANGLES);
        GL.Color(new Color(1, 0, 0, 1));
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
        GL.Color(new Color(0, 1, 0, 1));
        Square(-1, -1, 2);
        GL.End();
        GL.PopMatrix();
    }
}

using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class MeshTests
    {
        static Mesh MakeQuad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {
                new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        public static void TestNewMeshHasEmptyChannels()
        {
            Mesh mesh = new Mesh();
            Check.Equal(0, mesh.vertexCount, "vertexCount");
            Check.Equal(0, mesh.vertices.Length, "vertices");
            Check.Equal(0, mesh.triangles.Length, "triangles");
            Check.Equal(0, mesh.boneWeights.Length, "boneWeights");
            Object.DestroyImmediate(mesh);
        }

        public static void TestChannelsReadBackAndAbsentOnesAreEmpty()
        {
            Mesh mesh = MakeQuad();
            Check.Equal(4, mesh.vertexCount, "vertexCount");
            Check.Equal(new Vector3(1, 1, 0), mesh.vertices[2], "vertices");
            Check.Equal(6, mesh.triangles.Length, "triangles");
            Check.Equal(3, mesh.triangles[5], "triangles[5]");
            Check.Equal(0, mesh.normals.Length, "normals before any were set");
            Check.Equal(0, mesh.colors.Length, "colors before any were set");
            mesh.colors = new Color[] { new Color(1, 0.5f, 0, 2), Color.white, Color.white, Color.white };
            // 0.5 becomes the byte 128; 2 is clamped to 1.
            Check.Equal(new Color(1, 128f / 255f, 0, 1), mesh.colors[0], "colors[0]");
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
            mesh.uv = new Vector2[3]; // refused: keeps the four
            Check.Equal(new Vector2(1, 1), mesh.uv[2], "uv after a refused set");
            mesh.uv = null;
            Check.Equal(0, mesh.uv.Length, "uv removed");
            mesh.RecalculateNormals();
            Check.Equal(4, mesh.normals.Length, "normals");
            mesh.tangents = new Vector4[4];
            mesh.normals = null;
            Check.Equal(0, mesh.tangents.Length, "normals and tangents removed together");
            Object.DestroyImmediate(mesh);
        }

        public static void TestTrianglesStripsAndSubmeshes()
        {
            Mesh mesh = MakeQuad();
            mesh.subMeshCount = 3;
            mesh.triangles = new int[] { 0, 1, 2 };
            Check.Equal(1, mesh.subMeshCount, "triangles leaves one submesh");
            mesh.SetTriangleStrip(new int[] { 0, 1, 3, 2, 2 }, 0);
            Check.True(mesh.HasStrips(0), "HasStrips");
            Check.Equal(5, mesh.GetTriangleStrip(0).Length, "GetTriangleStrip");
            Check.Equal(6, mesh.GetTriangles(0).Length, "strip read as triangles");
            mesh.SetTriangles(new int[] { 0, 1, 2, 3, 0 }, 0); // not a multiple of 3: refused
            Check.True(mesh.HasStrips(0), "a refused list leaves the strip");
            mesh.Optimize();
            Check.Equal(6, mesh.triangles.Length, "Optimize keeps the triangles");
            Object.DestroyImmediate(mesh);
        }

        public static void TestBoneWeightsAndBindPosesCrossInBlocks()
        {
            Mesh mesh = MakeQuad();
            BoneWeight[] weights = new BoneWeight[4];
            weights[3].weight0 = 0.25f;
            weights[3].boneIndex1 = 7;
            mesh.boneWeights = weights;
            Check.Equal(0.25f, mesh.boneWeights[3].weight0, "weight0");
            Check.Equal(7, mesh.boneWeights[3].boneIndex1, "boneIndex1");
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.identity };
            Check.Equal(2, mesh.bindposes.Length, "bindposes keep their own count");
            Object.DestroyImmediate(mesh);
        }

        public static void TestNullVerticesRaise()
        {
            Mesh mesh = new Mesh();
            bool raised = false;
            try
            {
                mesh.vertices = null;
            }
            catch (System.NullReferenceException)
            {
                raised = true;
            }
            Check.True(raised, "vertices = null raises");
            mesh.uv = null; // does not
            Object.DestroyImmediate(mesh);
        }

        public static void TestFilterMeshIsAPrivateCopy()
        {
            GameObject owner = new GameObject("holder");
            MeshFilter filter = owner.AddComponent(typeof(MeshFilter)) as MeshFilter;
            Mesh shared = MakeQuad();
            shared.name = "Quad";
            filter.sharedMesh = shared;
            Mesh mine = filter.mesh;
            Check.True(mine != shared, "mesh is a copy");
            Check.Equal("Quad Instance", mine.name, "copy's name");
            Check.True(filter.mesh == mine, "made once");
            Check.True(filter.sharedMesh == mine, "sharedMesh follows");
            Check.Equal(4, mine.vertexCount, "copy's vertices");
            Object.DestroyImmediate(mine);
            Object.DestroyImmediate(shared);
            Object.DestroyImmediate(owner);
        }

        public static void TestCreatePrimitiveNamesTheShape()
        {
            GameObject cylinder = GameObject.CreatePrimitive(PrimitiveType.Cylinder);
            Check.Equal("Cylinder", cylinder.name, "name");
            Check.True(cylinder.GetComponent(typeof(MeshFilter)) != null, "mesh filter");
            Object.DestroyImmediate(cylinder);
        }
    }
}

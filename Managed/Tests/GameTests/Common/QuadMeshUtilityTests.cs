using System;
using ZelvoEngine;
using static ZelvoTests.QuadKit;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class QuadMeshUtilityTests
    {
        static Vector3 Normal(Vector3[] v, int[] triangles, int first)
        {
            Vector3 a = v[triangles[first]], b = v[triangles[first + 1]], c = v[triangles[first + 2]];
            Vector3 e = b - a, f = c - a;
            return new Vector3(e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x);
        }

        // Both triangles of each winding face the side its name says.
        public static void TestQuadMeshConventionAndWindings()
        {
            Mesh mesh = QuadMeshUtility.CreateQuadMesh(2, 4);
            Vector3[] corners = { new Vector3(-1, 0, -2), new Vector3(1, 0, -2), new Vector3(-1, 0, 2), new Vector3(1, 0, 2) };
            for (int i = 0; i < 4; i++)
                Near(corners[i], mesh.vertices[i], "vertex " + i);
            Uv(new[] { new Vector2(1, -1), new Vector2(0, -1), new Vector2(1, 0), new Vector2(0, 0) }, mesh, "full uv");
            Colors(Color.white, mesh, "white");
            Check.Equal("0,2,3,3,1,0", string.Join(",", Array.ConvertAll(mesh.triangles, i => i.ToString())),
                        "front-up triangles");
            Check.Equal(0, mesh.normals.Length, "no normals");
            Check.Equal(string.Format("Center: {0}, Extents: {1}", Vector3.zero, new Vector3(1, 0, 2)),
                        mesh.bounds.ToString(), "bounds");
            foreach (int first in new[] { 0, 3 })
            {
                Check.True(Normal(mesh.vertices, QuadMeshUtility.FrontUpWinding, first).y > 0, "front-up faces +Y");
                Check.True(Normal(mesh.vertices, QuadMeshUtility.FrontDownWinding, first).y < 0, "front-down faces -Y");
            }
            Object.DestroyImmediate(mesh);
        }

        public static void TestCreateQuadObjectFacesWorldUpUnderAnyParent()
        {
            GameObject template = QuadObject("QuadProbeTemplate");
            Mesh templateMesh = MeshOf(template);
            templateMesh.vertices = new Vector3[3];
            GameObject parent = new GameObject("QuadProbeParent");
            parent.transform.rotation = Quaternion.Euler(30, 60, 10);
            GameObject quad =
                QuadMeshUtility.CreateQuadObject(parent, 11, template, 512, "QuadProbeMade", 2, 300, 17, 30, 1, 2, 3);
            Check.Equal("QuadProbeMade", quad.name, "name");
            Check.Equal(11, quad.layer, "layer");
            Check.True(quad.transform.parent == parent.transform, "parent");
            Near(new Vector3(1, 2, 3), quad.transform.localPosition, "local position");
            Quaternion turn = quad.transform.rotation;
            Near(new Vector3(-1, 0, 0), turn * Vector3.right, "180 degrees about world z: local x");
            Near(Vector3.up, turn * new Vector3(0, -1, 0), "180 degrees about world z: front toward world +Y");
            Near(Vector3.forward, turn * Vector3.forward, "180 degrees about world z: z stays");
            Mesh mesh = MeshOf(quad);
            Near(new Vector3(8.5f, 0, 15), mesh.vertices[3], "a 17 x 30 quad");
            float right = 19f / 512, left = 2f / 512, bottom = 1 - 330f / 512, top = 1 - 300f / 512;
            Uv(new[] { new Vector2(right, bottom), new Vector2(left, bottom), new Vector2(right, top), new Vector2(left, top) },
               mesh, "image-row rectangle");
            Check.Equal("0,1,2,3,2,1", string.Join(",", Array.ConvertAll(mesh.triangles, i => i.ToString())),
                        "front-down triangles");
            Check.Equal(4, mesh.normals.Length, "normals recalculated");
            Check.Equal(0, mesh.colors.Length, "no colours");
            Check.Equal(3, templateMesh.vertices.Length, "the template's mesh is not touched");
            Destroy(quad, parent, template);
        }

        public static void TestUvRectanglesColoursAndAlpha()
        {
            GameObject quad = QuadObject("QuadProbeColours");
            QuadMeshUtility.BuildQuadOnObject(quad, 10, 10);
            Mesh mesh = MeshOf(quad);
            Near(new Vector3(5, 0, 5), mesh.vertices[3], "the filter shows the built quad");
            Colors(Color.white, mesh, "built white");
            QuadMeshUtility.SetUvRect(quad, new Vector2(768, 256), new Vector2(256, 256), 1024);
            Uv(new[] { new Vector2(1, 0), new Vector2(0.75f, 0), new Vector2(1, 0.25f), new Vector2(0.75f, 0.25f) }, mesh,
               "uv-row rectangle");
            Check.Equal(mesh, QuadMeshUtility.SetMeshUvRect(mesh, Vector2.zero, new Vector2(1, 1), 1), "returns its mesh");

            QuadMeshUtility.SetObjectColor(quad, new Color(1, 0, 0, 1));
            Colors(new Color(1, 0, 0, 1), mesh, "overwritten colours");
            QuadMeshUtility.SetObjectAlpha(quad, 0.2f);
            Colors(new Color(1, 0, 0, 0.2f), mesh, "alpha alone changes");

            Mesh bare = QuadMeshUtility.CreateQuadMesh(1, 1);
            bare.colors = null;
            QuadMeshUtility.SetMeshColor(bare, Color.yellow);
            Colors(Color.yellow, bare, "colours made where there were none");
            bare.colors = null;
            bool refused = false;
            try
            {
                QuadMeshUtility.SetMeshAlpha(bare, 0.5f);
            }
            catch (IndexOutOfRangeException)
            {
                refused = true;
            }
            Check.True(refused && bare.colors.Length == 0, "alpha needs a colour per vertex and keeps the mesh as it was");
            Destroy(bare, quad);
        }

        // The walk reaches every depth; SetAlphaRecursive leaves its root alone.
        public static void TestRecursiveActiveAndAlpha()
        {
            GameObject root = QuadObject("QuadProbeRoot");
            GameObject child = QuadObject("QuadProbeChild");
            GameObject grandchild = QuadObject("QuadProbeGrandchild");
            foreach (GameObject quad in new[] { root, child, grandchild })
                QuadMeshUtility.BuildQuadOnObject(quad, 1, 1);
            child.transform.parent = root.transform;
            grandchild.transform.parent = child.transform;
            foreach (bool active in new[] { false, true })
            {
                QuadMeshUtility.SetActiveRecursive(root, active);
                Check.True(root.active == active && child.active == active && grandchild.active == active,
                           "every object set to " + active);
            }
            QuadMeshUtility utility = (QuadMeshUtility)root.AddComponent(typeof(QuadMeshUtility));
            utility.SetAlphaRecursive(root.transform, 0.4f);
            Colors(Color.white, MeshOf(root), "root keeps its alpha");
            Colors(new Color(1, 1, 1, 0.4f), MeshOf(child), "child");
            Colors(new Color(1, 1, 1, 0.4f), MeshOf(grandchild), "grandchild");
            Destroy(root);
        }

        public static void TestShowTimeCutsHundredths()
        {
            GameObject template = QuadObject("QuadProbeDigitTemplate");
            DigitRow[] rows = new DigitRow[3];
            GameObject[] holders = new GameObject[3];
            for (int i = 0; i < 3; i++)
            {
                holders[i] = new GameObject("QuadProbeTimeRow");
                rows[i] = (DigitRow)holders[i].AddComponent(typeof(DigitRow));
                rows[i].Setup(2, template, 512, 2, 300, 17, 30, 0, 0, true);
            }
            var cases = new[] {
                new { seconds = 75.256f, shown = "01 15 25" },
                new { seconds = 59.999f, shown = "00 59 99" },
                new { seconds = 0f, shown = "00 00 00" },
                new { seconds = 3600.5f, shown = "60 00 50" },
            };
            foreach (var row in cases)
            {
                QuadMeshUtility.ShowTime(holders[0], holders[1], holders[2], row.seconds);
                Check.Equal(row.shown, DigitRowTests.Shown(rows[0]) + " " + DigitRowTests.Shown(rows[1]) + " " +
                                           DigitRowTests.Shown(rows[2]),
                            "time " + row.seconds);
            }
            bool overflow = false;
            try
            {
                QuadMeshUtility.ShowTime(holders[0], holders[1], holders[2], 1.5e11f);
            }
            catch (OverflowException)
            {
                overflow = true;
            }
            Check.True(overflow, "minutes beyond 32 bits are an overflow");
            Destroy(holders[0], holders[1], holders[2], template);
        }
    }
}

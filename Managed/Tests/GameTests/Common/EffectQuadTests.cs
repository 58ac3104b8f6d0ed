using ZelvoEngine;
using static ZelvoTests.QuadKit;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class EffectQuadTests
    {
        static GameObject[] SceneObjects()
        {
            GameObject camera = new GameObject(Literals.ObjectNameCamera, typeof(Camera));
            camera.transform.position = new Vector3(0, 10, -10);
            camera.transform.LookAt(Vector3.zero, Vector3.up);
            return new[] { camera, new GameObject(Literals.ObjectNameSpawnRoot) };
        }

        public static void TestBillboardStartsOnItsImageAndFacesTheCamera()
        {
            GameObject[] scene = SceneObjects();
            GameObject sprite = QuadObject("QuadProbeBillboard");
            GameObject target = new GameObject("QuadProbeTarget");
            target.transform.position = new Vector3(4, 0, 2);
            GrowingBillboard billboard = (GrowingBillboard)sprite.AddComponent(typeof(GrowingBillboard));
            Check.True(billboard.maxSize == 20 && billboard.fadeRate == 0.8f && billboard.cyclesLeft == 1, "made");
            billboard.target = target;
            billboard.SelectSecondImage();
            Run(billboard, "Start");
            Check.True(sprite.transform.parent == scene[1].transform, "under the spawn root");
            Check.True(billboard.maxSize == 30 && billboard.fadeRate == 0.55f && billboard.size == 1, "started");
            Mesh mesh = MeshOf(sprite);
            float left = 64f / 1024, right = 128f / 1024, top = 1 - 960f / 1024, bottom = 0;
            Uv(new[] { new Vector2(right, bottom), new Vector2(left, bottom), new Vector2(right, top), new Vector2(left, top) },
               mesh, "column 1, row 15");
            Colors(new Color(0, 0, 0, 0), mesh, "transparent until the first frame");

            Run(billboard, "Update");
            Near(target.transform.position, sprite.transform.position, "follows its target");
            Near(-scene[0].transform.forward, sprite.transform.rotation * Vector3.up, "local +Y toward the camera");
            Check.True(QuadKit.Near(1, mesh.colors[0].a) && QuadKit.Near(1, mesh.colors[2].a) && mesh.colors[1].a == 0 &&
                           mesh.colors[3].a == 0,
                       "the -x edge shows, the +x edge fades to nothing");

            Object.DestroyImmediate(target);
            billboard.size = 30.5f;
            billboard.alpha = 0.1f;
            billboard.cyclesLeft = 3;
            Run(billboard, "Update");
            Check.True(billboard.size == 1 && billboard.alpha == 1 && billboard.cyclesLeft == 2, "a cycle ends");
            Near(new Vector3(1, 1, 1), sprite.transform.localScale, "back to scale 1");
            Check.True(QuadKit.Near(1, mesh.colors[0].a), "edge alpha of the new cycle");
            Near(new Vector3(4, 0, 2), sprite.transform.position, "stays where its target was");
            Destroy(sprite, scene[0], scene[1]);
        }

        public static void TestSpinningQuadShowsItsCellAndMovesPerFrame()
        {
            GameObject[] scene = SceneObjects();
            GameObject quad = QuadObject("QuadProbeSpinner");
            SpinningMeshBuilder spinner = (SpinningMeshBuilder)quad.AddComponent(typeof(SpinningMeshBuilder));
            Run(spinner, "Start");
            Mesh mesh = MeshOf(quad);
            Uv(new[] { new Vector2(0.53125f, 0.1875f), new Vector2(0.5f, 0.1875f), new Vector2(0.53125f, 0.21875f),
                       new Vector2(0.5f, 0.21875f) },
               mesh, "frame 816");
            Near(Vector3.zero, mesh.normals[2], "zero normals");

            spinner.velocity = new Vector3(0, 0, 1);
            spinner.speedFactor = 0.5f;
            spinner.faceCamera = true;
            Run(spinner, "Update");
            Near(new Vector3(0, 0, 0.5f), quad.transform.localPosition, "per frame");
            Near(-scene[0].transform.forward, quad.transform.rotation * Vector3.up, "faces the camera");
            spinner.spin = true;
            spinner.spinAxis = Vector3.right;
            spinner.spinAngle = 90;
            Run(spinner, "Update");
            Near(new Vector3(0, 0, 1), quad.transform.localPosition, "again per frame");
            Near(new Vector3(0, 0, 1), quad.transform.rotation * Vector3.up, "the spin replaces the turn to the camera");
            Destroy(quad, scene[0], scene[1]);
        }

        public static void TestBlobDrawsItsCellAndDrift()
        {
            GameObject quad = QuadObject("QuadProbeBlob");
            RandomBlobMesh blob = (RandomBlobMesh)quad.AddComponent(typeof(RandomBlobMesh));
            blob.growthRate = 3;
            blob.scale = 7;
            quad.transform.rotation = Quaternion.Euler(10, 20, 30);
            Quaternion turn = quad.transform.rotation;
            blob.Randomize();
            Check.True(blob.scale == 1 && blob.growthRate == 3 && !blob.moving, "no flags: only the scale resets");
            Near(turn * Vector3.up, quad.transform.rotation * Vector3.up, "no flags: no turn");

            blob.randomSize = true;
            blob.minSize = 2;
            blob.maxSize = 3;
            blob.randomFrame = true;
            blob.sheetSize = 1024;
            blob.cellSize = 128;
            blob.firstRowTop = 1024;
            blob.minFrame = 10;
            blob.maxFrame = 11;
            blob.randomMove = true;
            Run(blob, "Start");
            Mesh mesh = MeshOf(quad);
            Check.True(blob.size >= 2 && blob.size <= 3, "size drawn");
            Check.True(QuadKit.Near(blob.size / 2, mesh.vertices[3].x), "a size x size quad");
            Check.Equal(10, blob.frameIndex, "cell drawn");
            Uv(new[] { new Vector2(0.875f, 0.75f), new Vector2(0.75f, 0.75f), new Vector2(0.875f, 0.875f),
                       new Vector2(0.75f, 0.875f) },
               mesh, "column 2, row 1");
            Colors(Color.white, mesh, "white");
            Check.True(blob.blobTransform == quad.transform, "own transform kept");
            for (int i = 0; i < 20; i++)
            {
                blob.Randomize();
                Vector3 d = blob.moveDirection;
                Check.True(blob.moving && d.x >= 0 && d.y == 0 && d.z >= 0 && QuadKit.Near(1, d.magnitude),
                           "a level drift into +x, +z: " + d);
            }
            Destroy(quad);
        }
    }
}

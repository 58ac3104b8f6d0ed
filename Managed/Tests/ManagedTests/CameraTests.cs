using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class CameraTests
    {
        static Camera MakeCamera(out GameObject owner)
        {
            owner = new GameObject("camera");
            return owner.AddComponent(typeof(Camera)) as Camera;
        }

        public static void TestSettingsReadBackAsSet()
        {
            GameObject owner;
            Camera camera = MakeCamera(out owner);
            Check.True(camera != null, "AddComponent gives a Camera");
            camera.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1f);
            camera.depth = 3f;
            camera.fieldOfView = 35f;
            camera.clearFlags = CameraClearFlags.Depth;
            camera.nearClipPlane = 2f;
            Check.Equal(new Color(0.25f, 0.5f, 0.75f, 1f), camera.backgroundColor, "backgroundColor");
            Check.Equal(3f, camera.depth, "depth");
            Check.Equal(35f, camera.fieldOfView, "fieldOfView");
            Check.Equal(CameraClearFlags.Depth, camera.clearFlags, "clearFlags");
            Check.Equal(2f, camera.nearClipPlane, "nearClipPlane");
            Object.DestroyImmediate(owner);
        }

        public static void TestRectIsClippedToTheUnitSquare()
        {
            GameObject owner;
            Camera camera = MakeCamera(out owner);
            camera.rect = new Rect(-0.5f, 0f, 1f, 1f);
            Check.Equal(new Rect(0f, 0f, 0.5f, 1f), camera.rect, "rect");
            Object.DestroyImmediate(owner);
        }

        static bool Raises<T>(System.Action action) where T : System.Exception
        {
            try
            {
                action();
            }
            catch (T)
            {
                return true;
            }
            return false;
        }

        public static void TestLayerCullDistancesTakeExactly32()
        {
            GameObject owner;
            Camera camera = MakeCamera(out owner);
            float[] distances = new float[32];
            distances[3] = 50f;
            camera.layerCullDistances = distances;
            Check.Equal(50f, camera.layerCullDistances[3], "layer 3");
            Check.Equal(32, camera.layerCullDistances.Length, "length");
            Check.True(Raises<ZelvoException>(() => camera.layerCullDistances = new float[31]), "31 floats raise");
            Check.True(Raises<System.NullReferenceException>(() => camera.layerCullDistances = null), "null raises");
            Check.Equal(50f, camera.layerCullDistances[3], "kept after the refusals");
            Object.DestroyImmediate(owner);
        }

        public static void TestExplicitMatricesUntilReset()
        {
            GameObject owner;
            Camera camera = MakeCamera(out owner);
            Matrix4x4 implicitProjection = camera.projectionMatrix;
            Matrix4x4 scale = Matrix4x4.identity;
            scale.m00 = 2f;
            camera.projectionMatrix = scale;
            camera.fieldOfView = 20f;
            Check.Equal(2f, camera.projectionMatrix.m00, "explicit projection kept");
            camera.ResetProjectionMatrix();
            Check.True(camera.projectionMatrix.m00 != implicitProjection.m00, "derived again from the new fov");
            camera.worldToCameraMatrix = scale;
            Check.Equal(2f, camera.worldToCameraMatrix.m00, "explicit view kept");
            camera.ResetWorldToCameraMatrix();
            Check.True(camera.worldToCameraMatrix.m00 != 2f, "view derived again");
            Object.DestroyImmediate(owner);
        }

        static Bounds BoxAround(Vector3 center)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { center - Vector3.one * 0.5f, center + Vector3.one * 0.5f };
            Bounds bounds = mesh.bounds;
            Object.DestroyImmediate(mesh);
            return bounds;
        }

        public static void TestFrustumPlanesAcceptWhatTheCameraSees()
        {
            GameObject owner;
            Camera camera = MakeCamera(out owner);
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            Check.Equal(6, planes.Length, "six planes");
            Bounds ahead = BoxAround(new Vector3(0f, 0f, 10f));
            Bounds behind = BoxAround(new Vector3(0f, 0f, -10f));
            Check.True(GeometryUtility.TestPlanesAABB(planes, ahead), "a box ahead is inside");
            Check.True(!GeometryUtility.TestPlanesAABB(planes, behind), "a box behind is outside");
            Check.True(GeometryUtility.TestPlanesAABB(new Plane[0], behind), "no planes accept everything");
            Object.DestroyImmediate(owner);
        }

        public static void TestDestroyedCameraRaisesNullReference()
        {
            GameObject owner;
            Camera camera = MakeCamera(out owner);
            Object.DestroyImmediate(owner);
            try
            {
                camera.depth = 1f;
            }
            catch (System.NullReferenceException)
            {
                return;
            }
            throw new System.Exception("no NullReferenceException");
        }
    }
}

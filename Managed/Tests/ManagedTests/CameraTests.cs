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

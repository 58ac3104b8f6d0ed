using ZelvoEngine;
using static Literals;

namespace ZelvoTests
{
    // The chase camera's height by the nearest opponent, its lead by speed and its real-time orbit.
    public static class ChaseCameraTests
    {
        static MissionScene Following()
        {
            MissionScene scene = new MissionScene();
            scene.director.StartTimedMode();
            return scene;
        }

        public static void TestHeightFollowsTheNearestOpponent()
        {
            // manoeuvre type, nearest opponent (0: none) -> desired height
            object[][] cases = {
                new object[] { -1, 0f, 40f }, new object[] { 0, 0f, 60f },    new object[] { -1, 55f, 60f },
                new object[] { -1, 110f, 60f }, new object[] { -1, 200f, 42f }, new object[] { -1, 220f, 40f },
            };
            foreach (object[] c in cases)
                using (MissionScene scene = Following())
                {
                    ChaseCamera camera = scene.chaseCamera;
                    camera.manoeuvres.maneuverType = (int)c[0];
                    if ((float)c[1] > 0)
                        scene.AddCraft("Opponent", new Vector3((float)c[1], 0, 0));
                    scene.director.crafts = GameObject.FindGameObjectsWithTag(TagCraft);
                    camera.Follow(0.02f);
                    MissionScene.Near((float)c[2], camera.targetHeight, 0.001f,
                                      "type " + c[0] + " opponent at " + c[1]);
                }
        }

        public static void TestHeightRisesFasterThanItSinks()
        {
            using (MissionScene scene = Following())
            {
                ChaseCamera camera = scene.chaseCamera;
                camera.Follow(0.02f);
                Check.Equal(3f, camera.smoothTime, "sinking from 60 to 40");
                float sunk = camera.height;
                Check.True(sunk < 60 && sunk > 59, "smoothed, not jumped: " + sunk);
                Craft near = scene.AddCraft("Opponent", new Vector3(100, 0, 0));
                scene.director.crafts = new GameObject[] { near.gameObject };
                camera.Follow(0.02f);
                Check.Equal(1f, camera.smoothTime, "rising");
            }
        }

        public static void TestCameraLeadsByTheCraftsSpeed()
        {
            // speed -> side of the craft the camera moves to (along its heading)
            float[] speeds = { 0, 10, 30 };
            float[] sides = { -1, -1, 1 };
            for (int i = 0; i < speeds.Length; i++)
                using (MissionScene scene = Following())
                {
                    Transform craft = scene.director.playerTransform;
                    ((Rigidbody)craft.rigidbody).velocity = new Vector3(0, 0, speeds[i]);
                    for (int frame = 0; frame < 50; frame++)
                        scene.chaseCamera.Follow(0.02f);
                    float z = scene.chaseCamera.transform.position.z - craft.position.z;
                    Check.True(z * sides[i] > 0, "speed " + speeds[i] + ": camera at z " + z);
                }
        }

        public static void TestOrbitTurnsInRealTime()
        {
            using (MissionScene scene = Following())
            {
                ChaseCamera camera = scene.chaseCamera;
                camera.transform.position = new Vector3(10, 40, 0);
                camera.orbiting = true;
                camera.lastRealtime = 2;
                camera.Follow(0.02f);
                Check.Equal(new Vector3(10, 40, 0), camera.transform.position, "the follow step waits");
                camera.Orbit(20);
                // 18 real seconds at 5 degrees a second: a quarter turn about the craft.
                Vector3 p = camera.transform.position;
                MissionScene.Near(90, Vector3.Angle(new Vector3(1, 0, 0), new Vector3(p.x, 0, p.z)), 0.01f, "angle");
                MissionScene.Near(40, p.y, 0.001f, "height kept");
                Check.Equal(20f, camera.lastRealtime, "remembers the step");
                Check.Equal(p, camera.cameraPosition, "and where it is");
            }
        }

        public static void TestParkedOverTheOriginBetweenSessions()
        {
            using (MissionScene scene = new MissionScene())
            {
                ChaseCamera camera = scene.chaseCamera;
                camera.orbiting = false;
                camera.Follow(0.02f);
                Check.Equal(Vector3.zero, camera.transform.position, "at the origin");
                MissionScene.Near(0, Vector3.Angle(new Vector3(0, -1, 0), camera.transform.forward), 0.01f,
                                  "looking down");
            }
        }
    }
}

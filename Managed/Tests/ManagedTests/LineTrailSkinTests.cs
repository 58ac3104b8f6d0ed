using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class LineTrailSkinTests
    {
        public static void TestTrailPropertiesReadBack()
        {
            GameObject owner = new GameObject("trail");
            TrailRenderer trail = owner.AddComponent(typeof(TrailRenderer)) as TrailRenderer;
            Check.True(trail != null, "AddComponent gives a TrailRenderer");
            Check.Equal(5f, trail.time, "time after Reset");
            trail.time = 2f;
            trail.startWidth = 0.5f;
            trail.endWidth = 0.25f;
            Check.Equal(2f, trail.time, "time");
            Check.Equal(0.5f, trail.startWidth, "startWidth");
            Check.Equal(0.25f, trail.endWidth, "endWidth");
            Check.True(!trail.autodestruct, "autodestruct off at first");
            trail.autodestruct = true;
            Check.True(trail.autodestruct, "autodestruct");
            Object.DestroyImmediate(owner);
        }

        public static void TestLineCallsReachTheRenderer()
        {
            GameObject owner = new GameObject("line");
            LineRenderer line = owner.AddComponent(typeof(LineRenderer)) as LineRenderer;
            Check.True(line.useWorldSpace, "world space after Reset");
            line.useWorldSpace = false;
            Check.True(!line.useWorldSpace, "useWorldSpace");
            line.SetVertexCount(3);
            line.SetPosition(2, new Vector3(1f, 2f, 3f));
            line.SetWidth(0.1f, 0.2f);
            line.SetColors(Color.red, new Color(0f, 0f, 1f, 1f));
            line.SetVertexCount(-1);
            Object.DestroyImmediate(owner);
        }

        public static void TestSkinnedBonesAndSettings()
        {
            GameObject owner = new GameObject("skinned");
            SkinnedMeshRenderer skinned = owner.AddComponent(typeof(SkinnedMeshRenderer)) as SkinnedMeshRenderer;
            Check.True(skinned != null, "AddComponent gives a SkinnedMeshRenderer");
            GameObject bone = new GameObject("bone");
            skinned.bones = new Transform[] { bone.transform, null };
            Transform[] bones = skinned.bones;
            Check.Equal(2, bones.Length, "bones");
            Check.True(bones[0] == bone.transform, "first bone");
            Check.True(bones[1] == null, "missing bone");
            skinned.bones = null;
            Check.Equal(0, skinned.bones.Length, "null clears the bones");
            skinned.quality = 2;
            Check.Equal(2, skinned.quality, "quality");
            skinned.skinNormals = false;
            Check.True(!skinned.skinNormals, "skinNormals");
            skinned.updateWhenOffscreen = true;
            Check.True(skinned.updateWhenOffscreen, "updateWhenOffscreen");
            Mesh mesh = new Mesh();
            skinned.sharedMesh = mesh;
            Check.True(skinned.sharedMesh == mesh, "sharedMesh");
            skinned.sharedMesh = null;
            Check.True(skinned.sharedMesh == null, "sharedMesh cleared");
            Object.DestroyImmediate(mesh);
            Object.DestroyImmediate(bone);
            Object.DestroyImmediate(owner);
        }
    }
}

using System;
using System.Reflection;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // Objects with a quad's components, engine events called by hand (the test runner steps no frames), and
    // comparisons within float and colour-byte precision.
    static class QuadKit
    {
        public static GameObject QuadObject(string name)
        {
            GameObject made = new GameObject(name, typeof(MeshFilter), typeof(MeshRenderer));
            MeshOf(made).Clear();
            return made;
        }

        public static Mesh MeshOf(GameObject target)
        {
            return ((MeshFilter)target.GetComponent(typeof(MeshFilter))).mesh;
        }

        public static void Run(MonoBehaviour behaviour, string eventName)
        {
            behaviour.GetType()
                .GetMethod(eventName, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic)
                .Invoke(behaviour, null);
        }

        public static bool Near(float expected, float actual)
        {
            return Math.Abs(expected - actual) < 1e-4f;
        }

        public static void Near(Vector2 expected, Vector2 actual, string what)
        {
            Check.True(Near(expected.x, actual.x) && Near(expected.y, actual.y),
                       what + ": expected " + expected + " got " + actual);
        }

        public static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Check.True(Near(expected.x, actual.x) && Near(expected.y, actual.y) && Near(expected.z, actual.z),
                       what + ": expected " + expected + " got " + actual);
        }

        public static void Uv(Vector2[] expected, Mesh mesh, string what)
        {
            Vector2[] uv = mesh.uv;
            Check.Equal(expected.Length, uv.Length, what + ": uv count");
            for (int i = 0; i < expected.Length; i++)
                Near(expected[i], uv[i], what + ": uv " + i);
        }

        // Vertex colours are kept in eight bits a channel.
        public static void Colors(Color expected, Mesh mesh, string what)
        {
            Color[] colors = mesh.colors;
            Check.Equal(mesh.vertices.Length, colors.Length, what + ": colour count");
            foreach (Color color in colors)
                Check.True(Math.Abs(color.r - expected.r) < 0.003f && Math.Abs(color.g - expected.g) < 0.003f &&
                               Math.Abs(color.b - expected.b) < 0.003f && Math.Abs(color.a - expected.a) < 0.003f,
                           what + ": expected " + expected + " got " + color);
        }

        public static void Destroy(params Object[] objects)
        {
            foreach (Object made in objects)
                Object.DestroyImmediate(made);
        }
    }
}

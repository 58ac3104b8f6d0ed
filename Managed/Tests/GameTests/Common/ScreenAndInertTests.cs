using System;
using ZelvoEngine;
using static ZelvoTests.QuadKit;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class ScreenAndInertTests
    {
        // The screen's corner is the layout's corner whatever the screen size; the axes scale apart.
        public static void TestScreenPointsMapIntoTheLayout()
        {
            float w = Screen.width, h = Screen.height;
            Check.True(w > 0 && h > 0, "a screen size");
            Near(new Vector2(480, 320), ScreenAspectAdapter.ToLayoutPoint(new Vector2(w, h)), "corner");
            Near(new Vector2(240, 80), ScreenAspectAdapter.ToLayoutPoint(new Vector2(w / 2, h / 4)), "inside");
            Near(Vector2.zero, ScreenAspectAdapter.ToLayoutPoint(Vector2.zero), "origin");
        }

        public static void TestInertBehavioursComeAndGoWithoutEffect()
        {
            GameObject holder = new GameObject("QuadProbeInert");
            foreach (Type type in new[] { typeof(InertScriptA), typeof(InertScriptB), typeof(InertScriptC),
                                          typeof(FieldHolderScript) })
            {
                MonoBehaviour added = (MonoBehaviour)holder.AddComponent(type);
                Check.True(added != null, type.Name + " added");
                Object.DestroyImmediate(added);
            }
            Check.Equal(1, holder.GetComponents(typeof(Component)).Length, "only the transform is left");
            Object.DestroyImmediate(holder);
        }
    }
}

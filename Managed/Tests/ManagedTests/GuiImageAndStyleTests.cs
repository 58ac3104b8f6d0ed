using System;
using System.Reflection;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class GuiImageAndStyleTests
    {
        const BindingFlags kHidden = BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

        // Stretch, crop and fit of images wider and narrower than the position; unknown modes draw nothing.
        public static void TestImageRectanglesByScaleMode()
        {
            MethodInfo rects = typeof(GUI).GetMethod("ImageRects", kHidden);
            Rect position = new Rect(10, 20, 100, 100);
            object[][] cases = {
                // scale mode, image aspect, destination, source
                new object[] {0, 2f, position, new Rect(0, 0, 1, 1)},
                new object[] {1, 2f, position, new Rect(0.25f, 0, 0.5f, 1)},
                new object[] {1, 0.5f, position, new Rect(0, 0.25f, 1, 0.5f)},
                new object[] {2, 2f, new Rect(10, 45, 100, 50), new Rect(0, 0, 1, 1)},
                new object[] {2, 0.5f, new Rect(35, 20, 50, 100), new Rect(0, 0, 1, 1)},
            };
            foreach (object[] c in cases)
            {
                object[] arguments = {position, c[0], c[1], null, null};
                Check.True((bool)rects.Invoke(null, arguments), "mode " + c[0] + " draws");
                Check.Equal(c[2], arguments[3], "destination of mode " + c[0] + ", aspect " + c[1]);
                Check.Equal(c[3], arguments[4], "source of mode " + c[0] + ", aspect " + c[1]);
            }
            Check.True(!(bool)rects.Invoke(null, new object[] {position, 3, 1f, null, null}), "mode 3 draws nothing");
        }

        // A style cleaned up twice (an explicit clean-up, then its finalizer) frees its native record once.
        public static void TestStyleCleanedUpTwiceFreesItsRecordOnce()
        {
            GUIStyle style = new GUIStyle();
            FieldInfo native = typeof(GUIStyle).GetField("nativeStyle", kHidden);
            MethodInfo cleanup = typeof(GUIStyle).GetMethod("Cleanup", kHidden);
            Check.True((IntPtr)native.GetValue(style) != IntPtr.Zero, "a new style has a native record");
            cleanup.Invoke(style, null);
            Check.Equal(IntPtr.Zero, native.GetValue(style), "the record is gone after clean-up");
            cleanup.Invoke(style, null);
            Check.Equal(IntPtr.Zero, native.GetValue(style), "a second clean-up finds none");
        }

        // A style read as an array element of a skin gets no constructor; the loader's Apply gives it its
        // native record.
        public static void TestStyleMadeWithoutConstructorGetsARecordOnApply()
        {
            GUIStyle style = (GUIStyle)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(
                typeof(GUIStyle));
            foreach (string name in new[] {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover",
                                           "m_OnActive", "m_OnFocused"})
                typeof(GUIStyle).GetField(name, kHidden).SetValue(style, new GUIStyleAppearance());
            foreach (string name in new[] {"m_Border", "m_Padding", "m_Margin", "m_Overflow"})
                typeof(GUIStyle).GetField(name, kHidden).SetValue(style, new RectOffset());
            FieldInfo native = typeof(GUIStyle).GetField("nativeStyle", kHidden);
            Check.Equal(IntPtr.Zero, native.GetValue(style), "no record before Apply");
            typeof(GUIStyle).GetMethod("Apply", kHidden, null, Type.EmptyTypes, null).Invoke(style, null);
            Check.True((IntPtr)native.GetValue(style) != IntPtr.Zero, "a record after Apply");
            style.padding.left = 3;
            Check.Equal(3, style.padding.left, "its offsets refresh the record through the owner link");
        }
    }
}

using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class CoreApiTests
    {
        static string Names(Component[] components)
        {
            string names = "";
            foreach (Component component in components)
                names += component.gameObject.name;
            return names;
        }

        public static void TestComponentsInChildrenAreDepthFirstAndSkipInactiveOwnersOnly()
        {
            // root -> (a -> a1), b; a is inactive.
            GameObject root = new GameObject("root");
            GameObject a = new GameObject("a");
            GameObject a1 = new GameObject("a1");
            GameObject b = new GameObject("b");
            a.transform.parent = root.transform;
            a1.transform.parent = a.transform;
            b.transform.parent = root.transform;
            a.active = false;

            Check.Equal("roota1b", Names(root.GetComponentsInChildren(typeof(Transform), false)), "active only");
            Check.Equal("rootaa1b", Names(root.GetComponentsInChildren(typeof(Transform), true)), "all");
            Check.Equal("a1", Names(a1.transform.GetComponentsInChildren(typeof(Transform))), "from a leaf");
            Check.Equal(0, b.GetComponentsInChildren(typeof(Camera), true).Length, "no match is empty");
            Object.DestroyImmediate(root);
        }

        public static void TestScreenAnswersTheScreenManager()
        {
            Resolution current = Screen.currentResolution;
            Check.Equal(60, current.refreshRate, "refresh rate");
            Check.True(current.width <= current.height, "portrait size");
            Check.Equal(0, Screen.resolutions.Length, "no list of resolutions");
            Screen.fullScreen = false;
            Check.True(Screen.fullScreen, "always full screen");
            Check.True(!Screen.lockCursor, "the cursor never locks");
            Check.True(Screen.width > 0 && Screen.height > 0, "size");
        }

        public static void TestSystemInfoHasTheDeviceFacts()
        {
            Check.Equal("OS X", SystemInfo.operatingSystem, "operating system");
            Check.Equal("ARMv6", SystemInfo.processorType, "processor");
            Check.Equal(1, SystemInfo.processorCount, "processor count");
            Check.Equal(90, SystemInfo.systemMemorySize, "memory");
            Check.True(!SystemInfo.SupportsRenderTextureFormat(-1), "negative format");
            Check.True(!SystemInfo.SupportsRenderTextureFormat(1000), "format outside the table");
        }

        public static void TestEngineObjectsByClassName()
        {
            Object made = AssetUtility.CreateEngineObject("GameObject");
            Check.True(made is GameObject, "a game object");
            Object.DestroyImmediate(made);
            Check.True(AssetUtility.CreateEngineObject("NoSuchClass") == null, "unknown class");
            Check.True(AssetUtility.LoadWithPathAndFileID("no/such/file", 0) == null, "missing file");
            Check.Equal(0, AssetUtility.GetObjectCountAtPath("no/such/file"), "missing file count");
        }

        public static void TestPlayerPrefsExceptionKeepsItsMessage()
        {
            Check.Equal("text", new PlayerPrefsException("text").Message, "message");
        }

        public static void TestTreeInstancesSortFromTheFarthest()
        {
            // Equal keys answer 1 both ways: the comparison never says equal.
            TreeInstance a = new TreeInstance();
            Check.Equal(1, a.CompareTo(new TreeInstance()), "equal keys");
            bool raised = false;
            try
            {
                a.CompareTo(1.0F);
            }
            catch (InvalidCastException)
            {
                raised = true;
            }
            Check.True(raised, "another type raises");
        }
    }
}

using System;
using System.Collections;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class TransformTests
    {
        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Check.True(Vector3.Distance(expected, actual) < 1e-4F, what + ": expected " + expected + " got " + actual);
        }

        static void Near(Quaternion expected, Quaternion actual, string what)
        {
            float dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
            Check.True(Math.Abs(Math.Abs(dot) - 1.0F) < 1e-4F, what + ": expected " + expected + " got " + actual);
        }

        static Transform Make(string name)
        {
            return new GameObject(name).transform;
        }

        static void ExpectRaises(string message, Action action)
        {
            try
            {
                action();
            }
            catch (ZelvoException e)
            {
                Check.Equal(message, e.Message, "message");
                return;
            }
            throw new Exception("no ZelvoException");
        }

        public static void TestLocalAndWorldPoseThroughTheParent()
        {
            Transform parent = Make("parent");
            Transform child = Make("child");
            parent.position = new Vector3(10, 0, 0);
            parent.rotation = Quaternion.AngleAxis(90, Vector3.up);
            parent.localScale = new Vector3(2, 2, 2);
            child.parent = parent;
            Check.True(child.parent == parent, "parent");
            Check.True(child.root == parent, "root");
            Check.Equal(1, parent.childCount, "child count");

            // Local (1, 0, 0) is scaled to 2 and turned onto -z, then moved by the parent.
            child.localPosition = new Vector3(1, 0, 0);
            Near(new Vector3(10, 0, -2), child.position, "world from local");
            Check.Equal(new Vector3(1, 0, 0), child.localPosition, "local read back");

            child.position = new Vector3(10, 4, 0);
            Near(new Vector3(0, 2, 0), child.localPosition, "local from world");

            child.localRotation = Quaternion.AngleAxis(90, Vector3.up);
            Near(Quaternion.AngleAxis(180, Vector3.up), child.rotation, "world rotation");
            child.rotation = Quaternion.identity;
            Near(Quaternion.AngleAxis(-90, Vector3.up), child.localRotation, "local from world rotation");

            child.localScale = new Vector3(1, 3, 1);
            Near(new Vector3(2, 6, 2), child.lossyScale, "lossy scale");
            child.localRotation = Quaternion.AngleAxis(35, Vector3.up);
            Near(new Vector3(2, 6, 2), child.lossyScale, "lossy scale of a turned transform");
            child.rotation = Quaternion.identity;

            Matrix4x4 toWorld = child.localToWorldMatrix;
            Near(child.position, new Vector3(toWorld.m03, toWorld.m13, toWorld.m23), "matrix translation");
            Near(new Vector3(1, 1, 1), child.worldToLocalMatrix.MultiplyPoint(child.TransformPoint(Vector3.one)),
                 "world to local undoes local to world");
            Near(new Vector3(4, 5, 6), child.InverseTransformPoint(child.TransformPoint(new Vector3(4, 5, 6))),
                 "inverse point");
            // Directions turn with the rotation only: neither the position nor the scale applies.
            Near(new Vector3(0, 0, -1), parent.TransformDirection(Vector3.right), "direction");
            Near(Vector3.right, parent.InverseTransformDirection(new Vector3(0, 0, -1)), "inverse direction");
            Object.DestroyImmediate(parent.gameObject);
        }

        public static void TestSetParentKeepsTheWorldPoseAndNullDetaches()
        {
            Transform parent = Make("parent");
            Transform child = Make("child");
            parent.position = new Vector3(0, 5, 0);
            parent.eulerAngles = new Vector3(0, 45, 0);
            child.position = new Vector3(1, 2, 3);
            child.parent = parent;
            Near(new Vector3(1, 2, 3), child.position, "world position kept on attach");
            Near(Quaternion.identity, child.rotation, "world rotation kept on attach");
            Check.True(child.IsChildOf(parent), "child of parent");
            Check.True(child.IsChildOf(child), "child of itself");
            Check.True(!parent.IsChildOf(child), "parent is not a child");
            child.parent = null;
            Check.True(child.parent == null, "detached");
            Near(new Vector3(1, 2, 3), child.position, "world position kept on detach");
            Object.DestroyImmediate(parent.gameObject);
            Object.DestroyImmediate(child.gameObject);
        }

        public static void TestChildrenByIndexNameEnumerationAndDetach()
        {
            Transform parent = Make("parent");
            string[] names = {"a", "b", "c"};
            foreach (string name in names)
            {
                Transform child = Make(name);
                child.parent = parent;
                child.localPosition = new Vector3(1, 0, 0);
            }
            parent.position = new Vector3(0, 7, 0);
            Check.Equal("b", parent.GetChild(1).name, "by index");
            Check.Equal("c", parent.Find("c").name, "by name");
            Check.True(parent.Find("missing") == null, "missing name");
            ExpectRaises("Transform child out of bounds", () => parent.GetChild(-1));
            ExpectRaises("Transform child out of bounds", () => parent.GetChild(3));

            string seen = "";
            IEnumerator children = parent.GetEnumerator();
            while (children.MoveNext())
                seen += ((Transform)children.Current).name;
            Check.Equal("abc", seen, "enumeration in child order");
            children.Reset();
            Check.True(children.MoveNext() && ((Transform)children.Current).name == "a", "reset starts over");

            Transform first = parent.GetChild(0);
            parent.DetachChildren();
            Check.Equal(0, parent.childCount, "no children left");
            Check.Equal(0, parent.GetChildCount(), "no children left (call)");
            Near(new Vector3(1, 7, 0), first.position, "detached child keeps its world position");
            Check.True(!Make("empty").GetEnumerator().MoveNext(), "no children, nothing yielded");
            Object.DestroyImmediate(parent.gameObject);
        }

        public static void TestDirectionsTranslateAndRotateAround()
        {
            Transform t = Make("mover");
            t.rotation = Quaternion.AngleAxis(90, Vector3.up);
            Near(new Vector3(0, 0, -1), t.right, "right");
            Near(new Vector3(1, 0, 0), t.forward, "forward");
            Near(new Vector3(90, 0, 0) + new Vector3(0, 0, 0), new Vector3(t.eulerAngles.y, 0, 0), "euler y");

            t.Translate(new Vector3(1, 0, 0), Space.World);
            Near(new Vector3(1, 0, 0), t.position, "world translate");
            t.Translate(new Vector3(1, 0, 0), Space.Self);
            Near(new Vector3(1, 0, -1), t.position, "self translate follows the right axis");
            t.Translate(0, 0, 2);
            Near(new Vector3(3, 0, -1), t.position, "xyz translate is Self");
            t.Translate(0, 0, 2, Space.World);
            Near(new Vector3(3, 0, 1), t.position, "xyz translate in World");

            t.position = new Vector3(1, 0, 0);
            t.rotation = Quaternion.identity;
            t.RotateAround(Vector3.zero, Vector3.up, 90);
            Near(new Vector3(0, 0, -1), t.position, "rotate around moves");
            Near(Quaternion.AngleAxis(90, Vector3.up), t.rotation, "rotate around turns");

            t.forward = new Vector3(0, 0, -3);
            Near(new Vector3(0, 0, -1), t.forward, "set forward");
            t.up = new Vector3(1, 0, 0);
            Near(Quaternion.FromToRotation(Vector3.up, Vector3.right), t.rotation, "set up");

            t.position = Vector3.zero;
            t.LookAt(new Vector3(0, 0, 5), Vector3.up);
            Near(Quaternion.identity, t.rotation, "look at along z");
            t.LookAt(new Vector3(0, 5, 0), Vector3.up);
            Near(new Vector3(0, 1, 0), t.forward, "look straight up");
            Quaternion before = t.rotation;
            t.LookAt(Vector3.zero, Vector3.up);
            Near(before, t.rotation, "a target on the position changes nothing");
            Object.DestroyImmediate(t.gameObject);
        }

        public static void TestDestroyedTransformRaisesNullReference()
        {
            Transform t = Make("gone");
            Object.DestroyImmediate(t.gameObject);
            try
            {
                t.position = Vector3.one;
            }
            catch (NullReferenceException)
            {
                return;
            }
            throw new Exception("no NullReferenceException");
        }
    }
}

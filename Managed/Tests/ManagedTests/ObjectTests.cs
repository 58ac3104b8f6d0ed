using System;
using System.Reflection;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class ObjectTests
    {
        public static void TestLiveObjectIsTrueAndEqualToItself()
        {
            GameObject made = new GameObject("live");
            Check.True(made, "bool conversion of a live object");
            GameObject same = made;
            Check.True(made == same, "equal to itself");
            Check.True(made != null, "not null");
            Check.Equal("live", made.name, "name");
            Object.DestroyImmediate(made);
        }

        public static void TestDestroyedObjectReadsAsNull()
        {
            GameObject made = new GameObject("doomed");
            int id = made.GetInstanceID();
            Object.DestroyImmediate(made);
            Check.True(made == null, "== null");
            Check.True(!(made != null), "!= null");
            Check.True(!made, "bool conversion");
            Check.True(made.Equals(null), "Equals(null)");
            Check.Equal(id, made.GetHashCode(), "hash keeps the old instance ID");
        }

        public static void TestTwoDestroyedObjectsCompareEqual()
        {
            GameObject a = new GameObject("a");
            GameObject b = new GameObject("b");
            Check.True(a != b, "distinct live objects");
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(b);
            Check.True(a == b, "both count as null");
        }

        public static void TestDestroyedInstanceRaisesNullReferenceWithEmptyMessage()
        {
            GameObject made = new GameObject("gone");
            Object.DestroyImmediate(made);
            try
            {
                made.name = "again";
            }
            catch (NullReferenceException e)
            {
                Check.Equal("", e.Message, "message");
                return;
            }
            throw new Exception("no NullReferenceException");
        }

        public static void TestNewGameObjectWithoutNameIsNamedNewGameObject()
        {
            GameObject made = new GameObject();
            Check.Equal("New Game Object", made.name, "default name");
            Object.DestroyImmediate(made);
        }

        public static void TestFindObjectsOfTypeOutsideTheObjectTreeIsNull()
        {
            Check.True(Object.FindObjectsOfType(typeof(string)) == null, "not an engine type");
        }

        public static void TestFindObjectsOfTypeFindsActiveGameObjects()
        {
            GameObject made = new GameObject("findme");
            Object[] found = Object.FindObjectsOfType(typeof(GameObject));
            Check.True(Array.IndexOf(found, made) >= 0, "the new game object is found");
            Check.True(found.GetType().GetElementType() == typeof(GameObject), "typed array");
            Object.DestroyImmediate(made);
        }
    }

    public static class AttributeHelperTests
    {
        [RequireComponent(typeof(Transform))]
        class NeedsOne : MonoBehaviour
        {
        }

        [RequireComponent(typeof(Transform))]
        class Base : MonoBehaviour
        {
        }

        [RequireComponent(typeof(Behaviour), typeof(Component))]
        class Derived : Base
        {
        }

        [EditModeAttribute]
        class EditorOnly : MonoBehaviour
        {
        }

        static object Call(string name, Type type)
        {
            Type helper = typeof(ZelvoEngine.Object).Assembly.GetType("ZelvoEngine.AttributeHelperEngine");
            MethodInfo method = helper.GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
            return method.Invoke(null, new object[] { type });
        }

        public static void TestOneRequirementGivesThreeEntries()
        {
            Type[] required = (Type[])Call("GetRequiredComponents", typeof(NeedsOne));
            Check.Equal(3, required.Length, "entries");
            Check.True(required[0] == typeof(Transform) && required[1] == null && required[2] == null, "entries");
        }

        public static void TestRequirementsOnTwoLevelsListOnlyTypes()
        {
            Type[] required = (Type[])Call("GetRequiredComponents", typeof(Derived));
            Check.Equal(3, required.Length, "entries");
            Check.True(required[0] == typeof(Behaviour) && required[1] == typeof(Component) &&
                           required[2] == typeof(Transform),
                       "walk order");
        }

        public static void TestNoRequirementGivesNull()
        {
            Check.True(Call("GetRequiredComponents", typeof(MonoBehaviour)) == null, "none");
        }

        public static void TestEditModeAttributeMarksEditorScript()
        {
            Check.Equal(true, Call("CheckIsEditorScript", typeof(EditorOnly)), "editor script");
            Check.Equal(false, Call("CheckIsEditorScript", typeof(NeedsOne)), "game script");
        }
    }
}

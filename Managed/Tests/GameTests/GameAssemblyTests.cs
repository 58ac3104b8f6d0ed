using ZelvoEngine;

// Test behaviours live outside the tests' namespace, as the game's do: scripts are found by class name.
public class ProbeBehaviour : MonoBehaviour
{
}

namespace ZelvoTests
{
    // The game's assemblies load beside the tests, and behaviours of loaded assemblies can be added.
    public static class GameAssemblyTests
    {
        public static void TestGameTablesLoad()
        {
            Check.Equal("Craft", Literals.TagCraft, "the game's literal table is reachable");
            Check.True(typeof(OpenFeint).Assembly.GetName().Name == "Assembly - CSharp - first pass",
                       "the social-gaming client is in the first-pass assembly");
        }

        public static void TestBehavioursOfLoadedAssembliesCanBeAdded()
        {
            GameObject owner = new GameObject("probe");
            Check.True(owner.AddComponent(typeof(ProbeBehaviour)) is ProbeBehaviour, "AddComponent gives the behaviour");
            Object.DestroyImmediate(owner);
        }
    }
}

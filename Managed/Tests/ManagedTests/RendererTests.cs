using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class RendererTests
    {
        const string kShaderText = "Shader \"Test/Plain\" { SubShader { Pass { } } }";

        static Renderer MakeRenderer(out GameObject owner)
        {
            owner = new GameObject("renderer");
            return owner.AddComponent(typeof(MeshRenderer)) as Renderer;
        }

        public static void TestMaterialIsTheRenderersOwnCopyOnce()
        {
            GameObject owner;
            Renderer renderer = MakeRenderer(out owner);
            Check.True(renderer is MeshRenderer, "AddComponent gives a MeshRenderer");
            Check.True(owner.renderer == renderer, "the game object's renderer");
            Material shared = new Material(kShaderText);
            shared.name = "Stone";
            renderer.sharedMaterial = shared;
            Material copy = renderer.material;
            Check.True(copy != shared, "a copy");
            Check.Equal("Stone (Instance)", copy.name, "named after the shared one");
            Check.True(renderer.material == copy, "the same copy the second time");
            Check.True(renderer.sharedMaterial == copy, "the copy now fills the slot");
            Object.DestroyImmediate(owner);
            Object.DestroyImmediate(shared);
        }

        public static void TestMaterialArraysAndSubsets()
        {
            GameObject owner;
            Renderer renderer = MakeRenderer(out owner);
            Material a = new Material(kShaderText);
            Material b = new Material(kShaderText);
            renderer.sharedMaterials = new Material[] { a, null, b };
            Check.Equal(3, renderer.sharedMaterials.Length, "three slots");
            Check.True(renderer.sharedMaterials[2] == b && renderer.sharedMaterials[1] == null, "in order");
            bool raised = false;
            try
            {
                renderer.sharedMaterials = null;
            }
            catch (System.NullReferenceException)
            {
                raised = true;
            }
            Check.True(raised, "null raises");
            Check.Equal(3, renderer.sharedMaterials.Length, "slots unchanged after null");
            renderer.SetSubsetIndex(4, 2);
            Check.Equal(5, renderer.sharedMaterials.Length, "a subset beyond the slots grows them");
            Check.Equal(2, renderer.GetSubsetIndex(4), "subset 4");
            Check.Equal(0, renderer.GetSubsetIndex(9), "outside the slots: 0");
            Material[] copies = renderer.materials;
            Check.True(copies[0] != a && copies[2] != b, "every slot gets its own copy");
            renderer.lightmapIndex = 3;
            Check.Equal(3, renderer.lightmapIndex, "lightmapIndex");
            renderer.castShadows = false;
            Check.True(!renderer.castShadows, "castShadows");
            Check.True(!renderer.isVisible, "no camera saw it");
            Object.DestroyImmediate(owner);
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(b);
        }
    }
}

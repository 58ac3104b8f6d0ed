using ZelvoEngine;
using static Literals;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // The scenery layers lie at their heights around the scatterer.
    public static class SceneryScatterTests
    {
        public static void TestLayersLieAtTheirHeights()
        {
            GameObject prefab = new GameObject("SceneryPrefab");
            prefab.AddComponent(typeof(MeshRenderer));
            prefab.AddComponent(typeof(RandomTileQuad));
            GameObject owner = new GameObject("Scatter", typeof(MeshFilter), typeof(MeshRenderer));
            owner.transform.position = new Vector3(100, -50, 200);
            SceneryScatter scatter = (SceneryScatter)owner.AddComponent(typeof(SceneryScatter));
            scatter.sceneryPrefab = prefab.transform;

            // count, base height, spread -> the lowest and highest height above the scatterer
            float[,] layers = { { 10, 1820, 0 }, { 40, 1200, -500 } };
            for (int i = 0; i < layers.GetLength(0); i++)
            {
                GameObject root = new GameObject(ObjectNameSceneryRoot);
                scatter.Scatter((int)layers[i, 0], layers[i, 1], 240, 300, layers[i, 2], 1);
                Check.Equal((int)layers[i, 0], root.transform.childCount, "layer " + i + ": pieces");
                foreach (Transform piece in root.transform)
                {
                    Vector3 d = piece.position - owner.transform.position;
                    string what = "layer " + i + " piece at " + d;
                    Check.True(d.y >= layers[i, 1] + layers[i, 2] - 0.01f && d.y <= layers[i, 1] + 0.01f, what);
                    Check.True(Mathf.Abs(d.x) <= 1500.01f && Mathf.Abs(d.z) <= 1500.01f, what);
                    Check.True(piece.localScale.x >= 240 && piece.localScale.x <= 300, what + ": scale");
                }
                Object.DestroyImmediate(root);
            }
            Object.DestroyImmediate(owner);
            Object.DestroyImmediate(prefab);
        }
    }
}

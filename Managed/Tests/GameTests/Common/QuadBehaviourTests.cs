using ZelvoEngine;
using static ZelvoTests.QuadKit;

namespace ZelvoTests
{
    public static class QuadBehaviourTests
    {
        static FillGauge NewGauge(out GameObject back, out GameObject fillQuad)
        {
            back = QuadObject("QuadProbeBack");
            fillQuad = QuadObject("QuadProbeFill");
            QuadMeshUtility.BuildQuadOnObject(back, 1, 1);
            QuadMeshUtility.BuildQuadOnObject(fillQuad, 1, 1);
            back.transform.position = new Vector3(3, 1, 5);
            FillGauge gauge = (FillGauge)back.AddComponent(typeof(FillGauge));
            gauge.Setup(back, fillQuad, 254, 2, 40, 40, 0.68f);
            return gauge;
        }

        // A fill below 1 keeps the lower part of the fill sprite, bottom edge in place at the resting scale.
        public static void TestGaugeShowsItsFill()
        {
            GameObject back, fillQuad;
            FillGauge gauge = NewGauge(out back, out fillQuad);
            Check.True(gauge.full, "starts full");
            gauge.SetValue(0.25f);
            Mesh mesh = MeshOf(fillQuad);
            Near(new Vector3(20, 0, 5), mesh.vertices[3], "a 40 x 10 quad");
            float top = 1 - (44 + 30) / 512f, bottom = 1 - (44 + 30 + 10) / 512f;
            float left = 254 / 512f, right = 294 / 512f;
            Uv(new[] { new Vector2(right, bottom), new Vector2(left, bottom), new Vector2(right, top), new Vector2(left, top) },
               mesh, "fill sprite");
            Near(new Vector3(3, 1, 5 - 10.2f), fillQuad.transform.position, "fill quad");
            Near(new Vector3(3, 0.9f, 5), back.transform.position, "back quad");
            Colors(new Color(1, 1, 1, 0.5f), MeshOf(back), "back half transparent");
            Colors(Color.white, mesh, "fill opaque");
            Near(new Vector3(0.68f, 0.68f, 0.68f), back.transform.localScale, "resting scale");
            Check.True(!gauge.full && gauge.fill == 0.25f, "partly filled");

            gauge.SetValue(-0.2f);
            Near(new Vector3(20, 0, 0), mesh.vertices[3], "no fill: no depth");
            gauge.SetValue(1.5f);
            Check.True(gauge.full && gauge.fill == 1, "above 1 is full");
            Near(new Vector3(20, 0, 20), mesh.vertices[3], "the whole sprite");
            Destroy(back, fillQuad);
        }

        // The pulse's first step runs inside SetValue and sets the scale to 1.2.
        public static void TestPulseStartsOncePerBecomingFull()
        {
            GameObject back, fillQuad;
            FillGauge gauge = NewGauge(out back, out fillQuad);
            Near(new Vector3(1.2f, 1.2f, 1.2f), back.transform.localScale, "set-up starts full and pulsing");
            gauge.scale = 0.5f;
            gauge.SetValue(1);
            Check.True(QuadKit.Near(0.5f, gauge.scale), "a second full value starts no pulse");
            gauge.SetValue(0.5f);
            gauge.SetValue(1);
            Check.True(QuadKit.Near(1.2f, gauge.scale), "full again after a partial fill: pulses");
            Destroy(back, fillQuad);
        }

        public static void TestScrollerWalksTheSheet()
        {
            GameObject quad = QuadObject("QuadProbeScroller");
            QuadMeshUtility.BuildQuadOnObject(quad, 1, 1);
            UvScroller scroller = (UvScroller)quad.AddComponent(typeof(UvScroller));
            Run(scroller, "Start");
            var steps = new[] {
                new { before = 0, dv = 0f }, new { before = 15, dv = -1f / 16 }, new { before = 47, dv = -1f / 16 },
                new { before = 63, dv = 3f / 16 }, new { before = 64, dv = 0f },
            };
            foreach (var step in steps)
            {
                scroller.frameCount = step.before;
                Vector2 was = MeshOf(quad).uv[2];
                Run(scroller, "Update");
                Near(was + new Vector2(1f / 16, step.dv), MeshOf(quad).uv[2], "frame " + (step.before + 1));
            }
            Destroy(quad);
        }

        public static void TestTilesComeFromTheirPartOfTheSheet()
        {
            GameObject piece = new GameObject("QuadProbeTile");
            RandomTileQuad tile = (RandomTileQuad)piece.AddComponent(typeof(RandomTileQuad));
            tile.BuildTileQuad();
            Mesh mesh = MeshOf(piece);
            Near(new Vector3(0.5f, 0, 0.5f), mesh.vertices[3], "unit quad");
            Check.Equal(6, mesh.triangles.Length, "two triangles");
            Check.Equal(2, mesh.triangles[2], "front-down");

            tile.SetTile(2, 1, 1.0f, 0.25f);
            Near(new Vector2(0.5f, 0.75f), mesh.uv[0], "entry 0");
            Near(new Vector2(0.25f, 0.5f), mesh.uv[3], "entry 3");
            tile.PickRandomTile(5);
            Check.True(tile.tileColumn == 2 && tile.tileRow == 1, "an unknown kind changes nothing");
            Near(new Vector2(0.5f, 0.75f), mesh.uv[0], "unknown kind keeps the uv");

            var kinds = new[] {
                new { kind = 0, lowColumn = 0, highColumn = 2, highRow = 0 },
                new { kind = 1, lowColumn = 0, highColumn = 6, highRow = 0 },
                new { kind = 2, lowColumn = 4, highColumn = 6, highRow = 0 },
            };
            foreach (var k in kinds)
                for (int i = 0; i < 40; i++)
                {
                    tile.PickRandomTile(k.kind);
                    Check.True(tile.tileColumn >= k.lowColumn && tile.tileColumn <= k.highColumn &&
                                   tile.tileRow >= 0 && tile.tileRow <= k.highRow,
                               "kind " + k.kind + " cell " + tile.tileColumn + ", " + tile.tileRow);
                }
            Destroy(piece);
        }

        public static void TestFixedTileQuad()
        {
            GameObject quad = QuadObject("QuadProbeFixed");
            Run((MonoBehaviour)quad.AddComponent(typeof(FixedTileQuad)), "Start");
            Mesh mesh = MeshOf(quad);
            Near(new Vector3(5, 0, 5), mesh.vertices[3], "10 x 10");
            Uv(new[] { new Vector2(1, 0), new Vector2(0.75f, 0), new Vector2(1, 0.25f), new Vector2(0.75f, 0.25f) }, mesh,
               "the tile");
            Colors(Color.white, mesh, "white");
            Destroy(quad);
        }
    }
}

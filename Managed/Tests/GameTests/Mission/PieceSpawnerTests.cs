using System;
using ZelvoEngine;
using static Literals;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // The piece spawner's pool (live count, the one spare, the lifetime limit) and a piece's life.
    public static class PieceSpawnerTests
    {
        sealed class Pieces : IDisposable
        {
            public readonly GameObject root = new GameObject(ObjectNameSpawnRoot);
            public readonly GameObject prefab = new GameObject("PiecePrefab");
            public readonly RandomSpawner spawner;

            public Pieces(int maxCount)
            {
                prefab.AddComponent(typeof(RandomBlobMesh));
                prefab.AddComponent(typeof(PieceLifetime));
                GameObject owner = new GameObject("Spawner");
                owner.transform.position = new Vector3(5, 6, 7);
                spawner = (RandomSpawner)owner.AddComponent(typeof(RandomSpawner));
                spawner.piecePrefab = prefab;
                spawner.maxCount = maxCount;
                spawner.lifeMin = 2;
                spawner.intervalMin = 0.5f;
                spawner.Start();
            }

            public int Count
            {
                get { return root.transform.childCount; }
            }

            public PieceLifetime Piece(int index)
            {
                int i = 0;
                foreach (Transform child in root.transform)
                    if (i++ == index)
                        return (PieceLifetime)child.GetComponent(typeof(PieceLifetime));
                return null;
            }

            public void Dispose()
            {
                Object.DestroyImmediate(spawner.gameObject);
                Object.DestroyImmediate(prefab);
                Object.DestroyImmediate(root);
            }
        }

        public static void TestBatchSizes()
        {
            // maxCount, live pieces, fillUp -> pieces handed out
            int[,] cases = { { 0, 0, 1, 0 }, { 5, 3, 1, 2 }, { 5, 3, 0, 1 }, { 5, 5, 1, 0 } };
            for (int i = 0; i < cases.GetLength(0); i++)
                using (Pieces pieces = new Pieces(cases[i, 0]))
                {
                    pieces.spawner.aliveCount = cases[i, 1];
                    pieces.spawner.fillUp = cases[i, 2] == 1;
                    pieces.spawner.SpawnBatch();
                    string what = "max " + cases[i, 0] + " alive " + cases[i, 1] + " fill " + cases[i, 2];
                    Check.Equal(cases[i, 3], pieces.Count, what);
                    Check.Equal(cases[i, 1] + cases[i, 3], pieces.spawner.aliveCount, what + ": alive");
                }
        }

        public static void TestPiecesTakeTheirPlaceAndLife()
        {
            using (Pieces pieces = new Pieces(1))
            {
                pieces.spawner.SpawnBatch();
                PieceLifetime piece = pieces.Piece(0);
                Check.Equal(new Vector3(5, 6, 7), piece.transform.position, "at the spawner");
                Check.True(piece.owner == pieces.spawner.gameObject, "owned");
                Check.True(piece.lifeLeft == 2 && piece.lifeTotal == 2, "its life");
            }
        }

        public static void TestLimitTotalCountsEveryPieceEver()
        {
            using (Pieces pieces = new Pieces(20))
            {
                pieces.spawner.limitTotal = true;
                for (int round = 0; round < 30; round++)
                {
                    pieces.spawner.SpawnBatch();
                    // Every piece dies at once; the spawner holds one and destroys the others.
                    pieces.spawner.aliveCount = 0;
                }
                Check.Equal(20, pieces.spawner.spawnedCount, "20 pieces over the spawner's life");
            }
        }

        public static void TestSpareIsHeldAndHandedOutFirst()
        {
            using (Pieces pieces = new Pieces(3))
            {
                pieces.spawner.fillUp = true;
                pieces.spawner.drift = true;
                pieces.spawner.driftDirection = new Vector3(0, 0, 1);
                pieces.spawner.driftSpeed = 20;
                pieces.spawner.SpawnBatch();
                PieceLifetime first = pieces.Piece(0);
                PieceLifetime second = pieces.Piece(1);
                pieces.spawner.ReleasePiece(first.gameObject);
                pieces.spawner.ReleasePiece(second.gameObject);
                Check.True(pieces.spawner.sparePiece == first.gameObject, "the first is held");
                Check.Equal(1, pieces.spawner.aliveCount, "both counted back");
                pieces.spawner.ReleasePiece(first.gameObject);
                Check.Equal(1, pieces.spawner.aliveCount, "a held piece counts back once");

                first.transform.position = Vector3.zero;
                first.lifeLeft = -1;
                pieces.spawner.lifeMin = 4;
                pieces.spawner.fillUp = false;
                pieces.spawner.SpawnBatch();
                Check.True(pieces.spawner.sparePiece == null, "the spare goes out first");
                Check.True(first.lifeLeft == 4 && first.transform.position.Equals(new Vector3(5, 6, 7)), "with a new life");
                RandomBlobMesh blob = (RandomBlobMesh)first.GetComponent(typeof(RandomBlobMesh));
                Vector3 d = blob.moveDirection;
                Check.True(blob.moving && Mathf.Abs(d.x) <= 0.35f && d.y >= -2 && d.y <= -1 && d.z >= 0.65f &&
                               d.z <= 1.35f,
                           "a new drift " + d);
                Check.True(blob.moveBaseSpeed >= 5 && blob.moveBaseSpeed <= 20, "base speed " + blob.moveBaseSpeed);
            }
        }

        public static void TestTimerCarriesItsOvershoot()
        {
            using (Pieces pieces = new Pieces(5))
            {
                pieces.spawner.Step(0.6f);
                Check.Equal(1, pieces.Count, "a batch");
                MissionScene.Near(0.4f, pieces.spawner.spawnTimer, 0.0001f, "0.1 s overshoot leaves 0.4 s");
                pieces.spawner.Step(0.35f);
                Check.Equal(1, pieces.Count, "not yet");
                pieces.spawner.Step(0.1f);
                Check.Equal(2, pieces.Count, "the next batch 0.4 s later");
            }
        }

        public static void TestExpiredPieceIsHandedBackOncePerLife()
        {
            using (Pieces pieces = new Pieces(2))
            {
                pieces.spawner.SpawnBatch();
                pieces.spawner.SpawnBatch();
                PieceLifetime piece = pieces.Piece(0);
                piece.Step(1.9f);
                Check.Equal(2, pieces.spawner.aliveCount, "still alive");
                for (int frame = 0; frame < 3; frame++)
                    piece.Step(0.2f);
                Check.Equal(1, pieces.spawner.aliveCount, "counted back once over three frames");
                Check.True(pieces.spawner.sparePiece == piece.gameObject, "held");
            }
        }

        public static void TestLifeFractionFadesAndSlows()
        {
            GameObject owner = new GameObject("piece");
            RandomBlobMesh blob = (RandomBlobMesh)owner.AddComponent(typeof(RandomBlobMesh));
            PieceLifetime piece = (PieceLifetime)owner.AddComponent(typeof(PieceLifetime));
            blob.blobTransform = owner.transform;
            blob.blobMesh = new Mesh();
            blob.blobMesh.vertices = new Vector3[4];
            blob.blobMesh.colors = new Color[4];
            blob.fullAlpha = 0.8f;
            blob.fadeWithLife = true;
            blob.moving = true;
            blob.slowWithLife = true;
            blob.moveDirection = new Vector3(1, 0, 0);
            blob.moveSpeed = 10;
            blob.moveBaseSpeed = 6;
            blob.spin = true;
            blob.spinAxis = Vector3.up;
            blob.spinRate = 90;
            piece.lifeTotal = 2;
            piece.lifeLeft = 1.5f;
            piece.Step(0.5f);
            MissionScene.Near(0.4f, blob.alpha, 0.0001f, "half the life, half the alpha");
            MissionScene.Near(5, owner.transform.localPosition.x, 0.0001f, "moved with the speed of the frame before");
            MissionScene.Near(3, blob.moveSpeed, 0.0001f, "half the base speed next");
            MissionScene.Near(0, Vector3.Angle(Vector3.forward, owner.transform.forward), 0.01f,
                              "shows the angle of the frame before");
            MissionScene.Near(45, blob.spinAngle, 0.0001f, "then turns on");
            Object.DestroyImmediate(blob.blobMesh);
            Object.DestroyImmediate(owner);
        }
    }
}

// Literal texts of the quads, sprites and generated meshes.
public static partial class Literals
{
    public const string ObjectNameDigit = "Digit";
    public const string ObjectNameCamera = "Main Camera";
    public const string ObjectNameSpawnRoot = "SpawnRoot";

    public const string MethodNameBlendRoutine = nameof(FillGauge.BlendRoutine);

    public const string LiteralTileQuadComponent = "MeshFilter";
}

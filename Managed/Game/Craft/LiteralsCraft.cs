// Texts of the crafts, their zones, manoeuvres and wrecks.
public static partial class Literals
{
    public const string ObjectNamePlayer = "Player";
    public const string ObjectNameCameraRig = "CameraRig";
    public const string ObjectNameHud = "Hud";
    public const string ObjectNamePart1 = "Part1";
    public const string ObjectNamePart2 = "Part2";
    public const string ObjectNamePart3 = "Part3";
    public const string ObjectNameSmoke = "Smoke";
    // The suffixes make paths to children of the craft's object.
    public const string ObjectNameSuffixWreck = "/Wreck";
    public const string ObjectNameObstacle = "Obstacle";
    public const string ObjectNameTurretPivot = "TurretPivot";
    public const string ObjectNameSuffixRearPart = "/Rear";
    public const string ObjectNameSuffixLeftPart = "/Left";
    public const string ObjectNameSuffixRightPart = "/Right";
    public const string ObjectNameSuffixCorePart = "/Core";
    public const string ObjectNameSuffixCoreChild = "/CoreChild";

    public const string TextUnknownCost = "No cost for ability ";
    public const string TextUnknownSpecial = "Unknown special ability ";
    public const string TextTouchCountPrefix = "Touches: ";
    public const string TextUnknownManeuverPrefix = "Unknown manoeuvre ";
    public const string TextUnknownManeuverSuffix = " cannot be aborted";

    // Swipe gestures: down, up, left, right, each with an alternative name.
    public const string LiteralGestureAlt1 = "down";
    public const string LiteralGestureAlt3 = "up";
    public const string LiteralGestureAlt2 = "left";
    public const string LiteralGestureAlt4 = "right";

    public const string LiteralKeySteerLeft = "left";
    public const string LiteralKeySteerRight = "right";
    public const string LiteralKeyFire = "space";
    public const string LiteralKeyWreck = "k";
    public const string LiteralKeyFailMission = "f";
    public const string LiteralKeySpecial = "s";
    public const string LiteralKeyScratch = "d";
    public const string LiteralKeySliderUp = "up";
    public const string LiteralKeySliderDown = "down";

    public const string MethodNameShake = nameof(Craft.Shake);
    public const string MethodNameManeuver0 = nameof(ManeuverSequencer.BarrelRoll);
    public const string MethodNameManeuver1 = nameof(ManeuverSequencer.Loop);
    public const string MethodNameManeuver2 = nameof(ManeuverSequencer.SidestepB);
    public const string MethodNameManeuver3 = nameof(ManeuverSequencer.HalfLoopTurn);
    public const string MethodNameManeuver4 = nameof(ManeuverSequencer.SidestepA);
    public const string MethodNameManeuver5 = nameof(ManeuverSequencer.Repair);
}

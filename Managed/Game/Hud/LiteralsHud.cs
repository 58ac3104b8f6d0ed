// Names of the HUD's objects: the HUD itself, the objects it looks up, and every quad it builds.
public static partial class Literals
{

    public const string ObjectNameHudSpareQuad = "HudSpareQuad";
    public const string ObjectNameHeatPanelCool = "HeatPanelCool";
    public const string ObjectNameHeatPanelHot = "HeatPanelHot";
    public const string ObjectNameSpeedDial = "SpeedDial";
    public const string ObjectNameSpeedNeedle = "SpeedNeedle";
    public const string ObjectNameReadoutFrame = "ReadoutFrame";
    public const string ObjectNameCounterPanel = "CounterPanel";
    public const string ObjectNameTimePanel = "TimePanel";
    public const string ObjectNameThrottleTrack = "ThrottleTrack";
    public const string ObjectNameThrottleKnob = "ThrottleKnob";
    public const string ObjectNameBoostKnob = "BoostKnob";
    public const string ObjectNameHealthFrame = "HealthFrame";
    public const string ObjectNameHealthBar = "HealthBar";
    public const string ObjectNameHealthTrack = "HealthTrack";
    public const string ObjectNameFireOverlay = "FireOverlay";
    public const string ObjectNameWarningOverlay = "WarningOverlay";
    public const string ObjectNameDamageOverlayHalf = "DamageOverlayHalf";
    public const string ObjectNameDamageOverlayQuarter = "DamageOverlayQuarter";
    public const string ObjectNameIndicatorFrame = "IndicatorFrame";
    public const string ObjectNameIndicatorIdle = "IndicatorIdle";
    public const string ObjectNameIndicatorOnA = "IndicatorOnA";
    public const string ObjectNameIndicatorOnB = "IndicatorOnB";
    public const string ObjectNameLampFrame = "LampFrame";
    public const string ObjectNameLamp3Badge = "Lamp3Badge";
    public const string ObjectNameLamp0Dim = "Lamp0Dim";
    public const string ObjectNameLamp0Lit = "Lamp0Lit";
    public const string ObjectNameLamp1Dim = "Lamp1Dim";
    public const string ObjectNameLamp1Lit = "Lamp1Lit";
    public const string ObjectNameLamp2Dim = "Lamp2Dim";
    public const string ObjectNameLamp2Lit = "Lamp2Lit";
    public const string ObjectNameLamp3Dim = "Lamp3Dim";
    public const string ObjectNameModeBadge0 = "ModeBadge0";
    public const string ObjectNameModeBadge1 = "ModeBadge1";
    public const string ObjectNameModeBadge2 = "ModeBadge2";
    public const string ObjectNameModeLamp0Dim = "ModeLamp0Dim";
    public const string ObjectNameModeLamp0Lit = "ModeLamp0Lit";
    public const string ObjectNameModeLamp1Dim = "ModeLamp1Dim";
    public const string ObjectNameModeLamp2Dim = "ModeLamp2Dim";
    public const string ObjectNameSharedA = "SharedA";
    public const string ObjectNameSharedB = "SharedB";
    public const string ObjectNameSharedC = "SharedC";
    public const string ObjectNameLockReticle = "LockReticle";
    public const string ObjectNameTimerSpinner = "TimerSpinner";

    public const string ObjectNameNoteLabelCriticalHit = "NoteCriticalHit";
    public const string ObjectNameNoteLabelFire = "NoteFire";
    public const string ObjectNameNoteLabelNearMiss = "NoteNearMiss";
    public const string ObjectNameNoteLabelCombo = "NoteCombo";
    public const string ObjectNameNoteLabelScore = "NoteScore";

    public const string LiteralCameraTypeName = "Camera";
    public const string MethodNameFadeHud = nameof(HudController.FadeHud);
}

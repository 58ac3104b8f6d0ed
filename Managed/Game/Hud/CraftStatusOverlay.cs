using ZelvoEngine;
using static Literals;

// Five status effects drawn on the HUD around the player's craft: a pulse ring, a shield ring, a spinning
// ring, a lock-on reticle that follows its target and a timer spinner.
public class CraftStatusOverlay : MonoBehaviour
{
    public Camera mainCamera;
    public HudController hud;
    public GameObject pulseRing;
    public GameObject lockReticle;
    public GameObject spinRing;
    public GameObject shieldRing;
    public GameObject timerSpinner;
    public Transform lockTarget;
    public Vector3 playerHudPoint;
    public float pulseScale;
    public float pulseAlpha;
    public float shieldAlpha;
    public float shieldAlphaTarget;
    public float shieldLevel;
    public bool shieldReleased;
    public float spinAlpha;
    public float spinScale;
    public float spinScaleTarget;
    public float spinAlphaTarget;
    public float lockAlpha;
    public float lockScale;
    public float lockAlphaTarget;
    public float lockScaleTarget;
    public float lockTime;
    public bool lockReleased;
    public float timerRemaining;
    public bool pulseActive;
    public bool shieldActive;
    public bool spinActive;
    public bool lockActive;
    public bool timerActive;

    public void Start()
    {
    }

    public void Main()
    {
    }

    public void Build()
    {
        pulseRing = hud.CreateLayeredElement(ObjectNameSharedA, 446, 86, 64, 64, 0, 0);
        shieldRing = hud.CreateLayeredElement(ObjectNameSharedB, 380, 86, 64, 64, 0, 0);
        spinRing = hud.CreateLayeredElement(ObjectNameSharedC, 248, 86, 64, 64, 0, 0);
        lockReticle = hud.CreateLayeredElement(ObjectNameLockReticle, 314, 86, 64, 64, -500, -500);
        timerSpinner = hud.CreateLayeredElement(ObjectNameTimerSpinner, 446, 20, 64, 64, -500, -500);
        Reset();
    }

    public void Reset()
    {
        pulseActive = false;
        shieldActive = false;
        spinActive = false;
        lockActive = false;
        shieldReleased = false;
        lockReleased = false;
        lockAlpha = 0;
        lockAlphaTarget = 1;
        lockScale = 2.5f;
        lockScaleTarget = 1;
        Hide(pulseRing);
        Hide(shieldRing);
        Hide(spinRing);
        Hide(lockReticle);
        hud.SetQuadAlpha(lockReticle, 0);
    }

    public void StartPulse()
    {
        PreparePulse();
        pulseActive = true;
    }

    void PreparePulse()
    {
        pulseScale = 0.5f;
        pulseAlpha = 1;
    }

    public void StartShield()
    {
        shieldAlpha = 0;
        shieldAlphaTarget = 1;
        shieldLevel = 1;
        shieldActive = true;
        shieldReleased = false;
    }

    public void StopShield()
    {
        shieldAlphaTarget = 0;
        shieldReleased = true;
    }

    public void StartSpin()
    {
        spinActive = true;
        spinScaleTarget = 1;
        spinScale = 5;
        spinAlpha = 0;
        spinAlphaTarget = 1;
    }

    public void StopSpin()
    {
        spinScaleTarget = 7;
        spinAlphaTarget = 0;
    }

    public void StartLockOn()
    {
        lockActive = true;
        lockReleased = false;
        spinAlphaTarget = 1;
        spinScaleTarget = 1;
    }

    public void ReleaseLockOn()
    {
        lockTarget = null;
        spinScaleTarget = 7;
        spinAlphaTarget = 0;
        lockReleased = true;
    }

    public void SetLockTarget(GameObject target)
    {
        if (target)
        {
            lockTarget = target.transform;
            lockAlphaTarget = 1;
            lockScaleTarget = 1;
        }
        else
        {
            lockTarget = null;
            lockAlphaTarget = 0;
            lockScaleTarget = 4;
        }
        lockTime = 0;
    }

    public void StartTimer(float seconds)
    {
        timerActive = true;
        timerRemaining = seconds;
    }

    public void Update()
    {
        float dt = Time.deltaTime;
        if (!mainCamera)
            mainCamera = FindMainCamera();
        Vector3 v = mainCamera.WorldToViewportPoint(hud.playerObject.transform.position);
        playerHudPoint = new Vector3(480 * v.x - 240, 320 * v.y - 160, v.z);
        if (pulseActive)
            PulseStep(dt);
        if (shieldActive)
            ShieldStep(dt);
        if (spinActive)
            SpinStep(dt);
        if (lockActive)
            LockStep(dt);
        if (timerActive)
            TimerStep(dt);
    }

    static Camera FindMainCamera()
    {
        return (Camera)GameObject.Find(ObjectNameCamera).GetComponent(LiteralCameraTypeName);
    }

    static void Hide(GameObject quad)
    {
        quad.transform.localPosition = new Vector3(-500, -500, 0);
    }

    static void ScaleTo(GameObject quad, float scale)
    {
        quad.transform.localScale = new Vector3(scale, scale, scale);
    }

    void PulseStep(float dt)
    {
        pulseRing.transform.localPosition = playerHudPoint;
        pulseScale += 1 * dt;
        pulseAlpha -= 0.7f * dt;
        hud.SetQuadAlpha(pulseRing, pulseAlpha);
        ScaleTo(pulseRing, pulseScale);
        if (pulseAlpha < 0)
        {
            pulseActive = false;
            Hide(pulseRing);
        }
    }

    void ShieldStep(float dt)
    {
        shieldRing.transform.localPosition = playerHudPoint;
        shieldAlpha = Mathf.Lerp(shieldAlpha, shieldAlphaTarget, 3 * dt);
        hud.SetQuadAlpha(shieldRing, shieldAlpha);
        ScaleTo(shieldRing, Mathf.Clamp(shieldAlpha + 0.6f, 0, 1));
        if (shieldAlpha < 0.02f)
        {
            Hide(shieldRing);
            shieldActive = false;
        }
    }

    void SpinStep(float dt)
    {
        spinRing.transform.localPosition = playerHudPoint;
        Vector3 euler = spinRing.transform.eulerAngles;
        euler.y += 270 * dt;
        spinRing.transform.eulerAngles = euler;
        spinScale = Mathf.Lerp(spinScale, spinScaleTarget, 4 * dt);
        spinAlpha = Mathf.Lerp(spinAlpha, spinAlphaTarget, 25 * dt);
        hud.SetQuadAlpha(spinRing, spinAlpha);
        ScaleTo(spinRing, spinScale);
        if (spinScale > 6)
        {
            spinActive = false;
            Hide(spinRing);
        }
    }

    void LockStep(float dt)
    {
        if (lockTarget && !lockReleased)
        {
            Vector3 v = FindMainCamera().WorldToViewportPoint(lockTarget.position);
            lockReticle.transform.localPosition = new Vector3(480 * v.x - 240, 320 * v.y - 160, 1);
            lockTime += dt;
        }
        lockAlpha = Mathf.Lerp(lockAlpha, lockAlphaTarget, 6.5f * dt);
        lockScale = Mathf.Lerp(lockScale, lockScaleTarget, 1 * dt);
        lockAlpha = Mathf.Clamp(lockAlpha, 0, 1);
        lockScale = Mathf.Clamp(lockScale, 0, 2.5f);
        hud.SetQuadAlpha(lockReticle, lockAlpha);
        ScaleTo(lockReticle, lockScale);
        if (lockReleased && lockAlpha < 0.02f)
        {
            lockActive = false;
            lockAlpha = 0;
            hud.SetQuadAlpha(lockReticle, 0);
            Hide(lockReticle);
        }
    }

    void TimerStep(float dt)
    {
        timerRemaining -= dt;
        timerSpinner.transform.localPosition = playerHudPoint;
        Vector3 euler = timerSpinner.transform.eulerAngles;
        euler.y -= 360 * dt;
        timerSpinner.transform.eulerAngles = euler;
        if (timerRemaining < 0)
        {
            timerActive = false;
            timerRemaining = 0;
            Hide(timerSpinner);
        }
    }
}

using System.Collections;
using ZelvoEngine;
using static Literals;

// Every aircraft of a mission: the player's craft (isPlayer) and each opponent. A constant force pushes the
// craft along its forward direction with the current thrust; the heading follows the turn rate, the bank
// follows the turn rate, and a shake coroutine adds a small wobble. The craft also owns its guns, its
// damage model, its abilities and the opponent's decisions.
public class Craft : MonoBehaviour
{
    public Transform target;
    public Transform indicatorArrow;
    public Transform indicatorFrame;
    public Transform indicatorIcon;
    public GameObject crashEffectPrefab;
    public string lastGesture;
    public GrowingBillboard lockOnTrail;
    public GameObject[] gunEmitters;
    public AudioDirector audioDirector;
    public HudController hud;
    public ManeuverSequencer manoeuvres;
    public SphereCollider shieldCollider;
    public AudioSource engineSound;
    public AudioSource ambienceSource;
    public AudioClip damagedEngineClip;
    public GameObject smokePrefab;
    public GrowingBillboard critBonusTrail;
    public Camera gameCamera;
    public Transform cameraRig;
    public MissionDirector mission;
    public int mode = 0;
    public int team = 0;
    public bool keepLevel = true;
    public bool applyRotation = true;
    public bool musicOn = false;
    public float gizmoOuterRadius = 100;
    public float gizmoInnerRadius = 75;
    public float fireCone = 15;
    public float alignedAngle = 10;
    public float slowAngle = 30;
    public float nearDistance = 50;
    public float maxTurn = 45;
    public bool jinking = false;
    public int jinkCount = 0;
    public int jinkCountMin = 2;
    public int jinkCountMax = 5;
    public float jinkTimer = 0;
    public float jinkTimeMin = 0.5f;
    public float jinkTimeMax = 2.5f;
    public bool shieldOn = false;
    public float shield = 0;
    public float targetThrust = 0;
    public float thrust = 1500;
    public float minThrust = 750;
    public float maxThrust = 3000;
    public float thrustLerp = 0.3f;
    public float gunDamage = 3;
    public float scanRange = 300;
    public float heat = 0;
    public float maxHeat = 300;
    public float heatPerShot = 6;
    public float coolRate = 10;
    public float overheatTime = 4;
    public float overheatTimer = 0;
    public float holdCourse = 0;
    public float evadeChance = 0.25f;
    public float energy = 0;
    public float maxEnergy = 200;
    public float energyRegen = 2.5f;
    public float comboEnergy = 7.5f;
    public float killScore = 25;
    public float lastGestureTime = 0;
    public float boostTimer = 0;
    public float hazardChance = 0.1f;
    public float boostTime = 7.5f;
    public float nearMissTimer = -1;
    public float critChance = 1;
    public float critBonus = 0;
    public float critBonusTime = 0;
    public bool lockOn = false;
    public float lockOnTimer = 0;
    public bool ramShield = false;
    public float ramShieldTimer = 0;
    public float shakeScale = 1;
    public Vector3 shakeOffset = Vector3.zero;
    public Quaternion shakeRoll;
    public float bank = 0;
    public float heading = 0;
    public float turnTime = 0;
    public float turnRate = 0;
    public float steerInput = 0;
    public float health = 100;
    public float maxHealth = 100;
    public float burnHealth = 40;
    public float part2Health = 50;
    public float part3Health = 50;
    public float part1Health = 50;
    public float part2Max = 50;
    public float part3Max = 50;
    public float part1Max = 50;
    public bool burning = false;
    public bool alive = true;
    public bool isPlayer = false;
    public float fireInterval = 0.05f;
    public float fireTimer = 0;
    public float steerDelay = 0;
    public Vector3 aimDirection = Vector3.zero;
    public float tiltSmoothing = 0.7f;
    public float tiltGain = 0.006f;
    public int comboCount = 0;
    public float comboTimer = 0;
    public float comboWindow = 0.7f;
    public float targetDistance = 0;
    public Vector3 tiltFiltered = Vector3.zero;

    // ---- start-up and flight ----

    void Awake()
    {
        useGUILayout = false;
    }

    void Start()
    {
        AudioSource own = audio as AudioSource;
        if (own != null)
            own.velocityUpdateMode = AudioVelocityUpdateMode.Fixed;
        gameCamera = FindComponent(ObjectNameCamera, typeof(Camera)) as Camera;
        GameObject rig = GameObject.Find(ObjectNameCameraRig);
        cameraRig = rig != null ? rig.transform : null;
        hud = FindComponent(ObjectNameHud, typeof(HudController)) as HudController;
        manoeuvres = GetComponent(typeof(ManeuverSequencer)) as ManeuverSequencer;
        mission = FindComponent(ObjectNameGameController, typeof(MissionDirector)) as MissionDirector;
        if (!isPlayer)
        {
            GameObject player = GameObject.Find(ObjectNamePlayer);
            target = player != null ? player.transform : null;
            team = 1;
        }
        maxEnergy = 200;
        ramShield = false;
        shieldOn = false;
        lockOn = false;
        if (isPlayer)
        {
            float armour = ProfileFactor(0);
            health *= armour;
            maxHealth *= armour;
            part2Health *= armour;
            part3Health *= armour;
            part1Health *= armour;
            maxThrust *= ProfileFactor(1);
            gunDamage *= ProfileFactor(5);
            maxEnergy = 200 * ProfileFactor(3);
            coolRate *= ProfileFactor(7);
            energyRegen *= ProfileFactor(4);
            comboEnergy *= ProfileFactor(2);
        }
        targetThrust = maxThrust / 2;
        comboCount = 0;
        comboTimer = 0;
        comboWindow = 0.25f;
        alive = true;
        part2Max = part2Health;
        part3Max = part3Health;
        part1Max = part1Health;
        lockOn = false;
        energy = maxEnergy / 2;
        critChance = 0.01f;
        StartCoroutineByName(MethodNameShake);
        musicOn = false;
    }

    static Component FindComponent(string objectName, System.Type type)
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? found.GetComponent(type) : null;
    }

    ProfileStore Profile
    {
        get { return mission != null ? mission.profile : null; }
    }

    // One of the nine profile factors (0-based); 1 without a profile.
    float ProfileFactor(int index)
    {
        ProfileStore profile = Profile;
        if (profile == null || profile.multipliers == null || index >= profile.multipliers.Length)
            return 1;
        return profile.multipliers[index];
    }

    void Update()
    {
        DriveStep();
    }

    void LateUpdate()
    {
        ApplyMotion();
    }

    public void DriveStep()
    {
        ConstantForce push = constantForce as ConstantForce;
        if (push != null)
            push.force = transform.forward * thrust;
        UpdateMotion();
    }

    public void UpdateMotion()
    {
        float dt = Time.deltaTime;
        float s0 = steerInput;
        fireTimer = Mathf.Max(0, fireTimer - dt);
        energy = Mathf.Clamp(energy + energyRegen * dt, 0, maxEnergy);
        if (overheatTimer > 0)
        {
            overheatTimer -= dt;
            if (overheatTimer < 0)
            {
                overheatTimer = 0;
                if (isPlayer && hud != null)
                    hud.overheated = false;
                heat = heat / 2;
                if (audioDirector != null)
                    audioDirector.PlayCooldown();
            }
        }
        if (alive && keepLevel)
        {
            Vector3 forward = transform.forward;
            transform.forward = new Vector3(forward.x, 0, forward.z);
            Vector3 position = transform.position;
            transform.position = new Vector3(position.x, 0, position.z);
        }
        if (isPlayer)
            UpdateInput();
        else
            OpponentStep(dt);
        heat = Mathf.Max(0, heat - coolRate * dt);
        boostTimer -= dt;
        if (manoeuvres != null && !manoeuvres.busy && alive)
        {
            targetThrust = Mathf.Clamp(targetThrust, minThrust, maxThrust);
            thrust = Mathf.Clamp(thrust, minThrust, maxThrust);
        }
        if (boostTimer > 0 && alive)
            targetThrust = 1.25f * maxThrust;
        thrust = Mathf.Lerp(thrust, targetThrust, thrustLerp);
        float pitch = (1 - (maxThrust - thrust) / (maxThrust - minThrust)) * 0.8f + 0.5f;
        if (manoeuvres != null && manoeuvres.busy && !isPlayer)
            steerInput = 0;
        turnRate = Mathf.Lerp(turnRate, steerInput, 0.5f);
        if (engineSound != null)
            engineSound.pitch = pitch;
        if ((s0 < 0 && steerInput > 0) || (s0 > 0 && steerInput < 0))
            turnTime = 0;
    }

    public void UpdateInput()
    {
        float dt = Time.deltaTime;
        if (transform.position.y < -125 && mission != null)
            mission.FailMission();
        if (musicOn && mission != null && mission.audioDirector != null && mission.audioDirector.mainSource != null &&
            !mission.audioDirector.mainSource.isPlaying && audioDirector != null && audioDirector.soundBank != null)
            mission.audioDirector.PlayLooped(audioDirector.soundBank.CurrentMissionMusic(), true, true);
        if (hud != null)
        {
            hud.ShowHeat(heat, maxHeat);
            hud.energyTarget = energy;
            hud.healthTarget = health;
        }

        lockOnTimer -= dt;
        if (lockOnTimer < 0 && lockOn)
        {
            CraftStatusOverlay dial = Overlay;
            if (dial != null)
                dial.ReleaseLockOn();
            lockOn = false;
            if (lockOnTrail != null)
                lockOnTrail.endAfterCycle = true;
        }
        if (shieldOn)
        {
            shield -= 7.5f * dt;
            float r = shield / (maxHealth * 0.5f) + 0.25f;
            if (r < 0.01f)
                DeactivateShield();
            else if (Overlay != null)
                Overlay.shieldAlphaTarget = Mathf.Clamp(r + 0.25f, 0.2f, 1);
        }
        if (ramShield)
        {
            ramShieldTimer -= dt;
            if (ramShieldTimer < 0)
                EndRamShield();
        }
        if (nearMissTimer > 0)
        {
            nearMissTimer -= dt;
            if (nearMissTimer < 0)
                RewardNearMiss();
        }
        if (lockOn)
        {
            ScanLockTarget();
            FireLockedMissile();
        }
        critBonusTime -= dt;
        if (critBonusTime < 0)
        {
            critBonus = 0;
            if (critBonusTrail != null)
                critBonusTrail.endAfterCycle = true;
        }

        if (Application.IsNotPlayer)
            SteerByKeys();
        else
            SteerByTilt();
    }

    void SteerByKeys()
    {
        bool left = Input.GetKey(LiteralKeySteerLeft);
        if (left)
            steerInput = -90;
        else if (Input.GetKey(LiteralKeySteerRight))
            steerInput = 90;
        else if (alive)
            steerInput = 0;
        if (Input.GetKey(LiteralKeyFire))
            Fire();
        if (Input.GetKeyUp(LiteralKeyWreck))
            TakeDamage(0, 10000, false);
        if (Input.GetKeyUp(LiteralKeyFailMission) && mission != null)
            mission.FailMission();
        if (Input.GetKeyUp(LiteralKeySpecial))
            UseAbility(99, false);
        if (Input.GetKeyUp(LiteralKeyScratch))
            TakeDamage(0, 1, false);
        if (Input.GetKeyUp(LiteralCode9) && manoeuvres != null)
            manoeuvres.StartManeuver(1);
        if (Input.GetKeyUp(LiteralCode10) && manoeuvres != null)
            manoeuvres.StartManeuver(3);
    }

    void SteerByTilt()
    {
        Vector3 a = Vector3.zero;
        iPhoneAccelerationEvent[] events = iPhoneInput.accelerationEvents;
        if (events != null && events.Length > 0)
        {
            float total = 0;
            foreach (iPhoneAccelerationEvent sample in events)
            {
                a += sample.acceleration * sample.deltaTime;
                total += sample.deltaTime;
            }
            if (total > 0)
                a = a * (1 / total);
        }
        else
            a = iPhoneInput.acceleration;
        SteerByTilt(a);
    }

    // One step of the tilt filter and the steering it gives, from the frame's mean acceleration.
    public void SteerByTilt(Vector3 a)
    {
        tiltFiltered = a * tiltSmoothing + tiltFiltered * (1 - tiltSmoothing);
        float s = Mathf.Clamp(150 * tiltFiltered.y * tiltGain * 10, -2, 2);
        steerInput = 57.29578f * s;
        turnRate = steerInput;
    }

    public void ApplyMotion()
    {
        float dt = Time.deltaTime;
        if (applyRotation && alive)
            transform.rotation = ComposeRotation();
        Vector3 w = new Vector3(shakeOffset.x * 0.01f, shakeOffset.y * 0.004f, shakeOffset.z * 0.025f) * shakeScale;
        transform.position += w * (30 * dt);
        heading += turnRate * dt;
        if (heading > 360)
            heading -= 360;
        else if (heading < 0)
            heading += 360;
        bank = Mathf.Clamp(-turnRate / 120, -1.5f, 1.5f);
    }

    public Quaternion ComposeRotation()
    {
        return Quaternion.AngleAxis(heading, Vector3.up) * Quaternion.AngleAxis(65 * bank, Vector3.forward) * shakeRoll;
    }

    void OnDrawGizmos()
    {
        Gizmos.color = Color.red;
        Gizmos.DrawSphere(transform.position, gizmoInnerRadius);
        Gizmos.color = Color.yellow;
        Gizmos.DrawSphere(transform.position, gizmoOuterRadius);
    }

    public IEnumerator Shake()
    {
        float lerpRate = 0;
        Vector3 shakeGoal = Vector3.zero;
        shakeScale = 1;
        shakeOffset = Vector3.zero;
        shakeRoll = Quaternion.identity;
        while (true)
        {
            if (Time.timeScale <= 0)
            {
                yield return null;
                continue;
            }
            float goalX = Random.Range(0f, 6f);
            float goalY = Random.Range(0f, 3f);
            float goalZ = Random.Range(0f, 12f);
            shakeGoal = new Vector3(shakeGoal.x < 0 ? goalX : -goalX, shakeGoal.y < 0 ? goalY : -goalY,
                                    shakeGoal.z < 0 ? goalZ : -goalZ);
            lerpRate = Random.Range(0.3f, 0.7f);
            while (Vector3.Distance(shakeGoal, shakeOffset) > 0.05f)
            {
                shakeOffset = Vector3.Lerp(shakeOffset, shakeGoal, lerpRate);
                shakeRoll = Quaternion.AngleAxis((shakeOffset.x + shakeOffset.y) / 2, Vector3.forward);
                yield return null;
            }
        }
    }

    // ---- weapons, damage and abilities ----

    CraftStatusOverlay Overlay
    {
        get { return hud != null ? hud.GetComponent(typeof(CraftStatusOverlay)) as CraftStatusOverlay : null; }
    }

    // The craft's screen point with (0, 0) at the centre of the 480 x 320 screen, moved up by shift.
    Vector3 ScreenPoint(float shift)
    {
        Vector3 p = gameCamera != null ? gameCamera.WorldToScreenPoint(transform.position) : new Vector3(240, 160, 0);
        return new Vector3(p.x - 240, p.y - 160 + shift, 0);
    }

    public void Fire()
    {
        if (overheatTimer > 0 || heat > maxHeat || fireTimer > 0)
            return;
        if (gunEmitters != null)
            foreach (GameObject gun in gunEmitters)
            {
                ParticleEmitter emitter = gun != null ? gun.particleEmitter as ParticleEmitter : null;
                if (emitter != null)
                    emitter.Emit(1);
            }
        if (audioDirector != null)
            audioDirector.PlayShot();
        fireTimer = fireInterval;
        if (isPlayer)
        {
            if (Profile != null)
            {
                Profile.totalA += 2;
                Profile.totalC += 2;
            }
            if (mission != null)
            {
                mission.sessionCount1 += 2;
                mission.sessionCount2 += 2;
            }
        }
        heat += heatPerShot;
        if (heat > maxHeat)
        {
            overheatTimer = overheatTime;
            if (isPlayer)
            {
                if (hud != null)
                    hud.overheated = true;
                if (audioDirector != null)
                    audioDirector.PlayOverheat();
            }
        }
    }

    public void TakeDamage(int part, float amount, bool collision)
    {
        // A dead craft is a wreck: further hits must not kill it again or score a second kill.
        if (!alive)
            return;
        bool critical = false;
        float scoreFactor = 1;
        if (isPlayer && collision && ramShield)
            return;
        if (isPlayer && shieldOn && !collision)
            shield -= amount;
        if (!isPlayer)
        {
            float roll = Random.Range(0f, 1f);
            Craft player = mission != null ? mission.playerCraft : null;
            if (player != null && roll < player.critChance + player.critBonus)
            {
                if (hud != null)
                    hud.ShowCriticalHitNote(ScreenPoint(-50));
                critical = true;
                scoreFactor = 2;
            }
        }
        health -= amount;
        if (isPlayer && hud != null)
        {
            if (amount > 10)
                hud.AddShake(3.5f, 7);
            else
                hud.AddShake(1.25f, 3);
        }
        if (health < burnHealth && !burning && !critical && !collision)
            CatchFire();
        if (!isPlayer && !critical && !collision)
            EvadeOrJink(true);
        if (part == 1)
            DamagePart(ref part1Health, amount, ObjectNamePart1);
        else if (part == 2)
            DamagePart(ref part2Health, amount, ObjectNamePart2);
        else if (part == 3)
            DamagePart(ref part3Health, amount, ObjectNamePart3);
        if (mission != null)
            mission.SpawnHitSpark(transform.position);
        if ((alive && health <= 0) || critical)
        {
            Die();
            if (comboCount > 1 && !collision)
                ReportCombo();
            if (!isPlayer)
            {
                ReportKill(scoreFactor);
                if (Profile != null)
                    Profile.totalD += 1;
                if (mission != null)
                    mission.sessionCount4 += 1;
            }
            else if (Profile != null)
                Profile.totalE += 1;
        }
    }

    void DamagePart(ref float partHealth, float amount, string childName)
    {
        partHealth -= amount;
        if (partHealth >= 0)
            return;
        Transform child = transform.Find(childName);
        if (child != null)
            Destroy(child.gameObject);
        health = -100;
    }

    static Craft CraftOf(Transform t)
    {
        return t != null ? t.GetComponent(typeof(Craft)) as Craft : null;
    }

    public void HitByShot(GameObject shot, int part)
    {
        Transform parent = shot.transform.parent;
        Craft shooter = CraftOf(parent);
        if (shooter == null && parent != null)
            shooter = CraftOf(parent.parent);
        // The craft's own guns can pass through its own zones: that is no hit.
        if (shooter == this)
            return;
        if (audioDirector != null)
            audioDirector.PlayShotHit();
        if (!alive || shooter == null)
            return;
        if (shooter.isPlayer)
        {
            if (mission != null)
            {
                mission.sessionCount2 -= 1;
                mission.sessionCount3 += 1;
            }
            if (Profile != null)
            {
                Profile.totalC -= 1;
                Profile.totalB += 1;
            }
        }
        TakeDamage(part, shooter.gunDamage, false);
        comboCount += 1;
        comboTimer = comboWindow;
    }

    void OnCollisionEnter(Collision collision)
    {
        float speed = collision.relativeVelocity.magnitude;
        if (speed > 10)
            TakeDamage(0, speed * 10 / 4, true);
    }

    public void OnRam(Collider other)
    {
        Transform otherParent = other.transform.parent;
        bool byPlayer = otherParent != null && otherParent.name == ObjectNamePlayer;
        float factor = byPlayer ? ProfileFactor(8) : 1;
        if (!isPlayer && !byPlayer && indicatorArrow != null)
        {
            Vector3 arrow = indicatorArrow.localPosition;
            if (arrow.x != -300 && arrow.y != -200)
                return;
        }
        TakeDamage(0, 150 * factor, true);
        if (audioDirector != null)
            audioDirector.PlayRam();
    }

    public void CatchFire()
    {
        if (hud != null)
            hud.ShowFireNote(ScreenPoint(-50));
        AttachSmoke();
        if (damagedEngineClip != null && engineSound != null)
        {
            engineSound.Stop();
            engineSound.clip = damagedEngineClip;
            engineSound.loop = true;
            engineSound.Play();
        }
        if (isPlayer)
            maxThrust *= 0.8f;
        else
            maxThrust -= (maxThrust - minThrust) / 2;
    }

    void AttachSmoke()
    {
        if (smokePrefab == null)
            return;
        GameObject smoke = Instantiate(smokePrefab) as GameObject;
        if (smoke == null)
            return;
        smoke.name = ObjectNameSmoke;
        smoke.transform.parent = transform;
        smoke.transform.localPosition = Vector3.zero;
        burning = true;
    }

    public void Explode()
    {
        if (mission != null)
        {
            BurstEffect burst = mission.SpawnEffect(transform.position, 16, 24);
            if (burst != null)
            {
                burst.fadeRate = 0.3f;
                burst.fadeWhenDone = true;
                burst.keepAlive = true;
                burst.maxLife = 4;
            }
        }
        GameObject wreck = GameObject.Find(gameObject.name + ObjectNameSuffixWreck);
        if (wreck != null)
        {
            wreck.active = true;
            UvScroller scroller = wreck.GetComponent(typeof(UvScroller)) as UvScroller;
            if (scroller != null)
                scroller.enabled = true;
            Renderer shape = wreck.GetComponent(typeof(MeshRenderer)) as Renderer;
            if (shape != null)
                shape.enabled = true;
        }
        if (!burning)
            AttachSmoke();
    }

    public void Die()
    {
        if (!alive)
            return;
        alive = false;
        gameObject.tag = TagDestroyed;
        CraftWreck wreck = gameObject.AddComponent(typeof(CraftWreck)) as CraftWreck;
        if (wreck != null)
        {
            wreck.missionDirector = mission;
            wreck.craft = this;
            wreck.wreckEffectPrefab = crashEffectPrefab;
        }
    }

    public void Repair(float fraction)
    {
        health = Mathf.Min(health + maxHealth * fraction, maxHealth);
        part2Health = Mathf.Min(part2Health + part2Max * fraction, part2Max);
        part3Health = Mathf.Min(part3Health + part3Max * fraction, part3Max);
        part1Health = Mathf.Min(part1Health + part1Max * fraction, part1Max);
    }

    public float HazardEvent()
    {
        if (Random.Range(0f, 1f) < hazardChance)
        {
            health -= maxHealth * Random.Range(0.2f, 0.35f);
            CatchFire();
            return 0;
        }
        boostTimer = boostTime;
        return boostTimer;
    }

    public bool GrantCritBonus(float bonus, float seconds)
    {
        if (!isPlayer)
            return false;
        critBonus = bonus;
        critBonusTime = seconds;
        CraftStatusOverlay dial = Overlay;
        if (dial != null)
        {
            dial.timerActive = true;
            dial.timerRemaining = seconds;
        }
        return true;
    }

    public void ReportCombo()
    {
        if (isPlayer)
            return;
        if (hud != null)
            hud.ShowComboNote(comboCount, ScreenPoint(0));
        energy += comboEnergy * comboCount;
        comboCount = 0;
    }

    public void ReportKill(float scoreFactor)
    {
        int n = (int)(killScore * scoreFactor);
        if (hud != null)
            hud.ShowScoreNote(n, ScreenPoint(-28));
        if (mission != null)
            mission.AddScore(n);
    }

    public void RewardNearMiss()
    {
        if (hud != null)
            hud.ShowNearMissNote(ScreenPoint(32));
        energy += 25;
    }

    public float AbilityCost(int type)
    {
        int index;
        switch (type)
        {
        case 1: index = 1; break;
        case 2: index = 0; break;
        case 3: index = 2; break;
        case 4: index = 0; break;
        case 5: index = 3; break;
        case 99: index = 4; break;
        default: index = type; break;
        }
        float[] costs = hud != null ? hud.abilityCosts : null;
        int count = costs != null ? costs.Length : 0;
        if (index < 0)
            index += count;
        if (index < 0 || index >= count)
        {
            PrintToLog(TextUnknownCost + type);
            return 999999;
        }
        return costs[index];
    }

    public bool CanAfford(int type)
    {
        if ((type == 99 && !isPlayer) || !alive)
            return false;
        return energy >= AbilityCost(type);
    }

    public bool UseAbility(int type, bool pay)
    {
        if (!CanAfford(type))
            return false;
        if (!isPlayer)
            steerInput = 0;
        if (type == 99)
        {
            int appearance = Profile != null ? Profile.appearance : 0;
            SoundBank bank = audioDirector != null ? audioDirector.soundBank : null;
            if (appearance == 0)
            {
                if (bank != null)
                    audioDirector.PlayLooped(bank.lockOnLoop, false, true);
                ActivateLockOn();
            }
            else if (appearance == 1)
            {
                if (bank != null)
                    audioDirector.PlayLooped(bank.shieldLoop, false, true);
                ActivateShield();
            }
            else if (appearance == 2)
            {
                ActivateRamShield();
                if (bank != null)
                    audioDirector.PlayLooped(bank.ramShieldLoop, false, true);
            }
            else
            {
                // Nothing was started, so nothing is charged.
                PrintToLog(TextUnknownSpecial + appearance);
                return false;
            }
        }
        else if (manoeuvres != null)
            manoeuvres.StartManeuver(type);
        if (pay)
            energy -= AbilityCost(type);
        return true;
    }

    public void OnGesture(string gesture)
    {
        if (manoeuvres != null && !manoeuvres.busy)
        {
            float now = Time.time;
            int type = 0;
            if (gesture == LiteralCode22 || gesture == LiteralGestureAlt1)
                type = 1;
            else if (gesture == LiteralCode15 || gesture == LiteralGestureAlt3)
                type = 3;
            else if (gesture == LiteralCode6 || gesture == LiteralGestureAlt2)
                type = 2;
            else if (gesture == LiteralCode7 || gesture == LiteralGestureAlt4)
                type = (lastGesture == LiteralCode15 || lastGesture == LiteralGestureAlt3) && now - lastGestureTime < 1
                           ? 5
                           : 4;
            if (type != 0)
                UseAbility(type, true);
        }
        lastGestureTime = Time.time;
        lastGesture = gesture;
    }

    public void ActivateShield()
    {
        if (!isPlayer || shieldOn)
            return;
        if (shieldCollider == null)
        {
            shieldCollider = gameObject.AddComponent(typeof(SphereCollider)) as SphereCollider;
            shieldCollider.radius = 7;
            shieldCollider.center = new Vector3(0, 0, -2);
        }
        shieldOn = true;
        shield = maxHealth * 0.5f;
        if (Overlay != null)
            Overlay.StartShield();
    }

    public bool DeactivateShield()
    {
        if (!shieldOn)
            return false;
        shieldOn = false;
        if (shieldCollider != null)
            Destroy(shieldCollider);
        shieldCollider = null;
        CraftStatusOverlay dial = Overlay;
        if (dial != null)
        {
            dial.shieldAlphaTarget = 0;
            dial.shieldReleased = true;
        }
        shield = 0;
        return true;
    }

    public void ActivateLockOn()
    {
        if (!isPlayer)
            return;
        lockOn = true;
        lockOnTimer = 15;
        if (Overlay != null)
            Overlay.StartLockOn();
    }

    public void ScanLockTarget()
    {
        CraftStatusOverlay dial = Overlay;
        if (dial == null || mission == null || mission.crafts == null)
            return;
        foreach (GameObject other in mission.crafts)
        {
            if (other == null || other == gameObject)
                continue;
            if (Vector3.Distance(other.transform.position, transform.position) < 50)
            {
                if (dial.lockTarget != other.transform)
                    dial.SetLockTarget(other);
                return;
            }
        }
        if (hud.lockMarker != null)
            dial.SetLockTarget(null);
    }

    public void FireLockedMissile()
    {
        CraftStatusOverlay dial = Overlay;
        if (dial == null || dial.lockTime <= 2)
            return;
        if (dial.lockTarget != null)
            MissileHit(dial.lockTarget.gameObject);
        dial.SetLockTarget(null);
        lockOn = false;
        if (audioDirector != null)
        {
            audioDirector.PlayMissile();
            audioDirector.StartFadeOut(0.7f);
        }
        dial.ReleaseLockOn();
    }

    public void MissileHit(GameObject target)
    {
        if (mission != null)
            mission.SpawnEffect(target.transform.position, 8, 16);
        Craft hit = target.GetComponent(typeof(Craft)) as Craft;
        if (hit != null)
            hit.TakeDamage(0, Random.Range(60, 90), false);
    }

    public void ActivateRamShield()
    {
        if (Overlay != null)
            Overlay.StartSpin();
        ramShield = true;
        ramShieldTimer = 15;
    }

    public void EndRamShield()
    {
        if (Overlay != null)
            Overlay.StopSpin();
        ramShield = false;
    }

    // ---- opponent behaviour ----

    void OpponentStep(float dt)
    {
        if (!alive)
            return;
        if (target != null)
        {
            aimDirection = (target.position - transform.position).normalized;
            targetDistance = Vector3.Distance(target.position, transform.position);
        }
        if (indicatorArrow != null)
            PlaceIndicator();
        if (manoeuvres == null || !manoeuvres.busy)
            CombatUpdate();
        comboTimer = Mathf.Max(comboTimer - dt, 0);
        if (comboTimer == 0 && comboCount > 1)
            ReportCombo();
    }

    void PlaceIndicator()
    {
        aimDirection = (gameCamera.transform.position - transform.position).normalized;
        Vector3 v = gameCamera.WorldToViewportPoint(transform.position);
        float x = -300;
        float y = -200;
        if (!(0 < v.x && v.x <= 1 && 0 < v.y && v.y <= 1))
        {
            float f = Vector3.Dot(cameraRig.forward, aimDirection);
            float r = Vector3.Dot(cameraRig.right, aimDirection);
            Vector3 n = new Vector3(-r, -f, 0).normalized;
            x = Mathf.Clamp(240 * n.x, -210, 210);
            y = Mathf.Clamp(160 * n.y, -132, 132);
        }
        indicatorArrow.localPosition = new Vector3(x, y, -0.3f);
        if (indicatorFrame != null)
            indicatorFrame.rotation =
                Quaternion.Euler(0, transform.eulerAngles.y - cameraRig.eulerAngles.y, 0);
        if (indicatorIcon != null)
            indicatorIcon.localScale = new Vector3(1, 1, 1);
    }

    public void CombatUpdate()
    {
        float dt = Time.deltaTime;
        UpdateJink();
        if (nearDistance < targetDistance || jinking)
            targetThrust = maxThrust;
        else if (targetDistance < nearDistance)
        {
            targetThrust = maxThrust - (maxThrust - minThrust) * 0.75f;
            if (IsAimAhead(slowAngle))
                targetThrust = minThrust;
        }
        if (mission != null && mission.crafts != null)
            foreach (GameObject other in mission.crafts)
            {
                if (!other || other == gameObject)
                    continue;
                Vector3 offset = other.transform.position - transform.position;
                float d = Vector3.Distance(other.transform.position, transform.position);
                float a = Vector3.Angle(Forward(), offset.normalized);
                if (d >= nearDistance)
                    continue;
                Craft craft = other.GetComponent(typeof(Craft)) as Craft;
                if ((a < fireCone && craft != null && craft.team != team) || mode == 3)
                    Fire();
            }
        steerDelay = Mathf.Max(0, steerDelay - dt);
        if (steerInput != 0)
            turnTime += dt;
    }

    public void UpdateJink()
    {
        if (!jinking)
            return;
        if (jinkTimer <= 0 && jinkCount > 0)
        {
            steerInput = -steerInput;
            jinkTimer = Random.Range(jinkTimeMin, jinkTimeMax);
            jinkCount -= 1;
            if (jinkCount == 0)
                jinking = false;
        }
        else
            jinkTimer -= Time.deltaTime;
    }

    public void EvadeOrJink(bool allowManoeuvre)
    {
        float chance = Random.Range(0f, 1f);
        if (chance < evadeChance && mode != 3 && (manoeuvres == null || !manoeuvres.busy) && allowManoeuvre)
        {
            float first = Random.Range(0f, 1f);
            float second = Random.Range(0f, 1f);
            int type = first > 0.5f ? (second > 0.5f ? 1 : 3) : (second > 0.5f ? 2 : 4);
            if (UseAbility(type, true))
            {
                steerInput = 0;
                return;
            }
        }
        steerInput = Random.Range(0f, 1f) > 0.5f ? maxTurn : -maxTurn;
        jinking = true;
        jinkCount = Random.Range(jinkCountMin, jinkCountMax);
        jinkTimer = Random.Range(jinkTimeMin, jinkTimeMax);
    }

    public void SteerTowardAim()
    {
        if ((manoeuvres != null && manoeuvres.busy) || Vector3.Angle(Forward(), aimDirection) < alignedAngle)
        {
            steerInput = 0;
            return;
        }
        if (steerDelay != 0)
            return;
        float aR = Vector3.Angle(transform.right, aimDirection);
        float aL = Vector3.Angle(-transform.right, aimDirection);
        steerInput = aL > aR ? maxTurn : -maxTurn;
    }

    public Vector3 Forward()
    {
        return transform.forward;
    }

    public bool IsAimAhead(float maxAngle)
    {
        return Vector3.Angle(Forward(), aimDirection) < maxAngle;
    }

    public bool IsAimBehind(float maxAngle)
    {
        return Vector3.Angle(-Forward(), aimDirection) < maxAngle;
    }

    public bool IsAimRight(float maxAngle)
    {
        return Vector3.Angle(transform.right, aimDirection) < maxAngle;
    }

    public bool IsAimLeft(float maxAngle)
    {
        return Vector3.Angle(-transform.right, aimDirection) < maxAngle;
    }

    public bool HasTurnedLongerThan(float seconds)
    {
        return seconds < turnTime;
    }

    public bool IsSteerIdle()
    {
        return steerInput == 0;
    }

    public bool HoldsCourse()
    {
        return holdCourse > 0;
    }

    public void ClearSteer()
    {
        steerInput = 0;
    }

    public bool ScanAhead(bool otherSide, bool sameSide)
    {
        if (mission == null || mission.crafts == null)
            return false;
        foreach (GameObject other in mission.crafts)
        {
            if (!other)
                continue;
            Vector3 offset = other.transform.position - transform.position;
            if (offset.magnitude >= scanRange || Vector3.Angle(Forward(), offset) >= 15)
                continue;
            Craft craft = other.GetComponent(typeof(Craft)) as Craft;
            if (craft == null)
                continue;
            if ((otherSide && craft.team != team) || (sameSide && craft.team == team))
                return true;
        }
        return false;
    }

    public bool IsEnemyAhead()
    {
        return ScanAhead(true, false);
    }

    public bool IsFriendAhead()
    {
        return ScanAhead(false, true);
    }
}

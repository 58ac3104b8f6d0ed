using System.Collections;
using System.Globalization;
using ZelvoEngine;
using static Literals;

// The hub of the mission level: runs the play sessions (timed mode 1, wave mode 2), creates the player's craft,
// the opponents and every effect, accounts for kills and shows and hides the menu with time stopped.
public class MissionDirector : MonoBehaviour
{
    public GameObject[] crafts;
    public GameObject[] bursts;
    public string[] waveTable;
    public int[] waveCapTable;
    public string[] timedTable;
    public int[] timedCapTable;
    public Transform playerTransform;
    public Craft playerCraft;
    public Component hudObject;
    public Component menuObject;
    public Transform followerTransform;
    public Component headingPointer;
    public Component cameraObject;
    public Transform[] opponentPrefabs;
    public HudController hud;
    public MenuController menu;
    public GameObject burstPrefab;
    public GameObject playerPrefab;
    public ProfileStore profile;
    public SoundBank soundBank;
    public AudioDirector audioDirector;
    public PlayerInputController input;
    public WaveBanner banner;
    public Transform markerParent;
    public bool burstsDirty;
    public int maxWave = 18;
    public float waveWeight0 = 0.25f;
    public float waveWeight1 = 0.25f;
    public float waveWeight2 = 0.25f;
    public float waveWeight3 = 0.25f;
    public float spawnDelay;
    public int spawnSerial;
    public int quickKills;
    public float quickKillTimer;
    public int shatteredCount;
    public float timedWeight0 = 0.25f;
    public float timedWeight1 = 0.25f;
    public float timedWeight2 = 0.25f;
    public float timedWeight3 = 0.25f;
    public int timedRow;
    public float elapsed;
    public int score;
    public int sessionCount1;
    public int sessionCount2;
    public int sessionCount3;
    public int sessionCount4;
    public int startWave;
    public int mode;
    public int lastMode;
    public int startLevel;
    public float meanOpponentDistance;
    public int maxAlive = 1;
    public int wave = 1;
    public int killsLeft = 2;
    public bool running;
    public bool timedActive;
    public bool wavesActive;
    public bool menuShown;
    public bool manoeuvreFlag1;
    public bool manoeuvreFlag2;
    public bool manoeuvreFlag3;
    public bool manoeuvreFlag4;

    // Flak bursts damage crafts nearer than this.
    const float kImpactRadius = 30;

    public void Awake()
    {
        if (!profile.LoadAll(0))
        {
            profile.ResetDefaults();
            profile.SaveAll();
        }
        useGUILayout = false;
        iPhoneKeyboard.autorotateToPortrait = false;
        iPhoneKeyboard.autorotateToPortraitUpsideDown = false;
        iPhoneKeyboard.autorotateToLandscapeRight = true;
        iPhoneKeyboard.autorotateToLandscapeLeft = false;
    }

    public void Start()
    {
        hud = (HudController)hudObject.GetComponent(typeof(HudController));
        menu = (MenuController)menuObject.GetComponent(typeof(MenuController));
        input = (PlayerInputController)GetComponent(typeof(PlayerInputController));
        hudObject.gameObject.active = false;
        running = false;
        wavesActive = false;
        timedActive = false;
        menu.inputEnabled = true;
        GameObject music = GameObject.Find(ObjectNameMusic);
        if (music)
            audioDirector.mainSource = (AudioSource)music.GetComponent(typeof(AudioSource));
        OpenMenu();
    }

    public void Update()
    {
        Step(Time.deltaTime);
        if (!Application.IsNotPlayer)
            return;
        if (Input.GetKeyUp(LiteralKeyOpenMenu))
            OpenMenu();
        if (Input.GetKeyUp(LiteralKeyCloseMenu))
            CloseMenu();
        if (Input.GetKeyUp(LiteralKeyShowBanner))
            banner.Show();
        if (Input.GetKeyUp(LiteralKeyHideBanner))
            banner.Hide();
    }

    // One frame of a running session, deltaTime seconds of game time long.
    public void Step(float deltaTime)
    {
        if (!running)
            return;
        profile.playSeconds += deltaTime;
        elapsed += deltaTime;
        quickKillTimer += deltaTime;
        if (quickKillTimer > 60)
        {
            quickKillTimer = 0;
            quickKills = 0;
        }
        spawnDelay -= deltaTime;
        if (spawnDelay < 0)
            spawnDelay = 0;
        if (wavesActive)
            UpdateWaves();
        if (timedActive)
            UpdateTimed();

        Vector3 player = playerTransform.position;
        Vector3 follower = followerTransform.position;
        follower.x = player.x;
        followerTransform.position = follower;
        follower = followerTransform.position;
        follower.z = player.z;
        followerTransform.position = follower;
        if (playerCraft.keepLevel)
        {
            // A craft pointing straight up or down (a wreck in its dive) has no heading: the pointer keeps its last.
            Vector3 forward = playerTransform.forward;
            Vector3 level = new Vector3(forward.x, 0, forward.z);
            if (level.magnitude > 0.0001f)
                headingPointer.transform.forward = level.normalized;
        }
        ApplyBurstImpacts();
        UpdateMeanOpponentDistance();
    }

    void UpdateMeanOpponentDistance()
    {
        if (crafts == null)
            return;
        float sum = 0;
        int count = 0;
        foreach (GameObject other in crafts)
        {
            if (other.transform == playerTransform)
                continue;
            Craft craft = (Craft)other.GetComponent(typeof(Craft));
            if (craft.health > 0)
            {
                sum += Vector3.Distance(other.transform.position, playerTransform.position);
                count++;
            }
        }
        if (count > 0)
            meanOpponentDistance = sum / count;
    }

    public void ResetSession()
    {
        audioDirector.mainSource.Stop();
        audioDirector.mainSource.clip = null;
        GameObject spawnRoot = GameObject.Find(ObjectNameSpawnRoot);
        if (spawnRoot)
            foreach (Transform child in spawnRoot.transform)
                Destroy(child.gameObject);
        // Before the first session nothing has filled the list yet. The old crafts go out of the scene at once:
        // until the end of the frame they would still be found by name and tag as the new session's crafts.
        if (crafts != null)
            foreach (GameObject craft in crafts)
                if (craft)
                {
                    craft.active = false;
                    Destroy(craft);
                }
        foreach (GameObject wreck in GameObject.FindGameObjectsWithTag(TagDestroyed))
            Destroy(wreck);

        GameObject player = (GameObject)Instantiate(playerPrefab);
        player.name = ObjectNamePlayer;
        playerTransform = player.transform;
        playerCraft = (Craft)player.GetComponent(typeof(Craft));
        playerCraft.musicOn = true;
        input.craft = playerCraft;
        input.playerTransform = playerTransform;

        hudObject.gameObject.active = true;
        hud.healthMax = playerCraft.health;
        hud.energyMax = 200;
        hud.energyTarget = 0;
        hud.experienceShown = profile.experience;
        hud.experienceMax = profile.nextLevelExperience;
        hud.throttleInput = input;
        hud.Setup();
        if (profile.ProgressMessage() != "")
        {
            hud.blinkIdle = true;
            hud.blinkEnabled = true;
        }
        ((ChaseCamera)cameraObject.GetComponent(typeof(ChaseCamera))).AttachToPlayer();
        ((FlakSpawner)GetComponent(typeof(FlakSpawner))).player = playerTransform;

        elapsed = 0;
        score = 0;
        sessionCount1 = sessionCount2 = sessionCount3 = sessionCount4 = 0;
        killsLeft = 0;
        wave = profile.stage;
        timedActive = false;
        wavesActive = false;
        spawnDelay = 0;
        spawnSerial = 0;
        crafts = GameObject.FindGameObjectsWithTag(TagCraft);
        bursts = null;
        burstsDirty = false;
        quickKillTimer = 0;
        quickKills = 0;
        shatteredCount = 0;
        if (ProfileStore.GetUserInt(UserKeyManoeuvreFlag1) == 1)
            manoeuvreFlag1 = true;
        if (ProfileStore.GetUserInt(UserKeyManoeuvreFlag2) == 1)
            manoeuvreFlag2 = true;
        if (ProfileStore.GetUserInt(UserKeyManoeuvreFlag3) == 1)
            manoeuvreFlag3 = true;
        if (ProfileStore.GetUserInt(UserKeyManoeuvreFlag4) == 1)
            manoeuvreFlag4 = true;
    }

    public void StartWaveMode()
    {
        BeginSession(2);
        startWave = wave;
        startLevel = profile.level;
        profile.SaveAll();
        hud.ShowCounterPanel();
        wavesActive = true;
        // The first wave step raises it again and announces it.
        wave -= 1;
    }

    public void StartTimedMode()
    {
        BeginSession(1);
        startLevel = profile.level;
        profile.SaveAll();
        hud.ShowTimePanel();
        timedRow = -1;
        timedActive = true;
    }

    void BeginSession(int sessionMode)
    {
        ResetSession();
        soundBank.SetListenerObject(playerCraft.gameObject);
        PickEnvironment();
        running = true;
        mode = sessionMode;
    }

    public void RestartSession()
    {
        if (lastMode == 2)
            StartWaveMode();
        else
            StartTimedMode();
    }

    public bool PickEnvironment()
    {
        bool alternate = Random.Range(0.0f, 1.0f) > 0.5f;
        int kind = Random.RandomRangeInt(0, 3);
        GameObject environment = GameObject.Find(ObjectNameEnvironment);
        ((EnvironmentTheme)environment.GetComponent(typeof(EnvironmentTheme))).ApplyTheme(kind, alternate);
        playerCraft.ambienceSource.clip = alternate ? soundBank.alternateAmbience : soundBank.ambience;
        return alternate;
    }

    public void FailMission()
    {
        Destroy(playerCraft.gameObject);
        running = false;
        hudObject.gameObject.active = false;
        ((ChaseCamera)cameraObject.GetComponent(typeof(ChaseCamera))).following = false;
        timedActive = false;
        if (mode == 2)
        {
            profile.counterA += 1;
            wave = Mathf.Clamp(wave - 1, 1, maxWave);
            profile.stage = wave;
            if (wave > profile.bestStage)
                profile.bestStage = wave;
            profile.progressTotal += wave - startWave;
            if (profile.progressTotal < 1)
                profile.progressTotal = 1;
        }
        if (manoeuvreFlag1)
            ProfileStore.SetUserInt(UserKeyManoeuvreFlag1, 1);
        if (manoeuvreFlag2)
            ProfileStore.SetUserInt(UserKeyManoeuvreFlag2, 1);
        if (manoeuvreFlag3)
            ProfileStore.SetUserInt(UserKeyManoeuvreFlag3, 1);
        if (manoeuvreFlag4)
            ProfileStore.SetUserInt(UserKeyManoeuvreFlag4, 1);
        profile.sessionsEnded += 1;
        profile.SaveAll();
        foreach (GameObject craft in GameObject.FindGameObjectsWithTag(TagCraft))
            Destroy(craft);
        // A level without the pivot still gets its results and its menu: no session may end in a dead screen.
        GameObject pivot = GameObject.Find(ObjectNameMenuPivot);
        if (pivot)
            pivot.transform.rotation = Quaternion.Euler(0, 0, 0);
        ResultsScreen results = (ResultsScreen)menuObject.GetComponent(typeof(ResultsScreen));
        results.PlaceCamera(-1);
        if (mode == 1)
            results.ShowTimeResults();
        if (mode == 2)
            results.ShowStageResults();
        OpenMenu();
        results.Activate();
        lastMode = mode;
        mode = 0;
    }

    public void AddScore(int points)
    {
        if (profile.AddExperience(points))
        {
            hud.blinkIdle = true;
            hud.blinkEnabled = true;
            playerCraft.audioDirector.PlayLevelUp();
        }
        hud.experienceTarget = profile.experience;
        hud.experienceMax = profile.nextLevelExperience;
        // However large the points: the session goes on counting kills.
        score = (int)System.Math.Min(System.Math.Max((long)score + points, (long)int.MinValue), (long)int.MaxValue);
    }

    public void OpenMenu()
    {
        if (menu.busy || menuShown)
            return;
        if (hudObject.gameObject.active)
            hud.FadeOut();
        input.enabled = false;
        StartCoroutineByName(MethodNameShowMenu);
    }

    public void CloseMenu()
    {
        if (menu.busy || !menuShown || !running)
            return;
        hudObject.gameObject.active = true;
        if (profile.ProgressMessage() == "")
            hud.ShowIndicatorIdle();
        hud.FadeIn();
        input.enabled = true;
        StartCoroutineByName(MethodNameHideMenu);
    }

    public IEnumerator ShowMenuRoutine()
    {
        return new MenuShowRoutine(this);
    }

    public IEnumerator HideMenuRoutine()
    {
        return new MenuHideRoutine(this);
    }

    public void LoadMenuLevel()
    {
        Application.LoadLevel(0);
    }

    // Opponents: spawn points, the weighted choice of a kind, the two modes' steps and the kill accounting.

    public Vector3 PickSpawnPoint()
    {
        float x = Random.Range(-150.0f, 150.0f) + playerTransform.position.x;
        float z = Random.Range(-150.0f, 150.0f) + playerTransform.position.z;
        return new Vector3(AwayFromLine(x, playerTransform.position.x), 0, AwayFromLine(z, playerTransform.position.z));
    }

    // A coordinate closer than 30 to the player's line moves 50 over, to its other side.
    public static float AwayFromLine(float drawn, float player)
    {
        float d = player - drawn;
        if (d > -30 && d < 30)
            drawn += Mathf.Sign(d) * 50;
        return drawn;
    }

    public Vector3 RandomFlatPoint()
    {
        float x = Random.Range(-100.0f, 100.0f);
        return new Vector3(x, 0, Random.Range(-100.0f, 100.0f));
    }

    // The kind a draw r selects from four weights, or -1 for a draw of 0 or on a band edge.
    public static int KindForDraw(float r, float w0, float w1, float w2, float w3)
    {
        float c0 = w0;
        float c1 = c0 + w1;
        float c2 = c1 + w2;
        if (0 < r && r < c0)
            return 3;
        if (c0 < r && r < c1)
            return 0;
        if (c1 < r && r < c2)
            return 1;
        if (r > c2)
            return 2;
        return -1;
    }

    public Transform SpawnRandomOpponent(float w0, float w1, float w2, float w3)
    {
        float r = Random.Range(0.0f, 1.0f);
        float total = w0 + w1 + w2 + w3;
        if (total < 1)
            PrintToLog(TextWeightsBelowOne + total);
        Vector3 point = PickSpawnPoint();
        int kind = KindForDraw(r, w0, w1, w2, w3);
        Transform spawned = kind >= 0 ? SpawnOpponent(kind, point) : null;
        if (spawned == null)
            PrintToLog(TextNoOpponentSpawned);
        spawnDelay += Random.Range(2.0f, 4.0f);
        return spawned;
    }

    public Transform SpawnOpponent(int kind, Vector3 position)
    {
        if (kind == 3)
            kind = 0;
        if (kind > opponentPrefabs.Length - 1)
            return null;
        spawnSerial += 1;
        Transform spawned = (Transform)Instantiate(opponentPrefabs[kind], position, Quaternion.identity);
        spawned.name = ObjectNameOpponentPrefix + spawnSerial + ObjectNameOpponentSeparator + kind + TextStageScoreEnd;
        Craft craft = (Craft)spawned.GetComponent(typeof(Craft));
        craft.thrust = 1500;
        craft.turnRate = Random.Range(-120.0f, 120.0f);
        craft.isPlayer = false;
        craft.mode = kind;
        Transform marker = hud.CreateMarker(kind);
        marker.name = ObjectNameMarker;
        marker.parent = markerParent;
        marker.position = Vector3.zero;
        craft.indicatorArrow = marker;
        craft.indicatorFrame = marker.Find(ObjectNameMarkerFrame);
        craft.indicatorIcon = marker.Find(ObjectNameMarkerIcon);
        crafts = GameObject.FindGameObjectsWithTag(TagCraft);
        return spawned;
    }

    public void UpdateWaves()
    {
        if (killsLeft == 0)
        {
            wave += 1;
            StartCoroutine_Auto(WaveRoutine(wave));
        }
        int alive = crafts.Length - 1;
        if (spawnDelay != 0 || alive >= maxAlive)
            return;
        for (int i = alive; i < maxAlive; i++)
        {
            if (killsLeft == 0)
                continue;
            Transform spawned = SpawnRandomOpponent(waveWeight0, waveWeight1, waveWeight2, waveWeight3);
            if (spawned != null)
                StrengthenForWave((Craft)spawned.GetComponent(typeof(Craft)), wave);
        }
    }

    public void UpdateTimed()
    {
        int minute = (int)(elapsed / 60);
        if (minute > timedTable.Length - 1)
            minute = timedTable.Length - 1;
        if (profile.bestResult < elapsed)
            profile.bestResult = elapsed;
        if (minute != timedRow)
        {
            timedWeight0 = timedWeight1 = timedWeight2 = timedWeight3 = 0;
            string[] row = SplitRow(timedTable[minute]);
            timedWeight1 = Percent(row[0]);
            timedWeight0 = Percent(row[1]);
            timedWeight2 = Percent(row[2]);
            timedWeight3 = Percent(row[3]);
            timedRow = minute;
        }
        int e = Mathf.Clamp(minute, 0, timedCapTable.Length - 1);
        int cap = timedCapTable[e];
        if (spawnDelay != 0)
            return;
        for (int i = crafts.Length - 1; i < cap; i++)
        {
            Transform spawned = SpawnRandomOpponent(timedWeight0, timedWeight1, timedWeight2, timedWeight3);
            if (spawned != null)
                StrengthenForMinute((Craft)spawned.GetComponent(typeof(Craft)), e);
        }
    }

    // The fields of a table row; a short row or a text that is no number raises when it is read.
    public static string[] SplitRow(string row)
    {
        return row.Split(new string[] { LiteralTableSeparator }, System.StringSplitOptions.None);
    }

    // A weight in percent as a fraction.
    public static float Percent(string field)
    {
        return float.Parse(field, CultureInfo.InvariantCulture) / 100;
    }

    public static void StrengthenForWave(Craft craft, int wave)
    {
        if (wave >= 4)
            AddHealth(craft, 5);
        if (wave >= 7)
            craft.maxThrust *= 1.025f;
        if (wave >= 10)
            AddHealth(craft, 5);
        if (wave >= 16)
            AddHealth(craft, 5);
        if (wave >= 18)
            craft.maxThrust *= 1.025f;
        craft.killScore *= 1 + wave / 18.0f;
    }

    public static void StrengthenForMinute(Craft craft, int e)
    {
        if (e >= 6)
            AddHealth(craft, 5);
        if (e >= 8)
            craft.gunDamage *= 1.1f;
        if (e >= 9)
            craft.maxThrust *= 1.025f;
        if (e >= 15)
            craft.coolRate *= 1.05f;
        if (e >= 20)
            AddHealth(craft, 5);
        craft.killScore *= 1 + 0.08f * e;
    }

    static void AddHealth(Craft craft, float amount)
    {
        craft.health += amount;
        craft.maxHealth += amount;
    }

    public IEnumerator WaveRoutine(int number)
    {
        return new WaveAnnouncementRoutine(this, number);
    }

    public void OnTargetDestroyed(GameObject craftObject, float delay)
    {
        Craft craft = (Craft)craftObject.GetComponent(typeof(Craft));
        if (!craft.isPlayer)
        {
            if (craft.indicatorArrow)
                Destroy(craft.indicatorArrow.gameObject);
            craftObject.tag = TagDestroyed;
            Destroy(craftObject, delay);
            killsLeft -= 1;
            string key = KillCounterKey(craft.mode);
            int kills = ProfileStore.GetUserCount(key);
            if (kills < int.MaxValue)
                kills += 1;
            ProfileStore.SetUserInt(key, kills);
            if (kills == 100)
                ProfileStore.UnlockEarnedAchievements(craft.mode);
            // A craft counts its kill in the profile as it dies, before its wreck reports it here: the first
            // kill of the profile finds the total at 1 (or still at 0 when reported without dying first).
            if (profile.totalD <= 1)
                OpenFeint.UnlockAchievementNumber(475434);
            quickKills += 1;
            if (quickKills == 3)
                OpenFeint.UnlockAchievementNumber(475444);
        }
        crafts = GameObject.FindGameObjectsWithTag(TagCraft);
    }

    static string KillCounterKey(int kind)
    {
        switch (kind)
        {
        case 1:
            return UserKeyKillsKind1;
        case 2:
            return UserKeyKillsKind2;
        case 3:
            return UserKeyKillsKind3;
        case 4:
            return UserKeyKillsKind4;
        default:
            return "";
        }
    }

    public void CountShatteredCraft(GameObject craftObject)
    {
        shatteredCount += 1;
        if (shatteredCount == 3)
            OpenFeint.UnlockAchievementNumber(475494);
    }

    // Effects: every explosion, spark and flak burst is a copy of the burst prefab.

    BurstEffect CopyBurst(Vector3 position)
    {
        GameObject copy = (GameObject)Instantiate(burstPrefab);
        copy.transform.position = position;
        return (BurstEffect)copy.GetComponent(typeof(BurstEffect));
    }

    public bool SpawnEffectA(Vector3 position, Vector3 direction, float spread, float minScale, float maxScale)
    {
        BurstEffect effect = CopyBurst(position);
        effect.fadeRate = 0.3f;
        effect.fadeWhenDone = true;
        effect.keepAlive = true;
        effect.maxLife = 4;
        effect.passPayload = true;
        effect.scale = Random.Range(minScale, maxScale);
        effect.Burst(3, direction, spread);
        return true;
    }

    public bool SpawnEffectB(Vector3 position, float minScale, float maxScale)
    {
        BurstEffect effect = CopyBurst(position);
        effect.fadeRate = 0.3f;
        effect.fadeWhenDone = true;
        effect.keepAlive = true;
        effect.maxLife = 4;
        effect.scale = Random.Range(minScale, maxScale);
        effect.Scatter(3);
        return true;
    }

    public BurstEffect SpawnEffect(Vector3 position, float minScale, float maxScale)
    {
        BurstEffect effect = CopyBurst(position);
        effect.scale = Random.Range(minScale, maxScale);
        return effect;
    }

    // Two frames of one of 16 spark variants from frame 768 on, 0.05 s apart, without growth.
    public void SpawnHitSpark(Vector3 position)
    {
        BurstEffect effect = CopyBurst(position);
        effect.scale = 10;
        effect.presetByCaller = true;
        effect.firstFrame = 768;
        effect.variantCount = 16;
        effect.frameWidth = 32;
        effect.frameHeight = 32;
        effect.framesLeft = 2;
        effect.frameInterval = 0.05f;
        effect.life = 0.1f;
        effect.fadeWhenDone = false;
        effect.grow = false;
        effect.fadeRate = 0.5f;
        effect.framesPerVariant = 2;
        effect.BuildQuad();
        effect.Restart();
        effect.PickVariant();
        effect.playSharedSound = false;
    }

    public void RefreshBursts()
    {
        bursts = GameObject.FindGameObjectsWithTag(TagImpactBurst);
        burstsDirty = true;
    }

    public static bool InImpactReach(Vector3 burst, Vector3 craft, float impact)
    {
        return Vector3.Distance(burst, craft) < kImpactRadius && impact > 0;
    }

    // Each burst of the last refresh damages each craft within reach once, with the impact it carries now.
    public void ApplyBurstImpacts()
    {
        if (!burstsDirty)
            return;
        if (bursts != null && bursts.Length > 0 && crafts != null)
        {
            GameObject[] targets = crafts;
            foreach (GameObject burst in bursts)
            {
                BurstEffect effect = (BurstEffect)burst.GetComponent(typeof(BurstEffect));
                foreach (GameObject target in targets)
                {
                    if (target && InImpactReach(burst.transform.position, target.transform.position, effect.impact))
                        ((Craft)target.GetComponent(typeof(Craft))).TakeDamage(0, effect.impact, false);
                }
            }
        }
        burstsDirty = false;
    }

    ChaseCamera Camera
    {
        get { return (ChaseCamera)cameraObject.GetComponent(typeof(ChaseCamera)); }
    }

    // A coroutine of the director, stepped by hand: the step it has reached and what it waits for.
    public abstract class DirectorRoutine : IEnumerator
    {
        protected readonly MissionDirector m_Director;
        protected int m_Step;
        protected object m_Current;

        protected DirectorRoutine(MissionDirector director)
        {
            m_Director = director;
        }

        public object Current
        {
            get { return m_Current; }
        }

        public void Reset()
        {
        }

        public abstract bool MoveNext();
    }

    // The menu comes up: first step inside the starting call, then it waits for the menu's slide to end.
    public class MenuShowRoutine : DirectorRoutine
    {
        public MenuShowRoutine(MissionDirector director) : base(director)
        {
        }

        public override bool MoveNext()
        {
            MissionDirector d = m_Director;
            if (m_Step == 0)
            {
                m_Step = 1;
                d.menuObject.gameObject.active = true;
                // The slot panel reloads the profile from the store: what a running session has counted
                // since it started is saved first, or a pause would throw it away.
                if (d.running)
                    d.profile.SaveAll();
                d.menu.BuildSlotPanel();
                if (d.playerCraft)
                {
                    d.audioDirector.mainSource.Stop();
                    d.playerCraft.musicOn = false;
                }
                d.menu.inputEnabled = true;
                if (d.running)
                {
                    d.menu.DisableProfileControls();
                    if (d.profile.ProgressMessage() != "")
                    {
                        d.menu.ShowResumeButton();
                        d.menu.PlaceCamera(2);
                        d.menu.ReturnToRow(1);
                    }
                    else
                    {
                        d.menu.HideResumeButton();
                        d.menu.PlaceCamera(-1);
                        d.menu.ReturnToRow(0);
                    }
                }
                else
                {
                    d.menu.EnableProfileControls();
                    d.menu.HideResumeButton();
                    d.menu.ReturnToRow(0);
                }
                d.Camera.orbiting = true;
                Time.timeScale = 0;
            }
            if (m_Step == 1)
            {
                if (d.menu.busy)
                    return true;
                m_Step = 2;
                d.menuShown = true;
                d.hudObject.gameObject.active = false;
            }
            return false;
        }
    }

    // The menu goes away: time runs again once the slide has started, the session resumes when it ends.
    public class MenuHideRoutine : DirectorRoutine
    {
        public MenuHideRoutine(MissionDirector director) : base(director)
        {
        }

        public override bool MoveNext()
        {
            MissionDirector d = m_Director;
            if (m_Step == 0)
            {
                m_Step = 1;
                d.menu.LeaveToSessionRow();
                d.menu.inputEnabled = false;
                d.audioDirector.mainSource.Stop();
                d.Camera.orbiting = false;
                Time.timeScale = 1;
            }
            if (m_Step == 1)
            {
                if (d.menu.busy)
                    return true;
                m_Step = 2;
                d.menuShown = false;
                d.menuObject.gameObject.active = false;
                d.playerCraft.musicOn = true;
            }
            return false;
        }
    }
    // The announcement of wave w: achievements, the wave's row, the refill of the player's craft, the banner.
    public class WaveAnnouncementRoutine : DirectorRoutine
    {
        int m_Wave;

        public WaveAnnouncementRoutine(MissionDirector director, int wave) : base(director)
        {
            m_Wave = wave;
        }

        public override bool MoveNext()
        {
            MissionDirector d = m_Director;
            if (m_Step == 1)
            {
                m_Step = 2;
                d.banner.Hide();
            }
            if (m_Step != 0)
                return false;
            m_Step = 1;
            int w = Mathf.Clamp(m_Wave, 1, d.maxWave);
            m_Wave = w;
            d.wave = w;
            if (w >= 3)
                OpenFeint.UnlockAchievementNumber(475454);
            if (w >= 6)
                OpenFeint.UnlockAchievementNumber(475474);
            if (w >= 9)
                OpenFeint.UnlockAchievementNumber(475464);
            if (w > d.startWave && d.playerCraft.health == d.playerCraft.maxHealth)
                OpenFeint.UnlockAchievementNumber(475524);
            string[] row = SplitRow(d.waveTable[w - 1]);
            d.killsLeft = int.Parse(row[0], CultureInfo.InvariantCulture);
            d.waveWeight0 = Percent(row[1]);
            d.waveWeight1 = Percent(row[2]);
            d.waveWeight2 = Percent(row[3]);
            d.waveWeight3 = Percent(row[4]);
            d.maxAlive = d.waveCapTable[w];
            d.profile.stage = d.wave;
            if (d.wave > d.profile.bestStage)
                d.profile.bestStage = d.wave;
            d.profile.SaveAll();
            if (d.wave != d.startWave)
            {
                d.playerCraft.health = d.playerCraft.maxHealth;
                d.playerCraft.energy = d.playerCraft.maxEnergy;
                d.playerCraft.GrantCritBonus(0.1f, 15);
                d.spawnDelay = 8;
            }
            string second =
                d.killsLeft + (d.killsLeft == 1 ? TextOpponentSingular : TextOpponentPlural) + TextKillsSuffix;
            d.banner.SetTexts(TextWavePrefix + d.wave, second, "");
            d.banner.Show();
            m_Current = new WaitForSeconds(3);
            return true;
        }
    }
}

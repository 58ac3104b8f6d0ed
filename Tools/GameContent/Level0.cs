using System.Collections.Generic;

namespace GameContent
{
    // "level0", level 1 of the build: the front end (menus around x = z = -20000, the help pages, the results
    // screen) and the play area around the origin, with the game controller every behaviour finds by name and
    // the templates the director copies.
    public static class Level0
    {
        const int HudLayer = 8;
        const int MenuLayer = 10;
        const int HelpLayer = 11;
        // A craft's body collider and its contact zone: the guns' shots pass through them, so that a shot
        // reaches the hit zones they enclose.
        const int CraftBodyLayer = 12;
        const double MenuOrigin = -20000;
        const double HudOrigin = -10000;
        const double RowHeight = 320;
        const double ColumnWidth = 480;
        // Templates lie this far below everything the cameras see.
        const double TemplateDepth = -100000;
        const double GroundHeight = -1800;

        static ScriptCatalog s_Scripts;
        static Entity s_PlayerTemplate;

        static string L(string literal)
        {
            return s_Scripts.Literal(literal);
        }

        public static Document Build(ScriptCatalog scripts, Dictionary<string, int> tags, string art)
        {
            s_Scripts = scripts;
            Document doc = new Document("level0", scripts, tags, 100);
            Assets assets = new Assets(doc, art);
            doc.AddAt(19, "BehaviourManager", null);
            doc.AddAt(20, "FixedBehaviourManager", null);
            doc.AddAt(21, "LateBehaviourManager", null);
            doc.AddAt(22, "UpdateManager", null);
            doc.AddAt(23, "RenderSettings", new JObject {{"m_AmbientLight", Refs.V(0.4, 0.4, 0.45, 1)}});
            doc.AddAt(25, "HaloManager", null);

            // Objects wake in the order they are made: the game controller first, the menu after it.
            GameController(doc, assets);
            PlayArea(doc, assets);
            Hud(doc, assets);
            FrontEnd(doc, assets);
            // Made last, so that every object before them keeps its local ID.
            Sky(doc, assets);
            PlayerFields(doc);
            Program.ReportMissing(assets);
            return doc;
        }

        static JObject Text(string text, double size)
        {
            return new JObject {{"m_Text", text}, {"m_Anchor", 4}, {"m_Alignment", 1}, {"m_CharacterSize", size},
                                {"m_Font", Refs.Builtin(Assets.Font)}};
        }

        static Entity Label(Document doc, string name, string text, double size, int layer)
        {
            return doc.Object(name).Layer(layer)
                .With(102, "TextMesh", Text(text, size))
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true},
                                                        {"m_Materials", new object[] {Refs.Builtin(Assets.FontMaterial)}}});
        }

        // ---- play area ----

        static void PlayArea(Document doc, Assets assets)
        {
            Entity mainCamera = doc.Object(L("ObjectNameCamera")).Tagged("MainCamera").At(0, 60, 0).Pitched(90)
                .With(20, "Camera", new JObject {{"m_ClearFlags", 2}, {"m_BackGroundColor", Refs.V(0.42, 0.6, 0.8, 1)},
                                                 {"near clip plane", 1}, {"far clip plane", 4000},
                                                 {"field of view", 60},
                                                 {"m_CullingMask", new JObject {{"m_Bits", Mask(~((1 << HudLayer) | (1 << MenuLayer) | (1 << HelpLayer)))}}}})
                .Script("ChaseCamera", null)
                .Script("ScreenShower", new JObject {{"streakTexture", Refs.To(assets.Texture("streak.png", true, new double[] {0.8, 0.85, 1, 0.5}))},
                                                     {"streakCount", 16}, {"fallDirection", Refs.Vec(-0.3, -1, 0)}});
            // The arrows' frame of reference turns with the chase camera: its forward axis is the camera's up, the
            // screen's up in the ground plane, its right the screen's right.
            mainCamera.Child(doc.Object(L("ObjectNameCameraRig")).Pitched(-90));
            doc.Object(L("ObjectNameSpawnRoot"));
            doc.Object(L("ObjectNameSceneryRoot"));
            doc.Object("Follower");
            doc.Object("Heading");
            doc.Object(L("ObjectNameMenuPivot")).At(0, 0, 0);
            doc.Object("Sun").Rotated(0.3535534, -0.3535534, 0.1464466, 0.8535534)
                .With(108, "Light", new JObject {{"m_Enabled", true}, {"m_Type", 1}, {"m_Color", Refs.V(1, 0.96, 0.88, 1)},
                                                 {"m_Intensity", 0.8}});

            // The ground: one wide textured plane far below the crafts, following the player cell by cell.
            string groundTexture = assets.Texture("ground.png", true, new double[] {0.35, 0.5, 0.3, 1});
            string variant = assets.Material("Ground Material", Assets.ShaderDiffuse, groundTexture, new double[] {1, 1, 1, 1}, 24);
            string scenery = assets.Texture("tile_sheet.png", true, new double[] {0.5, 0.45, 0.4, 1});
            string sceneryMaterial1 = assets.Material("Scenery Material 1", Assets.ShaderVertexColored, scenery, new double[] {1, 1, 1, 1}, 1);
            string sceneryMaterial2 = assets.Material("Scenery Material 2", Assets.ShaderDiffuse, assets.Texture("scenery.png", true, new double[] {0.55, 0.5, 0.45, 1}), new double[] {1, 1, 1, 1}, 1);
            string sceneryMaterial3 = assets.Material("Scenery Material 3", Assets.ShaderVertexColored, scenery, new double[] {1, 1, 1, 1}, 1);
            string sceneryMaterial4 = assets.Material("Scenery Material 4", Assets.ShaderVertexColored, scenery, new double[] {1, 1, 1, 1}, 1);
            Entity streakTemplate = doc.Object("StreakTemplate").Template().At(0, TemplateDepth, 1200)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {
                    Refs.To(assets.Material("Streak Material", Assets.ShaderVertexColored, assets.Texture("streak.png", true, new double[] {0.8, 0.85, 1, 0.5}), new double[] {1, 1, 1, 0.6}, 1))}}})
                .Script("UvScroller", new JObject {{"frameCount", 8}});
            Entity streaks = doc.Object("Streaks");
            // The ground lies below the lowest layer of scenery tiles (SceneryScatter), which fill the depth
            // between it and the flight plane.
            Entity environment = doc.Object(L("ObjectNameEnvironment")).At(0, GroundHeight, 0)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.GeneratedMesh("Ground", new JObject {{"kind", "grid"}, {"width", 6000}, {"length", 6000}, {"cells", 8}}))}})
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(variant)}}});
            environment.Child(streaks);
            // The streaks rush past ahead of the chase camera.
            streaks.Script("StreakField", new JObject {{"anchor", mainCamera.TransformRef}, {"streakPrefab", streakTemplate.Ref},
                                                       {"streakCount", 12}});
            object groundTex = Refs.To(groundTexture);
            environment.Script("EnvironmentTheme", new JObject {
                {"viewCamera", Refs.To(L("ObjectNameCamera") + "/Camera")},
                {"sceneryTexture1", Refs.To(scenery)}, {"alternateSceneryTexture1", Refs.To(scenery)},
                {"sceneryTexture2", Refs.To("Texture scenery.png")}, {"alternateSceneryTexture2", Refs.To("Texture scenery.png")},
                {"sceneryTexture3", Refs.To(scenery)}, {"alternateSceneryTexture3", Refs.To(scenery)},
                {"variantTextures", new object[] {groundTex, groundTex, groundTex}},
                {"alternateVariantTextures", new object[] {groundTex, groundTex, groundTex}},
                {"variantMaterial", Refs.To(variant)}, {"sceneryMaterial1", Refs.To(sceneryMaterial1)},
                {"sceneryMaterial2", Refs.To(sceneryMaterial2)}, {"sceneryMaterial3", Refs.To(sceneryMaterial3)},
                {"sceneryMaterial4", Refs.To(sceneryMaterial4)},
                {"followTarget", Refs.To("Follower/Transform")},
                {"streakField", Refs.To("Streaks/StreakField")},
                {"shower", Refs.To(L("ObjectNameCamera") + "/ScreenShower")},
                {"cellSize", 750}, {"groundHeight", GroundHeight},
                {"normalBackground", Refs.Color(0.42, 0.6, 0.8, 1)}, {"alternateBackground", Refs.Color(0.25, 0.28, 0.38, 1)}});

            // Scenery: tile quads scattered below the flight plane, seen from above.
            // The tile quad adds its own mesh filter when it is copied.
            Entity sceneryTemplate = doc.Object("SceneryTemplate").Template().At(0, TemplateDepth, 1250)
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(sceneryMaterial1)}}})
                .Script("RandomTileQuad", null);
            doc.Object("SceneryScatter").At(0, -2100, 0)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                .Script("SceneryScatter", new JObject {{"sceneryPrefab", sceneryTemplate.TransformRef}});
            // Rocks and towers of the ground as generated low-poly shapes.
            string rock = assets.GeneratedMesh("Rock", new JObject {{"kind", "sphere"}, {"radius", 30}, {"segments", 6}, {"rings", 4}});
            string tower = assets.GeneratedMesh("Tower", new JObject {{"kind", "cylinder"}, {"radius", 12}, {"height", 90}, {"segments", 6}});
            double[][] spots = {new double[] {300, 200}, new double[] {-420, 150}, new double[] {120, -380}, new double[] {-250, -260},
                                new double[] {600, -100}, new double[] {-650, 420}, new double[] {50, 700}, new double[] {-80, 80}};
            for (int i = 0; i < spots.Length; i++)
                doc.Object("Landmark" + i).At(4 * spots[i][0], GroundHeight + (i % 2 == 0 ? 120 : 180), 4 * spots[i][1]).Scaled(4, 4, 4)
                    .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(i % 2 == 0 ? rock : tower)}})
                    .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(sceneryMaterial2)}}});

            Crafts(doc, assets);
            Effects(doc, assets);
            // A few pylons stand in the flight plane: flying into one rams the craft.
            string pylon = assets.GeneratedMesh("Pylon", new JObject {{"kind", "cylinder"}, {"radius", 6}, {"height", 40}, {"segments", 8}});
            double[][] pylons = {new double[] {260, 420}, new double[] {-380, -300}, new double[] {520, -460}, new double[] {-600, 240}};
            for (int i = 0; i < pylons.Length; i++)
                doc.Object("Pylon" + i, L("ObjectNameObstacle")).At(pylons[i][0], 0, pylons[i][1])
                    .With(65, "BoxCollider", new JObject {{"m_Size", Refs.V(12, 40, 12)}})
                    .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(pylon)}})
                    .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To("Scenery Material 2")}}});
        }

        // ---- crafts ----

        // A dart: nose at +z, swept wings, a tail fin; sized like the game's crafts (about 16 units long).
        static readonly double[][] CraftPoints = {
            new double[] {0, 0, 9}, new double[] {-2, 0, -6}, new double[] {2, 0, -6}, new double[] {0, 2, -4},
            new double[] {0, -1, -5}, new double[] {-9, 0, -5}, new double[] {9, 0, -5}, new double[] {0, 4.5, -7}};
        // The craft comes apart in its wreck: the body (core), each wing (both faces) and the tail fin (rear)
        // are meshes of their own, children of the craft at its origin.
        static readonly string[] CraftPartNames = {"Core", "Left", "Right", "Rear"};
        static readonly int[][] CraftPartTriangles = {
            new int[] {0, 3, 2, 0, 1, 3, 0, 2, 4, 0, 4, 1, 1, 4, 2, 1, 2, 3},
            new int[] {0, 1, 5, 0, 5, 1},
            new int[] {0, 6, 2, 0, 2, 6},
            new int[] {3, 7, 2, 3, 2, 7, 1, 7, 3, 1, 3, 7}};
        // The tail turret of the turret craft: a short barrel on a pivot behind the fin. The barrel lies along
        // the pivot's +y and its base faces +z: the turret's rotation, a quarter turn back about x after a turn
        // of the aim angle about z, lays the barrel flat towards the tail and swings it to either side.
        static readonly double[][] TurretPoints = {
            new double[] {-0.8, 0, 0}, new double[] {0.8, 0, 0}, new double[] {0, 0, 1.2}, new double[] {0, 6, 0.4}};
        static readonly int[] TurretTriangles = {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3};

        // The opponents' strength by kind (the director strengthens them further wave by wave): the first kind
        // falls to one locked-on missile (60 to 90 damage), the last takes a long burst of the guns.
        static readonly double[] OpponentHealth = {55, 80, 110, 150};
        // The kind that carries a tail turret instead of chasing (the director spawns kinds 0 to 2).
        const int TurretKind = 2;

        static object SoundBankRef()
        {
            return Refs.To(L("ObjectNameGameController") + "/SoundBank");
        }

        // A director is given its bank and its pool's start-up priorities (10: not played yet) with the level,
        // as its start-up sets them: a craft can be hit in the frame it is copied, before its start-up ran.
        static JObject Director(object[] pool, object mainSource)
        {
            object[] priorities = new object[pool.Length];
            for (int i = 0; i < pool.Length; i++)
                priorities[i] = 10;
            return new JObject {{"soundBank", SoundBankRef()}, {"effectSources", pool}, {"sourcePriorities", priorities},
                                {"mainSource", mainSource}, {"effectsEnabled", true}};
        }

        static Entity CraftTemplate(Document doc, Assets assets, string key, int kind, string texture, double z)
        {
            bool player = kind < 0;
            string material = doc.Has("Material " + texture) ? "Material " + texture : assets.Material("Material " + texture, Assets.ShaderDiffuse,
                                              assets.Texture(texture, false, player ? new double[] {0.85, 0.8, 0.3, 1} : new double[] {0.8, 0.25, 0.2, 1}),
                                              new double[] {1, 1, 1, 1}, 1);
            // The player's copy starts where its template lies (the director places only the opponents): the
            // player template lies at the start of the flight plane, the opponents' far below it.
            Entity craft = doc.Object(key).Template().At(0, player ? 0 : TemplateDepth, z).Tagged(L("TagCraft")).Layer(CraftBodyLayer)
                .Scaled(1.2, 1.2, 1.2)
                // Mass and drag make the thrust range (750 to 3000) a speed range of about 19 to 76 units a
                // second (force / (mass x drag)), the span of the HUD's speed dial; the drag is the one the wreck
                // gives the parts it sheds, so a lost craft falls like its parts (about 30 units a second at most).
                .With(54, "Rigidbody", new JObject {{"m_Mass", 120}, {"m_Drag", 0.33}, {"m_AngularDrag", 5}, {"m_UseGravity", false},
                                                    {"m_FreezeRotation", true}})
                .With(75, "ConstantForce", null);
            // The solid body sits on a child of the craft, part of the craft's rigid body: a ram-shielded
            // craft's contact zone that touches it finds the rammed craft as the body's parent (triggers meet no
            // other trigger, so the zones alone never meet).
            craft.Child(doc.Object(key + "Body", "Body").Layer(CraftBodyLayer)
                .With(65, "BoxCollider", new JObject {{"m_Size", Refs.V(10, 3, 12)}}));
            // The parts a wreck sheds (the wreck finds them by the craft's name and their suffixes).
            for (int i = 0; i < CraftPartNames.Length; i++)
            {
                string partMesh = assets.FacetedMesh("Craft Mesh " + CraftPartNames[i], CraftPoints, CraftPartTriangles[i]);
                craft.Child(doc.Object(key + CraftPartNames[i], CraftPartNames[i])
                    .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(partMesh)}})
                    .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(material)}}}));
            }
            bool turret = kind == TurretKind;
            if (turret)
                craft.Child(doc.Object(key + "TurretPivot", L("ObjectNameTurretPivot")).At(0, 1.5, -7)
                    .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.FacetedMesh("Turret Mesh", TurretPoints, TurretTriangles))}})
                    .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(material)}}}));
            craft.Component(82, "AudioSource", "Engine", new JObject {{"m_Enabled", true},
                {"m_audioClip", assets.ClipRef("engine_loop.wav", false)}, {"m_PlayOnAwake", true}, {"m_Volume", player ? 0.35 : 0.25}, {"Loop", true}});
            // The looped clip of the director (the mission music and the abilities' loops), beside the engine.
            craft.Component(82, "AudioSource", "Main", new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false}, {"Loop", true}});
            // The ambience of the session's theme: the director gives it its clip.
            craft.Component(82, "AudioSource", "Ambience", new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false},
                                                                        {"m_Volume", 0.4}, {"Loop", true}});
            List<object> pool = new List<object>();
            for (int i = 0; i < 3; i++)
            {
                craft.Component(82, "AudioSource", "Effects" + i, new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false}});
                pool.Add(Refs.To(key + "/Effects" + i));
            }
            if (player)
                craft.With(81, "AudioListener", new JObject {{"m_Enabled", false}});

            // Guns: two emitters at the nose, their shots reporting hits to the zones they touch. They sit on
            // the craft's roll axis, just ahead of its own hull zone: a craft banks up to a right angle as it
            // turns, and guns out on the wings would then fire well above and below the flight plane, over and
            // under the flat hit zones of the craft ahead.
            string shotMaterial = assets.Material("Shot Material " + key, Assets.ShaderParticlesAdditive,
                                                  assets.Texture("white.png", false, new double[] {1, 1, 1, 1}), null, 1);
            List<object> guns = new List<object>();
            for (int side = -1; side <= 1; side += 2)
            {
                Entity gun = doc.Object(key + (side < 0 ? "GunLeft" : "GunRight"), "Gun").At(0.8 * side, 0, 9.6)
                    .With(15, "EllipsoidParticleEmitter", new JObject {{"m_Emit", false}, {"minSize", 1.2}, {"maxSize", 1.2},
                        {"minEnergy", 0.8}, {"maxEnergy", 0.8}, {"minEmission", 0}, {"maxEmission", 0},
                        {"localVelocity", Refs.V(0, 0, 240)}, {"emitterVelocityScale", 1}, {"Simulate in Worldspace?", true}})
                    .With(12, "ParticleAnimator", new JObject {{"Does Animate Color?", false}})
                    .With(76, "WorldParticleCollider", new JObject {{"m_BounceFactor", 0}, {"m_CollisionEnergyLoss", 1},
                        {"m_CollidesWith", new JObject {{"m_Bits", Mask(~(1 << CraftBodyLayer))}}}, {"m_SendCollisionMessage", true}, {"m_MinKillVelocity", 1000}})
                    .With(26, "ParticleRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(shotMaterial)}},
                        {"m_StretchParticles", 1}, {"m_LengthScale", 3}, {"m_MaxParticleSize", 0.25}});
                craft.Child(gun);
                guns.Add(gun.Ref);
            }
            // Hit zones: the hull (part 0, damage to the hull only), the body and each wing take shots apart.
            string[] zones = {"Hull", L("ObjectNamePart1"), L("ObjectNamePart2"), L("ObjectNamePart3")};
            double[][] zonePlaces = {new double[] {0, 0, 6}, new double[] {0, 0, -1}, new double[] {-5, 0, -3}, new double[] {5, 0, -3}};
            double[][] zoneSizes = {new double[] {3, 3, 6}, new double[] {4, 3, 10}, new double[] {6, 3, 5}, new double[] {6, 3, 5}};
            for (int i = 0; i < zones.Length; i++)
            {
                Entity zone = doc.Object(key + zones[i], zones[i]).At(zonePlaces[i][0], zonePlaces[i][1], zonePlaces[i][2])
                    .With(65, "BoxCollider", new JObject {{"m_IsTrigger", true}, {"m_Size", Refs.V(zoneSizes[i])}})
                    .Script("CraftHitZone", new JObject {{"part", i}});
                craft.Child(zone);
            }
            Entity contact = doc.Object(key + "Contact", "Contact").Layer(CraftBodyLayer)
                .With(135, "SphereCollider", new JObject {{"m_IsTrigger", true}, {"m_Radius", 8}})
                .Script("CraftContactZone", null);
            craft.Child(contact);

            JObject craftFields = new JObject {
                {"isPlayer", player},
                {"gunEmitters", guns},
                {"audioDirector", Refs.To(key + "/AudioDirector")},
                {"engineSound", Refs.To(key + "/Engine")},
                {"ambienceSource", Refs.To(key + "/Ambience")},
                {"damagedEngineClip", assets.ClipRef("engine_damaged.wav", false)},
                {"crashEffectPrefab", Refs.To("DebrisSpawner")},
                {"smokePrefab", Refs.To("SmokeTemplate")}};
            if (kind >= 0)
            {
                craftFields.Add("health", OpponentHealth[kind]);
                craftFields.Add("maxHealth", OpponentHealth[kind]);
            }
            if (player)
            {
                // The glows of the lock-on and of the critical-hit bonus: they grow around the craft once as it
                // starts and are told to finish when their ability ends.
                string[] trails = {"LockOnTrail", "CritBonusTrail"};
                for (int i = 0; i < trails.Length; i++)
                {
                    craft.Child(doc.Object(key + trails[i], trails[i])
                        .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                        .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(assets.SheetMaterial("effects_sheet.png"))}}})
                        .Script("GrowingBillboard", new JObject {{"target", craft.Ref}, {"variant", i}}));
                    craftFields.Add(i == 0 ? "lockOnTrail" : "critBonusTrail", Refs.To(key + trails[i] + "/GrowingBillboard"));
                }
            }
            craft.Script("Craft", craftFields);
            craft.Script("ManeuverSequencer", null);
            craft.Script("AudioDirector", Director(pool.ToArray(), Refs.To(key + "/Main")));
            // An opponent is steered by the chasing logic, or, with a tail turret, by the turret alone.
            if (turret)
                craft.Script("TurretAim", null);
            else if (!player)
                craft.Script("EnemyChaser", null);
            return craft;
        }

        static void Crafts(Document doc, Assets assets)
        {
            s_PlayerTemplate = CraftTemplate(doc, assets, "PlayerPrefab", -1, "craft_player.png", 0);
            for (int kind = 0; kind < 4; kind++)
                CraftTemplate(doc, assets, L("ObjectNameOpponentPrefix") + "Prefab" + kind, kind, "craft_opponent.png", 100 + 60 * kind);
        }

        // ---- effects ----

        static void Effects(Document doc, Assets assets)
        {
            string effects = assets.SheetMaterial("effects_sheet.png");
            string debris = assets.Material("Debris Material", Assets.ShaderVertexColored,
                                            assets.Texture("debris_sheet.png", true, new double[] {0.4, 0.35, 0.3, 1}), new double[] {1, 1, 1, 1}, 1);
            doc.Object("DebrisPiece").Template().At(0, TemplateDepth, 1000)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(debris)}}})
                .Script("RandomBlobMesh", new JObject {{"minSize", 2}, {"maxSize", 5}, {"randomSize", true}, {"sheetSize", 1024},
                    {"cellSize", 64}, {"minFrame", 0}, {"maxFrame", 7}, {"randomFrame", true}, {"fullAlpha", 1}, {"fadeWithLife", true},
                    {"randomYaw", true}, {"randomMove", true}, {"spin", true}, {"randomSpin", true}, {"minSpinRate", 90}, {"maxSpinRate", 360},
                    {"moving", true}, {"minMoveSpeed", 10}, {"maxMoveSpeed", 40}, {"slowWithLife", true}})
                .Script("PieceLifetime", null);
            doc.Object("DebrisSpawner").Template().At(0, TemplateDepth, 1050)
                .Script("RandomSpawner", new JObject {{"piecePrefab", Refs.To("DebrisPiece")}, {"intervalMin", 0.02}, {"intervalMax", 0.08},
                    {"randomInterval", true}, {"limitTotal", true}, {"maxCount", 12}, {"lifeMin", 0.8}, {"lifeMax", 1.6}, {"randomLife", true}});
            doc.Object("SmokeTemplate").Template().At(0, TemplateDepth, 1100)
                .Script("RandomSpawner", new JObject {{"piecePrefab", Refs.To("DebrisPiece")}, {"intervalMin", 0.1}, {"intervalMax", 0.2},
                    {"randomInterval", true}, {"maxCount", 6}, {"lifeMin", 0.6}, {"lifeMax", 1.0}, {"randomLife", true}});
            doc.Object("BurstPrefab").Template().At(0, TemplateDepth, 1150)
                .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(effects)}}})
                .With(82, "AudioSource", new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false},
                                                       {"m_audioClip", assets.ClipRef("explosion_0.wav", false)}})
                // The burst of a shattered craft hands its pieces the debris as what they spawn.
                .Script("BurstEffect", new JObject {{"piecePrefab", Refs.To("DebrisSpawner")}, {"piecePayload", Refs.To("DebrisPiece")}, {"sharedAudio", Refs.To(L("ObjectNameGameController") + "/AudioDirector")},
                    {"sheetWidth", 1024}, {"sheetHeight", 1024}, {"frameWidth", 64}, {"frameHeight", 64}})
                .Script("AudioDirector", Director(new object[] {Refs.To("BurstPrefab/AudioSource")}, Refs.To("BurstPrefab/AudioSource")));
        }

        // ---- sky ----

        // Clouds over the ground: quads showing the tile sheet's fixed cloud tile (10 x 10, scaled), below the
        // flight plane and above the scattered scenery. The first lies in the free left margin of the menu's
        // first screen, seen by the chase camera, which looks straight down from its place 60 above the origin
        // until a session starts: 260 below it and 5 x 10 across, it covers frame pixels 36 to 89 across and 74
        // to 127 down. Each carries the inert script the scene names with it.
        static readonly double[][] Clouds = {
            new double[] {-166, -200, 56, 5}, new double[] {120, -90, 260, 8}, new double[] {-220, -120, 420, 7},
            new double[] {340, -80, -150, 9}, new double[] {-300, -110, -220, 6}, new double[] {60, -140, 640, 8},
            new double[] {520, -100, 380, 7}, new double[] {-560, -90, 80, 8}};

        // Debris drifting in the sky: 32-pixel chips of the debris sheet, each turned to face the camera or
        // spinning flat about the world's up (facing a camera above), and moving by its velocity times its
        // speed factor every frame. The first lies in the menu's free right margin, 210 below the camera,
        // and drifts to the right, 0.25 a frame (a third of a frame pixel).
        struct Chip
        {
            public double X, Y, Z, Scale, SpeedFactor, SpinSpeed;
            public double[] Velocity;
            public bool Spin;

            public Chip(double x, double y, double z, double scale, double[] velocity, double speedFactor,
                        double spinSpeed)
            {
                X = x;
                Y = y;
                Z = z;
                Scale = scale;
                Velocity = velocity;
                SpeedFactor = speedFactor;
                Spin = spinSpeed != 0;
                SpinSpeed = spinSpeed;
            }
        }

        static readonly Chip[] Chips = {
            new Chip(92, -150, 45, 16, new double[] {1, 0, 0}, 0.25, 0),
            new Chip(40, -30, 120, 6, new double[] {0.2, 0, 0.1}, 1, 90),
            new Chip(-60, -40, 200, 5, new double[] {-0.1, 0, 0.2}, 1, 0),
            new Chip(150, -35, 40, 7, new double[] {0, 0, -0.3}, 0.5, 150),
            new Chip(-120, -25, -60, 5, new double[] {0.15, 0, 0}, 1, 0),
            new Chip(30, -45, 330, 8, new double[] {0.1, 0, -0.1}, 1, -60),
            new Chip(200, -30, 260, 6, new double[] {-0.2, 0, 0}, 0.5, 0)};

        static void Sky(Document doc, Assets assets)
        {
            string clouds = assets.Material("Cloud Material", Assets.ShaderVertexColored,
                                            assets.Texture("tile_sheet.png", true, new double[] {0.5, 0.45, 0.4, 1}),
                                            new double[] {1, 1, 1, 1}, 1);
            for (int i = 0; i < Clouds.Length; i++)
            {
                double[] c = Clouds[i];
                doc.Object("Cloud" + i).At(c[0], c[1], c[2]).Scaled(c[3], c[3], c[3])
                    .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                    .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To(clouds)}}})
                    .Script("FixedTileQuad", null)
                    .Script("InertScriptA", new JObject {{"value", c[3]}});
            }
            // The debris sheet's material draws both faces: a chip turned to the camera shows it its back.
            for (int i = 0; i < Chips.Length; i++)
            {
                Chip chip = Chips[i];
                doc.Object("DebrisChip" + i).At(chip.X, chip.Y, chip.Z).Scaled(chip.Scale, chip.Scale, chip.Scale)
                    .With(33, "MeshFilter", new JObject {{"m_Mesh", Refs.To(assets.QuadMesh())}})
                    .With(23, "MeshRenderer", new JObject {{"m_Enabled", true}, {"m_Materials", new object[] {Refs.To("Debris Material")}}})
                    .Script("SpinningMeshBuilder", new JObject {
                        {"velocity", Refs.Vec(chip.Velocity[0], chip.Velocity[1], chip.Velocity[2])},
                        {"speedFactor", chip.SpeedFactor}, {"spin", chip.Spin}, {"spinAxis", Refs.Vec(0, chip.Spin ? 1 : 0, 0)},
                        {"spinSpeed", chip.SpinSpeed}, {"faceCamera", !chip.Spin}})
                    .Script("InertScriptB", new JObject {{"value", chip.SpeedFactor}})
                    .Script("InertScriptC", null);
            }
        }

        // The player object's field holder: a value of each kind the scene stores, its references inside the
        // player's own tree, so that every copy of the player holds its own.
        static void PlayerFields(Document doc)
        {
            string key = s_PlayerTemplate.Key;
            s_PlayerTemplate.Script("FieldHolderScript", new JObject {
                {"value", 0.75}, {"text", "Player craft"}, {"target", s_PlayerTemplate.Ref}, {"flag", true}, {"count", 3},
                {"offset", Refs.Vec(0, 1.5, -7)}, {"tint", Refs.Color(1, 0.8, 0.2, 1)},
                {"anchor", Refs.To(key + CraftPartNames[0] + "/Transform")},
                {"weights", new object[] {0.25, 0.5, 1.0}}, {"labels", CraftPartNames},
                {"targets", new object[] {Refs.To(key + CraftPartNames[1]), Refs.To(key + CraftPartNames[2])}},
                {"precise", 0.123456789012}, {"size", new JObject {{"x", 16}, {"y", 9}}},
                {"turn", new JObject {{"x", 0}, {"y", 0.7071068}, {"z", 0}, {"w", 0.7071068}}},
                {"area", new JObject {{"x", 2}, {"y", 300}, {"width", 17}, {"height", 30}}},
                {"mask", new JObject {{"m_Bits", 1 << CraftBodyLayer}}}});
        }

        // ---- HUD ----

        static void Hud(Document doc, Assets assets)
        {
            MainData.QuadTemplateOf(doc, assets, "HudQuad", assets.AlphaSheetMaterial("hud_atlas.png"));
            // The readouts never start out showing a value (-1 is none they show), and their empty places read 0, so
            // the clock reads 01:05 and a kills-left count of 0 reads 00.
            doc.Object("HudDigits").Template().At(HudOrigin, -10000, HudOrigin)
                .Script("DigitRow", new JObject {{"zeroPad", true}, {"lastValue", -1}});
            doc.Object("HudLamp").Template().At(HudOrigin, -10000, HudOrigin).Script("FillGauge", null);
            doc.Object("HudNote").Template().At(HudOrigin, -10000, HudOrigin).Script("FloatingNote", null);
            // An arrow's quads are made in the HUD's plane and then moved under its copy of this holder: the
            // holder lies in that plane too, or the quads would keep its distance from it.
            doc.Object("HudMarker").Template().At(HudOrigin, -20, HudOrigin);
            // The HUD's quads lie in the x-z plane below its camera, which looks straight down: layout x is
            // world x, layout y world z, and a smaller depth is nearer the camera.
            Entity root = doc.Object("HudRoot").At(HudOrigin, -20, HudOrigin).Pitched(90);
            Entity banner = doc.Object("Banner").At(HudOrigin, -12, HudOrigin + 60).Pitched(90);
            List<object> lines = new List<object>();
            string[] texts = {"WAVE", "", ""};
            for (int i = 0; i < 3; i++)
            {
                Entity line = Label(doc, "BannerLine" + i, texts[i], 6, HudLayer).At(0, -34 * i, 0);
                banner.Child(line);
                lines.Add(Refs.To("BannerLine" + i + "/TextMesh"));
            }
            banner.Script("WaveBanner", new JObject {{"lines", lines}});
            doc.Object(L("ObjectNameHud")).Inactive().At(HudOrigin, 0, HudOrigin).Pitched(90)
                .With(20, "Camera", new JObject {{"m_ClearFlags", 3}, {"near clip plane", 0.3}, {"far clip plane", 100},
                                                 {"orthographic", true}, {"orthographic size", 160}, {"m_Depth", 2},
                                                 {"m_CullingMask", new JObject {{"m_Bits", 1 << HudLayer}}}})
                .Script("HudController", new JObject {
                    {"hudRoot", root.TransformRef}, {"quadPrefab", Refs.To("HudQuad")}, {"digitDisplayPrefab", Refs.To("HudDigits")},
                    {"lampPrefab", Refs.To("HudLamp")}, {"notePrefab", Refs.To("HudNote")}, {"markerPrefab", Refs.To("HudMarker/Transform")},
                    {"abilityLamps", new object[] {null, null, null, null, null}},
                    {"abilityCosts", new object[] {40, 60, 50, 80, 100}}, {"healthMax", 100},
                    {"lockMarker", Refs.To("HudMarker")}})
                .Script("CraftStatusOverlay", new JObject {{"hud", Refs.To(L("ObjectNameHud") + "/HudController")}});
        }

        // ---- front end ----

        static void FrontEnd(Document doc, Assets assets)
        {
            MainData.QuadTemplate(doc, assets, "MenuSheetA", "menu_sheet_a.png");
            MainData.QuadTemplate(doc, assets, "MenuSheetB", "menu_sheet_b.png");
            MainData.QuadTemplate(doc, assets, "MenuLargeSheet", "menu_large_sheet.png");
            MainData.QuadTemplate(doc, assets, "ModePictureSheet", "mode_pictures.png");
            // The results picture's rectangle reaches the sheet's edge: the sheet repeats so its texels never smear.
            assets.Texture("pilot_pictures.png", true, new double[] {0.3, 0.4, 0.6, 1});
            MainData.QuadTemplate(doc, assets, "PilotPictureSheet", "pilot_pictures.png");
            MainData.QuadTemplate(doc, assets, "HelpPageSheet", "help_pages.png");
            MainData.QuadTemplate(doc, assets, "CardQuad", "card_sheet.png");
            MainData.QuadTemplate(doc, assets, "BannerQuad", "banner_sheet.png");
            foreach (string quad in new[] {"CardQuad", "BannerQuad"})
                doc.Objects.Find(o => (string)o["name"] == quad + "/Transform").Add("m_LocalPosition", Refs.V(MenuOrigin, -10000, MenuOrigin));
            AddAnimator(doc, "CardQuad");
            AddAnimator(doc, "BannerQuad");
            string[] cardTexts = new string[64];
            for (int id = 0; id < 64; id++)
                cardTexts[id] = CardText(id);
            doc.Object("CarouselTemplate").Template().At(MenuOrigin, -10000, MenuOrigin)
                .Script("CardCarousel", new JObject {{"cardMaterial", Refs.To("CardQuad")}, {"bannerMaterial", Refs.To("BannerQuad")},
                    {"bannerIds", new object[] {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 30}}, {"idTexts", cardTexts}, {"labelObjectName", L("ObjectNameCarouselLabel")},
                    {"cards", new object[0]}, {"cardIds", new object[0]}, {"cardLabels", new object[0]}});
            doc.Object("MenuCounter").Template().At(MenuOrigin, -10000, MenuOrigin).Script("DigitRow", null);

            // The menu lies in the x-z plane, seen by an orthographic camera looking straight down: one 480 x 320
            // screen fills its view, layout x is world x, layout y world z, and a smaller depth is nearer. The
            // slides and the results move the camera's rig; the camera sits one row (320) above the rig along
            // z, as the results screen places the rig one row short of its layout. So menu row r (layout
            // y = -320 r) is seen with the rig at z = -20000 - 320 r, the menu's root one row up at -20000 + 320,
            // column c (layout x = -480 c, the mode panel at c = -1) with the rig at x = -20000 - 480 c.
            Entity rig = doc.Object("MenuCameraRig").At(MenuOrigin, 0, MenuOrigin);
            // It clears depth only: the play area, where the chase camera orbits while the menu is up, shows
            // around the menu's quads, and the session row (-1) is empty, so the menu steps aside for play.
            Entity menuCamera = doc.Object("MenuCamera").At(MenuOrigin, 0, MenuOrigin + RowHeight).Pitched(90)
                .With(20, "Camera", new JObject {{"m_ClearFlags", 3}, {"m_BackGroundColor", Refs.V(0.05, 0.07, 0.12, 1)},
                                                 {"near clip plane", 0.01}, {"far clip plane", 60},
                                                 {"orthographic", true}, {"orthographic size", 160}, {"m_Depth", 1},
                                                 {"m_CullingMask", new JObject {{"m_Bits", 1 << MenuLayer}}}});
            rig.Child(menuCamera);
            menuCamera.Transform["m_LocalPosition"] = Refs.V(0, 0, RowHeight);
            Entity menuRoot = doc.Object("MenuRoot").At(MenuOrigin, 0, MenuOrigin + RowHeight).Pitched(90);
            Entity modeRoot = doc.Object("ModePanelRoot").At(MenuOrigin + ColumnWidth, 0, MenuOrigin + RowHeight).Pitched(90);
            // The results have a screen of their own two columns left of the profile screen, level with it: the
            // menu that opens behind them slides along z back to its first row, which leaves the camera on them
            // until their button returns it to the menu's column.
            Entity resultsRoot = doc.Object("ResultsRoot").At(MenuOrigin + 2 * ColumnWidth, 0, MenuOrigin + RowHeight).Pitched(90);
            // Captions and labels lie flat in the menu plane, facing the camera above, in the free bands of
            // their screens (layout points of their roots).
            MenuLabel(doc, L("ObjectNameSlotCaption"), menuRoot, 0, 103, 6);
            MenuLabel(doc, "PilotName", menuRoot, 0, 68, 6);
            MenuLabel(doc, L("ObjectNameCodeCaption"), menuRoot, 0, -218, 6);
            MenuLabel(doc, L("ObjectNameCarouselLabel"), menuRoot, 0, -342, 5);
            MenuLabel(doc, "ModeLabel", modeRoot, 0, -22, 6);
            MenuLabel(doc, L("ObjectNameResultsTitle"), resultsRoot, 0, 88, 7);
            MenuLabel(doc, "ResultsName", resultsRoot, 0, -52, 6);

            // The help pages, under a camera of their own drawn over the menu while the pager is open.
            // The pager scrolls its camera (a root) to the world x of each page, from 0 for the first: the pages'
            // root lies one page right of x 0, so page 1 (at -478 in it) is the one seen on opening.
            doc.Object("HelpCamera").At(0, 10, MenuOrigin - 2000).Pitched(90)
                .With(20, "Camera", new JObject {{"m_Enabled", false}, {"m_ClearFlags", 2}, {"m_BackGroundColor", Refs.V(0.05, 0.07, 0.12, 1)},
                                                 {"near clip plane", 0.01}, {"far clip plane", 60},
                                                 {"orthographic", true}, {"orthographic size", 160}, {"m_Depth", 3},
                                                 {"m_CullingMask", new JObject {{"m_Bits", 1 << HelpLayer}}}});
            Entity pages = doc.Object("HelpPages").At(478, 0, MenuOrigin - 2000).Pitched(90);
            doc.Object(L("ObjectNameHelpPager")).Script("HelpPager", new JObject {
                {"pageRoot", pages.Ref}, {"pagerCamera", Refs.To("HelpCamera/Camera")},
                {"hiddenWhileOpen", new object[] {Refs.To("MenuRoot/Transform")}}, {"pages", new object[] {null, null, null, null}},
                {"pageSheetPrefab", Refs.To("HelpPageSheet")}});

            // The menu object wakes after the game controller, made before it (it finds the director on waking).
            doc.Object(L("ObjectNameMenuObject"))
                .Script("MenuController", new JObject {
                    {"sheetAPrefab", Refs.To("MenuSheetA")}, {"sheetBPrefab", Refs.To("MenuSheetB")},
                    {"largeSheetPrefab", Refs.To("MenuLargeSheet")}, {"slotPanelPrefab", Refs.To("CarouselTemplate")},
                    {"counterPrefab", Refs.To("MenuCounter")}, {"menuCamera", Refs.To("MenuCameraRig/Transform")},
                    {"menuRoot", menuRoot.TransformRef}, {"pilotNameLabel", Refs.To("PilotName")},
                    {"codeCountMarks", new object[] {null, null, null, null}},
                    {"defaultPilotNames", new object[] {"Ace", "Falcon", "Kestrel", "Merlin", "Osprey", "Harrier"}}})
                .Script("ModeSelectPanel", new JObject {
                    {"panelRoot", modeRoot.Ref}, {"sheetAPrefab", Refs.To("MenuSheetA")}, {"sheetBPrefab", Refs.To("MenuSheetB")},
                    {"selectorPrefab", Refs.To("CarouselTemplate")}, {"pictureSheetPrefab", Refs.To("ModePictureSheet")},
                    {"modeLabel", Refs.To("ModeLabel")}})
                .Script("ResultsScreen", new JObject {
                    {"resultsCamera", Refs.To("MenuCameraRig/Transform")}, {"layoutRoot", resultsRoot.Ref},
                    {"sheetA", Refs.To("MenuSheetA")}, {"sheetB", Refs.To("MenuSheetB")}, {"pictureSheet", Refs.To("PilotPictureSheet")},
                    {"digitPrefab", Refs.To("MenuCounter")}, {"sessionObject", Refs.To(L("ObjectNameGameController"))},
                    {"nameText", Refs.To("ResultsName/TextMesh")}});
        }

        // A text of the menu at a layout point (x, y) of a screen's root, just in front of its quads.
        static void MenuLabel(Document doc, string name, Entity root, double x, double y, double size)
        {
            object[] origin = (object[])root.Transform["m_LocalPosition"];
            Label(doc, name, "", size, MenuLayer)
                .At((double)origin[0] + x, -0.05, (double)origin[2] + y).Pitched(90);
        }

        static void AddAnimator(Document doc, string key)
        {
            JObject go = doc.Objects.Find(o => (string)o["name"] == key);
            // The carousel's quads carry the real-time panel animator beside their mesh.
            doc.Add("MonoBehaviour", key + "/UiPanelAnimator", new JObject {
                {"m_GameObject", Refs.To(key)}, {"m_Enabled", true}, {"m_Script", Refs.In(Scripts.FileName, "Script UiPanelAnimator")}});
            ((List<object>)go["m_Component"]).Add(new object[] {114, Refs.To(key + "/UiPanelAnimator")});
        }

        // Layer masks are stored unsigned.
        static long Mask(int bits)
        {
            return (long)(uint)bits;
        }

        // The banner text of each card id: the pilots' appearances (their special ability), the empty and
        // "no codes" cards, the two modes and the twenty unlock codes with the bonus each one carries.
        static readonly Dictionary<int, string> CodeBonuses = new Dictionary<int, string> {
            {6, "ARMOUR +10%"}, {7, "THRUST +5%"}, {15, "COMBO ENERGY +10%"}, {22, "ENERGY +10%"},
            {23, "RECHARGE +10%"}, {14, "GUNS +20%"}, {30, "BONUS +10%"}, {31, "COOLING +10%"}};

        static string CardText(int id)
        {
            switch (id)
            {
            case 0: return "LOCK-ON PILOT";
            case 1: return "SHIELD PILOT";
            case 2: return "RAM PILOT";
            case 3: return "NO CODES";
            case 5: return "NEW PILOT";
            case 11: return "WAVES";
            case 19: return "TIMED";
            }
            if (System.Array.IndexOf(CodeCells, id) < 0)
                return "";
            string code = "CODE " + L("LiteralCode" + id).ToUpperInvariant();
            string bonus;
            return CodeBonuses.TryGetValue(id, out bonus) ? code + ": " + bonus : code;
        }

        // The unlock codes' grid cells (row x 8 + 6 + column).
        static readonly int[] CodeCells = {6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 30, 31, 32, 33, 34};

        // ---- the game controller ----

        static void GameController(Document doc, Assets assets)
        {
            string controller = L("ObjectNameGameController");
            Entity game = doc.Object(controller)
                .With(81, "AudioListener", new JObject {{"m_Enabled", true}});
            List<object> pool = new List<object>();
            for (int i = 0; i < 4; i++)
            {
                game.Component(82, "AudioSource", "Effects" + i, new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false}});
                pool.Add(Refs.To(controller + "/Effects" + i));
            }
            game.Component(82, "AudioSource", "Main", new JObject {{"m_Enabled", true}, {"m_PlayOnAwake", false}, {"Loop", true}});
            game.Script("ProfileStore", new JObject {
                {"levelThresholds", Thresholds()}, {"progressMessages", ProgressMessages()},
                {"multipliers", new object[] {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}}, {"maxLevel", 29}});
            game.Script("SoundBank", new JObject {
                {"shotClips", assets.ClipRefs("shot_0.wav", "shot_1.wav")},
                {"shotHitClips", assets.ClipRefs("shot_hit_0.wav", "shot_hit_1.wav")},
                {"explosionClips", assets.ClipRefs("explosion_0.wav", "explosion_1.wav", "explosion_2.wav")},
                {"impactClips", assets.ClipRefs("impact_0.wav", "impact_1.wav")},
                {"ramClips", assets.ClipRefs("ram_0.wav")}, {"spareClips", assets.ClipRefs("spare_0.wav")},
                {"menuMusic", assets.ClipRef("music_title.wav", true)}, {"missionMusic", assets.ClipRef("music_mission.wav", true)},
                {"alternateMissionMusic", assets.ClipRef("music_mission.wav", true)},
                {"ambience", assets.ClipRef("ambience.wav", false)}, {"alternateAmbience", assets.ClipRef("ambience_alt.wav", false)},
                {"overheatClip", assets.ClipRef("overheat.wav", false)}, {"cooldownClip", assets.ClipRef("cooldown.wav", false)},
                {"clickClip", assets.ClipRef("click.wav", false)}, {"ramShieldCue", assets.ClipRef("cue_ram_shield.wav", false)},
                {"lockOnCue", assets.ClipRef("cue_lock_on.wav", false)}, {"shieldCue", assets.ClipRef("cue_shield.wav", false)},
                {"lockOnLoop", assets.ClipRef("loop_lock_on.wav", false)}, {"shieldLoop", assets.ClipRef("loop_shield.wav", false)},
                {"ramShieldLoop", assets.ClipRef("loop_ram_shield.wav", false)}, {"missileClip", assets.ClipRef("missile.wav", false)},
                {"manoeuvreClip", assets.ClipRef("manoeuvre.wav", false)}, {"levelUpClip", assets.ClipRef("level_up.wav", false)}});
            game.Script("AudioDirector", Director(pool.ToArray(), Refs.To(controller + "/Main")));
            game.Script("PlayerInputController", null);
            object[] opponents = new object[4];
            for (int kind = 0; kind < 4; kind++)
                opponents[kind] = Refs.To(L("ObjectNameOpponentPrefix") + "Prefab" + kind + "/Transform");
            game.Script("MissionDirector", new JObject {
                {"waveTable", WaveTable()}, {"waveCapTable", WaveCaps()},
                {"timedTable", TimedTable()}, {"timedCapTable", TimedCaps()},
                {"hudObject", Refs.To(L("ObjectNameHud") + "/HudController")},
                {"menuObject", Refs.To(L("ObjectNameMenuObject") + "/MenuController")},
                {"followerTransform", Refs.To("Follower/Transform")}, {"headingPointer", Refs.To("Heading/Transform")},
                {"cameraObject", Refs.To(L("ObjectNameCamera") + "/ChaseCamera")}, {"opponentPrefabs", opponents},
                {"burstPrefab", Refs.To("BurstPrefab")}, {"playerPrefab", Refs.To("PlayerPrefab")},
                {"profile", Refs.To(controller + "/ProfileStore")}, {"soundBank", Refs.To(controller + "/SoundBank")},
                {"audioDirector", Refs.To(controller + "/AudioDirector")}, {"banner", Refs.To("Banner/WaveBanner")},
                {"markerParent", Refs.To("HudRoot/Transform")}});
            game.Script("FlakSpawner", new JObject {{"director", Refs.To(controller + "/MissionDirector")},
                                                    {"spread", 120}, {"burstHeight", 0}, {"intervalTicks", 90}, {"extraDelay", 2}});
        }

        // Experience for each level: strictly increasing, none zero. Entry n is the total that ends level n: the
        // first kills (about 25 points each) bring level 2 at 20 and level 3 at 45, later levels ask for more and
        // more (level 29 ends at 4500).
        static object[] Thresholds()
        {
            object[] made = new object[30];
            for (int level = 0; level < 30; level++)
                made[level] = 5 * level * level + 10 * level + 5;
            return made;
        }

        // The codes on offer, as code characters: entry 1 while the pilot has taken a code for every level
        // gained (nothing on offer), entry n + 2 once the pilot with n codes has gained a level more. Each
        // offer holds three codes, the bonus codes first and then the others, in turn.
        static readonly int[] OfferCells = {6, 14, 7, 15, 22, 31, 23, 30, 8, 16, 9, 17, 10, 18, 24, 25, 26, 32, 33, 34};

        static object[] ProgressMessages()
        {
            object[] made = new object[30];
            made[0] = "";
            made[1] = "";
            for (int entry = 2; entry < 30; entry++)
            {
                string offer = "";
                for (int i = 0; i < 3; i++)
                    offer += L("LiteralCode" + OfferCells[(3 * (entry - 2) + i) % OfferCells.Length]);
                made[entry] = offer;
            }
            return made;
        }

        // Waves: "kills, weight0, weight1, weight2, weight3" (percent of each opponent kind).
        static object[] WaveTable()
        {
            return new object[] {"2,100,0,0,0", "3,80,20,0,0", "4,60,40,0,0", "5,50,30,20,0", "6,40,30,30,0",
                                 "7,30,30,30,10", "8,25,25,30,20", "9,20,25,30,25", "10,20,20,30,30", "11,15,20,30,35",
                                 "12,10,20,30,40", "13,10,15,35,40", "14,10,15,30,45", "15,5,15,30,50", "16,5,10,35,50",
                                 "17,5,10,30,55", "18,0,10,30,60", "20,0,5,30,65"};
        }

        // Opponents alive at once, by wave (entry 0 before the first).
        static object[] WaveCaps()
        {
            return new object[] {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7};
        }

        // Timed mode, one row a minute: weights of the four kinds (the first column spawns chasers of kind 0,
        // the last the turret craft, which the first minute already brings).
        static object[] TimedTable()
        {
            return new object[] {"60,0,0,40", "70,30,0,0", "50,30,20,0", "40,30,20,10", "30,30,25,15", "25,25,25,25",
                                 "20,20,30,30", "10,20,30,40"};
        }

        static object[] TimedCaps()
        {
            return new object[] {1, 2, 2, 3, 3, 4, 5, 6};
        }
    }
}

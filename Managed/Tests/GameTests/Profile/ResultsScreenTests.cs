using ZelvoEngine;

namespace ZelvoTests
{
    public static class ResultsScreenTests
    {
        static ResultsScreen MakeResults(FrontEndScene scene)
        {
            scene.Make(Literals.ObjectNameResultsTitle, typeof(TextMesh));
            ResultsScreen results = (ResultsScreen)scene.menuObject.AddComponent(typeof(ResultsScreen));
            results.resultsCamera = scene.menuCamera.transform;
            results.layoutRoot = scene.Make("results root");
            results.layoutRoot.transform.position = new Vector3(-20000f, 0f, -20000f);
            results.sheetA = scene.quadPrefab;
            results.sheetB = scene.quadPrefab;
            results.pictureSheet = scene.quadPrefab;
            results.digitPrefab = scene.menu.counterPrefab;
            results.sessionObject = scene.director.gameObject;
            results.nameText = (TextMesh)scene.Make("results name", typeof(TextMesh)).GetComponent(typeof(TextMesh));
            Frames.Start(results);
            return results;
        }

        public static void TestExperienceBarAndScores()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                ResultsScreen results = MakeResults(scene);
                scene.profile.experience = 150;
                scene.profile.nextLevelExperience = 300;
                results.ShowExperienceBar();
                Check.Equal(new Vector3(8.5f, 1f, 1f), results.barFill.transform.localScale, "fill scale");
                Check.Equal(-26.5f, results.barFill.transform.localPosition.x, "fill x");
                Check.Equal(0f, results.barEnd.transform.localPosition.x, "end x");

                object[][] scores = {new object[] {3, 0, 4, 300f}, new object[] {3, 40, 4, 225000f},
                                     new object[] {2, 6, 4, 30000f}};
                foreach (object[] row in scores)
                    Check.True(Mathf.Abs(ResultsScreen.StageScore((int)row[0], (int)row[1], (int)row[2]) -
                                         (float)row[3]) < 0.01f,
                               "stage " + row[0] + ", total " + row[1] + ", count " + row[2]);
                Check.Equal("2" + Literals.LiteralMinutesMark + "5" + Literals.LiteralSecondsMark + "37",
                            ResultsScreen.TimeText(125.37f), "a timed result's text");
                Check.Equal("0" + Literals.LiteralMinutesMark + "59" + Literals.LiteralSecondsMark + "99",
                            ResultsScreen.TimeText(59.999f), "no leading zeros, hundredths truncated");
            }
        }

        public static void TestStageResultsShowTheChange()
        {
            object[][] cases = {new object[] {5, 3, "up"}, new object[] {2, 3, "down"}, new object[] {3, 3, "same"}};
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                ResultsScreen results = MakeResults(scene);
                foreach (object[] row in cases)
                {
                    scene.profile.stage = (int)row[0];
                    scene.director.startWave = (int)row[1];
                    results.ShowStageResults();
                    string shown = results.stageUpMark.active ? "up" : results.stageDownMark.active ? "down" : "";
                    shown += results.stageSameMark.active ? "same" : "";
                    Check.Equal(row[2], shown, "stage " + row[0] + " from " + row[1]);
                }
                Check.Equal(Literals.TextResultsStageTitle, results.titleText.text, "title");
                Check.True(results.stageHeader.active && !results.timeHeader.active, "stage header");
                results.ShowTimeResults();
                Check.Equal(Literals.TextResultsTimeTitle, results.titleText.text, "time title");
                Check.True(!results.stageHeader.active && results.timeHeader.active, "time header");
            }
        }

        public static void TestPressesInTheLayout()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                ResultsScreen results = MakeResults(scene);
                scene.menu.inputEnabled = true;
                Check.True(results.Activate(), "activate");
                Check.True(results.inputActive && !scene.menu.inputEnabled, "the results hold the input");
                float sx = Screen.width / 480f;
                float sy = Screen.height / 320f;
                Check.True(!results.HandlePress(240f * sx, 300f * sy), "between the buttons nothing happens");
                Check.True(results.inputActive, "still waiting");
                Check.True(results.HandlePress(30f * sx, 300f * sy), "the left button");
                Check.True(!results.inputActive && scene.menu.inputEnabled, "back to the menus");
                Check.True(scene.menu.busy && scene.menu.currentRow == 0, "the menu slides to row 0");
                // The slide's first step already moved by the real time it took.
                float z = scene.menuCamera.transform.position.z;
                Check.True(Mathf.Abs(-20320f - z) < 10f, "from the row below, at " + z);
                results.Activate();
                Check.True(results.HandlePress(450f * sx, 300f * sy) && results.inputActive,
                           "the right button waits while the menu slides");
                scene.menu.busy = false;
                Check.True(results.HandlePress(450f * sx, 300f * sy) && !results.inputActive,
                           "the right button hands back to the session");
            }
        }
    }
}

#include "MonoTestFixture.h"

class OddCoroutineWaits : public ScriptTest
{
};

// A wait of NaN seconds goes on in the next frame, as a negative one does, with a warning that names the
// script; an endless wait never ends.
TEST_F(OddCoroutineWaits, NaNSecondsGoOnInTheNextFrameWithAWarningAndEndlessWaitsForEver)
{
    Zelvo::GameObject* gameObject = MakeGameObject("odd waits");
    MonoBehaviour* runner = AddScript(*gameObject, "OddWaitRunner");
    TakeLog();
    LogCapture capture;
    Call(*runner, "Run", "OddWaits");
    EXPECT_EQ(TakeLog(), "nan,handle");
    const std::string warning =
        "WaitForSeconds of NaN seconds in a coroutine of the script 'OddWaitRunner': it resumes at once";
    const std::vector<const char*> frames = {"negative", "endless", "", ""};
    for (size_t frame = 0; frame < frames.size(); ++frame)
    {
        StepFrames(1);
        EXPECT_EQ(TakeLog(), frames[frame]) << "frame " << frame + 1;
    }
    const std::string log = capture.Take();
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "one warning for the one wait: " << log;
    // The endless wait still holds the coroutine.
    EXPECT_EQ(runner->GetCoroutines().size(), 1u);
}

/*
 * Drives the on-screen keyboard from both sides: as the caller that opens, reads and releases a
 * record, and as the platform that reports the keyboard shown, text typed or Done pressed. The
 * keyboard's state is global, so the fixture creates the controller before each test and destroys
 * it afterwards. A counting hook takes the place of the platform's show call. One keyboard is
 * current at a time, and most checks ask whether an action on a record affects that current one.
 */
#include "Runtime/Input/OnScreenKeyboard.h"

#include "Runtime/Misc/PlayerPlatform.h"

#include <thread>

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Counts calls of the show hook. It outlives each test, so SetUp resets it.
int gShown = 0;

void CountShow()
{
    ++gShown;
}

class OnScreenKeyboard : public testing::Test
{
protected:
    void SetUp() override
    {
        // The main view is set before the controller is created; WithoutMainViewNothingShows
        // covers the case where it is absent.
        SetMainView(&m_MainView);
        CreateKeyboardViewController();
        gShown = 0;
        KeyboardPlatformHooks hooks;
        hooks.show = CountShow;
        SetKeyboardPlatformHooks(hooks);
    }
    void TearDown() override
    {
        SetKeyboardPlatformHooks(KeyboardPlatformHooks());
        DestroyKeyboardViewController();
        // m_MainView is destroyed with the fixture, so the pointer given out in SetUp is withdrawn
        // here.
        SetMainView(nullptr);
    }
    void Open(KeyboardRecord& record, const char* text, int type = 0, bool multiline = false,
              const char* placeholder = "name")
    {
        OpenKeyboard(record, text, type, true, multiline, false, false, placeholder);
    }

    PlatformView m_MainView;
};

TEST_F(OnScreenKeyboard, TypingAndDoneCaptureTheTextAndCloseTheKeyboard)
{
    KeyboardRecord record;
    Open(record, "Ann");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    // Opening makes the keyboard active at once, but it counts as visible only after the platform
    // reports it with KeyboardDidShow.
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(GetKeyboardViewState().placeholder, "name");
    EXPECT_EQ(GetKeyboardViewState().inputText, "Ann");

    KeyboardDidShow(Rectf(0, 264, 320, 216));
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_EQ(GetKeyboardArea().height, 216.0f);
    // The argument is the whole new text, not an addition: "Ann" becomes "Anna".
    KeyboardTypeText("Anna");
    EXPECT_EQ(GetKeyboardText(record), "Anna");
    // Done ends the session and empties the area, yet the record can still be read because it
    // keeps the final text.
    KeyboardPressDone();
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_EQ(GetKeyboardArea().width, 0.0f);
    EXPECT_EQ(GetKeyboardText(record), "Anna");
}

TEST_F(OnScreenKeyboard, SecondKeyboardClosesTheFirstAndStartsAfresh)
{
    KeyboardRecord first;
    KeyboardRecord second;
    Open(first, "one");
    KeyboardDidShow(Rectf(0, 264, 320, 216));
    Open(second, "two", 0, true, "ignored");
    // Closing the first keyboard must not leave its done state behind for the second.
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ(gShown, 2);
    // A multi-line keyboard has no placeholder, and setting its text changes its view.
    EXPECT_TRUE(GetKeyboardViewState().multiline);
    EXPECT_EQ(GetKeyboardViewState().placeholder, "");
    SetKeyboardText(second, "three\nlines");
    EXPECT_EQ(GetKeyboardViewState().inputText, "three\nlines");
    EXPECT_EQ(GetKeyboardText(second), "three\nlines");
}

TEST_F(OnScreenKeyboard, ReleasingTheShownKeyboardsRecordHidesItButAnOlderRecordDoesNot)
{
    KeyboardRecord first;
    KeyboardRecord second;
    Open(first, "one");
    Open(second, "two");
    KeyboardDidShow(Rectf(0, 264, 320, 216));
    // The older script object going away leaves the newer keyboard up.
    ReleaseKeyboard(first);
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_TRUE(IsKeyboardVisible());
    // Releasing the current record closes the keyboard and also counts as done, without Done being
    // pressed.
    ReleaseKeyboard(second);
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_EQ(GetKeyboardArea().height, 0.0f);
}

// A keyboard whose script object the collector finalized is handed over from the finalizer's thread as it
// is: it stays up until the main thread's next frame releases it (and frees the record).
TEST_F(OnScreenKeyboard, AKeyboardQueuedFromAnotherThreadIsHiddenOnlyByTheMainThread)
{
    // Allocated on the heap because the release queue takes it over. ProcessQueuedKeyboardReleases
    // frees it, so the test must neither delete nor read it after that.
    KeyboardRecord* dropped = new KeyboardRecord();
    Open(*dropped, "dropped");
    KeyboardDidShow(Rectf(0, 264, 320, 216));
    std::thread finalizer([dropped] { QueueKeyboardRelease(dropped); });
    // Joining first means the record is surely queued before the checks, so they show that
    // queueing alone changes nothing.
    finalizer.join();
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_FALSE(IsKeyboardDone());
    ProcessQueuedKeyboardReleases();
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_TRUE(IsKeyboardDone());
}

struct HideInputCase
{
    int type;
    bool multiline;
    bool hidden;
};

// Adds parameters to the existing fixture through WithParamInterface, so its setup and teardown
// are reused.
class KeyboardHideInput : public OnScreenKeyboard, public testing::WithParamInterface<HideInputCase>
{
};

TEST_P(KeyboardHideInput, HidesTheInputLineOnlyWhereTheTypeAllows)
{
    SetKeyboardHideInput(true);
    KeyboardRecord record;
    Open(record, "", GetParam().type, GetParam().multiline);
    KeyboardDidShow(Rectf(0, 264, 320, 216));
    const KeyboardViewState state = GetKeyboardViewState();
    EXPECT_EQ(state.controllerViewHidden, GetParam().hidden);
    // The return key turns into Done in just the cases where the input line is hidden.
    EXPECT_EQ(state.returnKeyDone, GetParam().hidden);
}

// Types 0, 3 and 7 allow hiding, while 4 and 6 do not. Multi-line text keeps its line even for
// type 0, and so does the unknown type 99.
INSTANTIATE_TEST_SUITE_P(Types, KeyboardHideInput,
                         testing::Values(HideInputCase{0, false, true}, HideInputCase{3, false, true},
                                         HideInputCase{4, false, false}, HideInputCase{6, false, false},
                                         HideInputCase{7, false, true}, HideInputCase{0, true, false},
                                         HideInputCase{99, false, false}));

TEST_F(OnScreenKeyboard, WithoutMainViewNothingShows)
{
    // SetUp already made a controller with a view, so it is destroyed and made again after the
    // view is cleared.
    DestroyKeyboardViewController();
    SetMainView(nullptr);
    CreateKeyboardViewController();
    KeyboardRecord record;
    Open(record, "text");
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_EQ(gShown, 0);
    // The record takes the text even though no keyboard opened.
    EXPECT_EQ(GetKeyboardText(record), "text");
}

TEST_F(OnScreenKeyboard, StaticSettingsKeepTheirValues)
{
    EXPECT_TRUE(GetKeyboardAutorotation(1));
    // Turning one orientation off leaves the others alone: 4 still reads true afterwards.
    SetKeyboardAutorotation(3, false);
    EXPECT_FALSE(GetKeyboardAutorotation(3));
    EXPECT_TRUE(GetKeyboardAutorotation(4));
    SetKeyboardAutorotation(0, false);
    EXPECT_FALSE(GetKeyboardAutorotation(0));
    // Nothing in this test sets 5, and it still reads false, unlike 1 and 4.
    EXPECT_FALSE(GetKeyboardAutorotation(5));
    EXPECT_FALSE(GetKeyboardHideInput());
    EXPECT_FALSE(IsKeyboardVisible());
}
} // namespace

/*
 * Runs the one on-screen keyboard that all keyboard records share. OpenKeyboard puts the text in a
 * single delegate, and ShowKeyboard copies it into the multi-line or single-line view and calls
 * the platform's show hook; the platform reports back through KeyboardDidShow, KeyboardTypeText,
 * KeyboardPressDone and KeyboardWillHide. HideKeyboard marks the delegate done, which is what
 * waiting coroutines poll for. CreateKeyboardViewController must have succeeded before a keyboard
 * can show. The state is plain globals without locks, so work from another thread has to go
 * through QueueKeyboardRelease.
 */
#include "Runtime/Input/OnScreenKeyboard.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Utilities/ReleaseQueue.h"

namespace
{
const int kKeyboardTypeCount = 8;
// Whether the input line may be hidden, by keyboard type: the pads always show what is typed.
const bool kTypeMayHideInput[kKeyboardTypeCount] = {true, true, true, true, false, false, false, true};

struct InputView
{
    std::string text;
    std::string placeholder;
    int type = 0;
    bool returnKeyDone = false;
    bool secureEntry = false;
};

// inputView points into the delegate's own textView or textField, so a delegate must not be
// copied. text is the last committed text; what is typed lives in the view until GetKeyboardText
// or KeyboardPressDone fetches it.
struct KeyboardDelegate
{
    std::string text;
    InputView textView;
    InputView textField;
    // The view in use: none until the first keyboard shows.
    InputView* inputView = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool visible = false;
};

KeyboardDelegate* gDelegate = nullptr;
bool gViewControllerExists = false;
bool gViewControllerViewHidden = true;
Rectf gArea;
bool gHideInput = false;
// The outcome for the keyboard being shown, decided in ShowKeyboard; gHideInput is only the
// standing request.
bool gInputHidden = false;
bool gAutorotation[5] = {true, true, true, true, true};
KeyboardPlatformHooks gHooks;
// The record whose keyboard was shown last; only compared, never read through.
const KeyboardRecord* gShownRecord = nullptr;

ReleaseQueue<KeyboardRecord>& GetQueuedReleases()
{
    // Never destroyed: the finalizer thread may queue after static destructors ran.
    static ReleaseQueue<KeyboardRecord>& queue = *new ReleaseQueue<KeyboardRecord>();
    return queue;
}

KeyboardDelegate& CreateKeyboardDelegate()
{
    if (gDelegate == nullptr)
        gDelegate = new KeyboardDelegate();
    return *gDelegate;
}

void HideKeyboard();

void ShowKeyboard(const KeyboardRecord& record)
{
    KeyboardDelegate& keyboard = CreateKeyboardDelegate();
    // Closing the old keyboard sets done, which is reset further down only if the new one can
    // show.
    if (keyboard.active)
        HideKeyboard();
    if (GetMainView() == nullptr || !gViewControllerExists)
        return;
    keyboard.multiline = record.multiline;
    gInputHidden = false;
    // Types 0 to 3 and 7 may hide the line; type 4, an out-of-range type and multi-line input keep
    // it. The range test also guards the table index.
    if (gHideInput && !record.multiline)
        gInputHidden = record.type >= 0 && record.type < kKeyboardTypeCount && kTypeMayHideInput[record.type];
    InputView& view = record.multiline ? keyboard.textView : keyboard.textField;
    view.text = keyboard.text;
    view.type = record.type;
    view.placeholder = record.multiline ? std::string() : record.placeholder;
    view.returnKeyDone = !record.multiline && gInputHidden;
    view.secureEntry = record.secure;
    keyboard.inputView = &view;
    gShownRecord = &record;
    keyboard.done = false;
    keyboard.active = true;
    // Called last: KeyboardDidShow ignores a call without a view in use, so the state has to stand
    // before the platform can answer.
    if (gHooks.show != nullptr)
        gHooks.show();
}

// The state goes inactive before the hook runs, and done is set last, even when nothing was
// showing.
void HideKeyboard()
{
    KeyboardWillHide();
    if (gHooks.hide != nullptr)
        gHooks.hide();
    if (gDelegate != nullptr)
        gDelegate->done = true;
}

// Records a keyboard that is gone answer like an empty one.
bool HasDelegate()
{
    return gDelegate != nullptr;
}

struct KeyboardWait
{
    KeyboardResumeCallback resume;
    void* coroutine;
    KeyboardCleanupCallback cleanup;
    const KeyboardRecord* record;
};

// Narrows the cancel to one wait, so other waits of the same behaviour stay queued.
bool IsThisWait(void* userData, void* wait)
{
    return userData == wait;
}

void KeyboardWaitCleanup(void* userData)
{
    KeyboardWait* wait = static_cast<KeyboardWait*>(userData);
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->coroutine);
    delete wait;
}

void KeyboardWaitCallback(Object* behaviour, void* userData)
{
    KeyboardWait* wait = static_cast<KeyboardWait*>(userData);
    // The coroutine goes on once the keyboard is closed: done by the user, by a script or by a level load.
    if (gDelegate == nullptr || !gDelegate->done)
        return;
    // Resume comes before the cancel because KeyboardWaitCleanup frees wait, and the coroutine
    // pointer is still needed here.
    wait->resume(behaviour, wait->coroutine);
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(behaviour->GetInstanceID(), &KeyboardWaitCallback, &IsThisWait, wait);
}
} // namespace

void SetKeyboardPlatformHooks(const KeyboardPlatformHooks& hooks)
{
    gHooks = hooks;
}

const KeyboardPlatformHooks& GetKeyboardPlatformHooks()
{
    return gHooks;
}

void CreateKeyboardViewController()
{
    if (GetMainView() == nullptr)
        return;
    gViewControllerExists = true;
    gViewControllerViewHidden = true;
}

void DestroyKeyboardViewController()
{
    // Drained first, while the delegate still exists, so that releasing the shown record can still
    // hide its keyboard.
    ProcessQueuedKeyboardReleases();
    gViewControllerExists = false;
    gViewControllerViewHidden = true;
    gArea = Rectf();
    delete gDelegate;
    gDelegate = nullptr;
    gShownRecord = nullptr;
    gHideInput = false;
    gInputHidden = false;
    for (bool& flag : gAutorotation)
        flag = true;
}

// Only the record shown last closes the keyboard, so freeing an older one leaves a newer keyboard
// up. The pointer is cleared because a later record could get the same address.
void ReleaseKeyboard(const KeyboardRecord& record)
{
    if (gShownRecord != &record)
        return;
    gShownRecord = nullptr;
    if (gDelegate != nullptr && gDelegate->active)
        HideKeyboard();
}

// Takes ownership: ProcessQueuedKeyboardReleases deletes the record, so the caller must not use it
// afterwards.
void QueueKeyboardRelease(KeyboardRecord* record)
{
    GetQueuedReleases().Push(record);
}

void ProcessQueuedKeyboardReleases()
{
    GetQueuedReleases().Drain(
        [](KeyboardRecord* record)
        {
            ReleaseKeyboard(*record);
            delete record;
        });
}

// Goes by the delegate, not by active, so pending waits are also ended when the keyboard is
// already down.
void HideKeyboardIfShown()
{
    if (gDelegate != nullptr)
        HideKeyboard();
}

void OpenKeyboard(KeyboardRecord& record, const std::string& text, int type, bool autocorrection,
                  bool multiline, bool secure, bool alert, const std::string& placeholder)
{
    record.type = type;
    record.placeholder = placeholder;
    record.autocorrection = autocorrection;
    record.multiline = multiline;
    record.secure = secure;
    record.alert = alert;
    // Set before ShowKeyboard, which fills the view from the delegate; SetKeyboardActive skips
    // this step and so brings back the last text.
    CreateKeyboardDelegate().text = text;
    ShowKeyboard(record);
}

void SetKeyboardActive(const KeyboardRecord& record, bool active)
{
    if (active)
        ShowKeyboard(record);
    else
        HideKeyboard();
}

bool IsKeyboardActive()
{
    return HasDelegate() && gDelegate->active;
}

bool IsKeyboardDone()
{
    return HasDelegate() && gDelegate->done;
}

// active is set as soon as a show is requested, visible only once KeyboardDidShow confirms it.
bool IsKeyboardVisible()
{
    return HasDelegate() && gDelegate->visible;
}

std::string GetKeyboardText(const KeyboardRecord& record)
{
    if (!HasDelegate())
        return std::string();
    // The view of the record's kind holds what was typed since; it exists once a keyboard has shown.
    const InputView& view = record.multiline ? gDelegate->textView : gDelegate->textField;
    if (gDelegate->inputView == &view)
        gDelegate->text = view.text;
    return gDelegate->text;
}

void SetKeyboardText(const KeyboardRecord& record, const std::string& text)
{
    KeyboardDelegate& keyboard = CreateKeyboardDelegate();
    InputView& view = record.multiline ? keyboard.textView : keyboard.textField;
    // Both copies are written, or GetKeyboardText would overwrite the new text with the old one
    // from the view.
    if (keyboard.inputView == &view)
        view.text = text;
    keyboard.text = text;
}

bool GetKeyboardHideInput()
{
    return gHideInput;
}

// Takes effect at the next ShowKeyboard; a keyboard already up keeps its input line as it is.
void SetKeyboardHideInput(bool hide)
{
    gHideInput = hide;
}

bool GetKeyboardAutorotation(int index)
{
    return index >= 1 && index <= 4 && gAutorotation[index];
}

void SetKeyboardAutorotation(int index, bool value)
{
    if (index >= 1 && index <= 4)
        gAutorotation[index] = value;
}

Rectf GetKeyboardArea()
{
    return gArea;
}

void WaitForKeyboard(const KeyboardRecord* record, KeyboardResumeCallback resume, Object* behaviour,
                     void* coroutine, KeyboardCleanupCallback cleanup)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr || behaviour == nullptr)
    {
        // With nothing to run the wait, the coroutine is cleaned up at once and never resumed.
        if (cleanup != nullptr)
            cleanup(coroutine);
        return;
    }
    KeyboardWait* wait = new KeyboardWait{resume, coroutine, cleanup, record};
    manager->AddDelayedCall(&KeyboardWaitCallback, behaviour, 0.0f, wait, -1.0f, &KeyboardWaitCleanup,
                            DelayedCallManager::kRunAfterUpdate | DelayedCallManager::kWaitForNextFrame);
}

void CancelKeyboardWaits(int behaviourInstanceID)
{
    // No filter is passed here, so the cancel is not limited to a single wait of the behaviour.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(behaviourInstanceID, &KeyboardWaitCallback);
}

void KeyboardDidShow(const Rectf& area)
{
    if (gDelegate == nullptr || gDelegate->inputView == nullptr)
        return;
    gArea = area;
    gViewControllerViewHidden = gInputHidden;
    gDelegate->active = true;
    gDelegate->visible = true;
}

// done is left alone: HideKeyboard sets it after calling this, and this call by itself does not
// end a wait.
void KeyboardWillHide()
{
    gArea = Rectf();
    if (gDelegate == nullptr || gDelegate->inputView == nullptr)
        return;
    gViewControllerViewHidden = true;
    gDelegate->active = false;
    gDelegate->visible = false;
}

void KeyboardTypeText(const std::string& text)
{
    if (gDelegate == nullptr || gDelegate->inputView == nullptr || !gDelegate->active)
        return;
    // Replaces the whole text rather than appending to it.
    gDelegate->inputView->text = text;
}

void KeyboardPressDone()
{
    if (gDelegate == nullptr || gDelegate->inputView == nullptr || !gDelegate->active)
        return;
    // Commits the view's text to the delegate first, since a later show starts from there.
    gDelegate->text = gDelegate->inputView->text;
    HideKeyboard();
}

KeyboardViewState GetKeyboardViewState()
{
    KeyboardViewState state;
    state.controllerViewHidden = gViewControllerViewHidden;
    state.inputHidden = gInputHidden;
    if (gDelegate == nullptr || gDelegate->inputView == nullptr)
        return state;
    const InputView& view = *gDelegate->inputView;
    state.exists = true;
    state.multiline = gDelegate->multiline;
    state.returnKeyDone = view.returnKeyDone;
    state.secureEntry = view.secureEntry;
    state.type = view.type;
    state.placeholder = view.placeholder;
    state.inputText = view.text;
    return state;
}

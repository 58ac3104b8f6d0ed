#pragma once
// The on-screen keyboard: one process-wide keyboard state (its text, the single-line field or multi-line
// view in use, the active, done and visible flags and the keyboard's area), opened and polled by scripts
// through keyboard records, and driven by the platform layer, which shows the keyboard, types into its
// input line and presses Done. Main thread only, but for QueueKeyboardRelease.

#include <string>

#include "Runtime/Math/Rect.h"

class Object;

/// The native object behind one script keyboard.
struct KeyboardRecord
{
    int type = 0;
    std::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

/// What the platform layer shows: it is told when the keyboard should come up (and answers with
/// KeyboardDidShow once it is on screen) and when it goes.
struct KeyboardPlatformHooks
{
    void (*show)() = nullptr;
    void (*hide)() = nullptr;
};
void SetKeyboardPlatformHooks(const KeyboardPlatformHooks& hooks);
const KeyboardPlatformHooks& GetKeyboardPlatformHooks();

/// Once at start-up; without a main view there is no keyboard view and keyboards never show.
void CreateKeyboardViewController();
/// Drops the view and the keyboard state (player shutdown, tests).
void DestroyKeyboardViewController();
/// Closes a shown keyboard (before a level loads).
void HideKeyboardIfShown();
/// The script object of the record is gone: a keyboard it opened and that is still up is hidden.
void ReleaseKeyboard(const KeyboardRecord& record);
/// Any thread (the managed finalizer): the record is handed over, to be released and freed by the main
/// thread's next ProcessQueuedKeyboardReleases; no keyboard state is touched here.
void QueueKeyboardRelease(KeyboardRecord* record);
/// Main thread, once a frame: releases (ReleaseKeyboard) and frees the queued records.
void ProcessQueuedKeyboardReleases();

void OpenKeyboard(KeyboardRecord& record, const std::string& text, int type, bool autocorrection,
                  bool multiline, bool secure, bool alert, const std::string& placeholder);
void SetKeyboardActive(const KeyboardRecord& record, bool active);
bool IsKeyboardActive();
bool IsKeyboardDone();
bool IsKeyboardVisible();
std::string GetKeyboardText(const KeyboardRecord& record);
void SetKeyboardText(const KeyboardRecord& record, const std::string& text);
bool GetKeyboardHideInput();
void SetKeyboardHideInput(bool hide);
/// Indices 1..4 (portrait, portrait upside down, landscape left, landscape right); others read false.
bool GetKeyboardAutorotation(int index);
void SetKeyboardAutorotation(int index, bool value);
/// In window coordinates; all 0 while hidden.
Rectf GetKeyboardArea();

/// Resumes a coroutine once the keyboard the record stands for is done (checked once a frame after the
/// behaviours' Update). The resume runs once; cleanup runs with the coroutine when the wait ends.
using KeyboardResumeCallback = void (*)(Object* behaviour, void* coroutine);
using KeyboardCleanupCallback = void (*)(void* coroutine);
void WaitForKeyboard(const KeyboardRecord* record, KeyboardResumeCallback resume, Object* behaviour,
                     void* coroutine, KeyboardCleanupCallback cleanup);
/// Ends every keyboard wait of the behaviour, each with its cleanup (stopping all its coroutines).
void CancelKeyboardWaits(int behaviourInstanceID);

// The platform's side.
/// The keyboard is on screen, covering area (window coordinates).
void KeyboardDidShow(const Rectf& area);
/// The keyboard goes away.
void KeyboardWillHide();
/// The user's text in the input line or view now reads text.
void KeyboardTypeText(const std::string& text);
/// The Done button or the return key.
void KeyboardPressDone();

/// What the keyboard's views show, for the platform layer and tests.
struct KeyboardViewState
{
    bool exists = false;
    bool multiline = false;
    bool inputHidden = false;
    bool returnKeyDone = false;
    /// The input view masks what is typed (a password).
    bool secureEntry = false;
    bool controllerViewHidden = true;
    int type = 0;
    std::string placeholder;
    std::string inputText;
};
KeyboardViewState GetKeyboardViewState();

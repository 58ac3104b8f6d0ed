/*
 * Runs one frame as a fixed sequence of named steps. Each step passes through RunStep, where other
 * parts can watch it or add a function of their own; many steps have no work here and exist for
 * such functions. The order carries the frame's data: the clock and level changes come first, then
 * input, fixed steps, behaviours, drawing and the screenshot, and the input state is cleared last.
 * The paused flag is not read here, so the caller decides whether a frame runs at all.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Mono/NativeMessageQueue.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
PlayerLoopStepFunction gSteps[kPlayerLoopStepCount] = {};
PlayerLoopObserver gObserver = nullptr;
void* gObserverData = nullptr;
// True while there is no drawn frame to present.
bool gFirstFrame = true;
bool gInFrame = false;

// Indexed by PlayerLoopStep, so the names must stand in the order of the enum. A missing name
// would not stop the build: the last slots would be null.
const char* const kStepNames[kPlayerLoopStepCount] = {
    "PresentFrame",
    "TimeUpdate",
    "LevelLoad",
    "ReleaseTemporaryRenderBuffers",
    "ExpireTextMeshes",
    "InputAxes",
    "DelayedCallsStartOfFrame",
    "PhysicsPrepare",
    "AudioFixedUpdate",
    "FixedBehaviourUpdate",
    "AnimationFixedUpdate",
    "PhysicsSimulate",
    "DelayedCallsFixedStep",
    "PhysicsInterpolate",
    "GUIEvents",
    "BehaviourUpdate",
    "DelayedCallsAfterUpdate",
    "AnimationUpdate",
    "CharacterControllers",
    "NetworkUpdate",
    "LateBehaviourUpdate",
    "DelayedCallsAfterLateUpdate",
    "AudioUpdate",
    "Particles",
    "Renderers",
    "SkinnedMeshes",
    "NativeMessages",
    "UpdateManager",
    "RenderCameras",
    "GUIFrameEvent",
    "DelayedCallsEndOfFrame",
    "SceneEndOfFrame",
    "Screenshot",
    "InputClearFrame",
};

// Runs a step: the observer first, then the installed function, then the engine's own work of the step.
template <class Work>
void RunStep(PlayerLoopStep step, Work work)
{
    // The observer is called even for a step with no function and no work, so it can follow the
    // whole sequence.
    if (gObserver != nullptr)
        gObserver(step, gObserverData);
    if (gSteps[step] != nullptr)
        gSteps[step]();
    work();
}

void RunStep(PlayerLoopStep step)
{
    RunStep(step, [] {});
}

// Called at several points of the frame; the mask tells the manager which of them this is.
void UpdateDelayedCalls(int mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->Update(mask);
}

template <class Manager>
void UpdateBehaviours(Manager* manager)
{
    if (manager != nullptr)
        manager->Update();
}

void PresentPreviousFrame()
{
    // Without a graphics device the step shows nothing and the frame goes on.
    if (gGfxDevice == nullptr)
        return;
    gGfxDevice->PresentFrame();
    // Reset only after presenting, so a frame's counters stay readable until it is shown and the
    // next frame counts afresh.
    GfxDeviceGLES::ResetFrameStats(gGfxDevice->GetFrameStats());
}
} // namespace

// Replaces the function the step had; null empties the slot. A step outside the table is reported
// and dropped, since storing it would write past gSteps.
void SetPlayerLoopStep(PlayerLoopStep step, PlayerLoopStepFunction function)
{
    if (step < 0 || step >= kPlayerLoopStepCount)
    {
        AssertString(Format("Player loop step %d does not exist", static_cast<int>(step)));
        return;
    }
    gSteps[step] = function;
}

PlayerLoopStepFunction GetPlayerLoopStep(PlayerLoopStep step)
{
    return step >= 0 && step < kPlayerLoopStepCount ? gSteps[step] : nullptr;
}

void SetPlayerLoopObserver(PlayerLoopObserver observer, void* userData)
{
    gObserver = observer;
    gObserverData = userData;
}

const char* GetPlayerLoopStepName(PlayerLoopStep step)
{
    return step >= 0 && step < kPlayerLoopStepCount ? kStepNames[step] : "";
}

// The next PlayerLoop then leaves out the present step once.
void ResetPlayerLoopFirstFrame()
{
    gFirstFrame = true;
}

bool PlayerLoop()
{
    // A step may run code that calls back into the loop. Such a nested call is reported and
    // returns true without running a step, so the outer frame continues undisturbed.
    if (gInFrame)
    {
        AssertString("PlayerLoop was called while a frame was running");
        return true;
    }
    gInFrame = true;

    // A frame is shown at the start of the next call, so that drawing and presenting overlap.
    if (!gFirstFrame)
        RunStep(kPlayerLoopPresentFrame, PresentPreviousFrame);
    gFirstFrame = false;

    RunStep(kPlayerLoopTimeUpdate,
            []
            {
                if (TimeManager* time = GetTimeManager())
                    time->Update();
            });
    // Comes before input, delayed calls and behaviours, so a level requested during one frame is
    // in place before those steps of the next.
    RunStep(kPlayerLoopLevelLoad, ProcessPendingLevelLoad);
    RunStep(kPlayerLoopReleaseTemporaryRenderBuffers);
    RunStep(kPlayerLoopExpireTextMeshes);
    RunStep(kPlayerLoopInputAxes,
            []
            {
                // Keyboards the collector let go of are hidden and freed here, on the main thread.
                ProcessQueuedKeyboardReleases();
                if (InputManager* input = GetInputManager(); input != nullptr && IsPlayModeActive())
                    input->UpdateAxes();
            });
    RunStep(kPlayerLoopDelayedCallsStartOfFrame,
            [] { UpdateDelayedCalls(DelayedCallManager::kRunStartOfFrame); });

    // Counts this frame's fixed steps so that the physics preparation runs once, before the first.
    // If StepFixedTime returns true three times, PhysicsPrepare runs once and the five steps after
    // it three times each; if it returns false at once, none of them run.
    int fixedSteps = 0;
    while (GetTimeManager() != nullptr && GetTimeManager()->StepFixedTime())
    {
        if (fixedSteps == 0)
            RunStep(kPlayerLoopPhysicsPrepare);
        RunStep(kPlayerLoopAudioFixedUpdate);
        RunStep(kPlayerLoopFixedBehaviourUpdate, [] { UpdateBehaviours(GetFixedBehaviourManager()); });
        RunStep(kPlayerLoopAnimationFixedUpdate);
        RunStep(kPlayerLoopPhysicsSimulate);
        RunStep(kPlayerLoopDelayedCallsFixedStep,
                [] { UpdateDelayedCalls(DelayedCallManager::kRunAfterFixedStep); });
        ++fixedSteps;
    }

    // From here on each step runs once a frame, however many fixed steps there were.
    RunStep(kPlayerLoopPhysicsInterpolate);
    RunStep(kPlayerLoopGUIEvents);
    RunStep(kPlayerLoopBehaviourUpdate, [] { UpdateBehaviours(GetBehaviourManager()); });
    RunStep(kPlayerLoopDelayedCallsAfterUpdate,
            [] { UpdateDelayedCalls(DelayedCallManager::kRunAfterUpdate); });
    RunStep(kPlayerLoopAnimationUpdate);
    RunStep(kPlayerLoopCharacterControllers);
    RunStep(kPlayerLoopNetworkUpdate);
    RunStep(kPlayerLoopLateBehaviourUpdate, [] { UpdateBehaviours(GetLateBehaviourManager()); });
    RunStep(kPlayerLoopDelayedCallsAfterLateUpdate,
            [] { UpdateDelayedCalls(DelayedCallManager::kRunAfterUpdate); });
    RunStep(kPlayerLoopAudioUpdate);
    RunStep(kPlayerLoopParticles);
    RunStep(kPlayerLoopRenderers);
    RunStep(kPlayerLoopSkinnedMeshes);
    // Delivered before the cameras render, so what the messages change can still show in this
    // frame.
    RunStep(kPlayerLoopNativeMessages, [] { NativeMessageQueue::Get().DeliverAll(); });
    RunStep(kPlayerLoopUpdateManager, [] { UpdateBehaviours(GetUpdateManager()); });
    RunStep(kPlayerLoopRenderCameras,
            []
            {
                if (RenderManager* manager = GetRenderManagerPtr())
                    manager->RenderCameras();
                // Runs even when there is no render manager.
                DrawNextQueuedMaterial();
            });
    RunStep(kPlayerLoopGUIFrameEvent);
    RunStep(kPlayerLoopDelayedCallsEndOfFrame,
            [] { UpdateDelayedCalls(DelayedCallManager::kRunEndOfFrame); });
    RunStep(kPlayerLoopSceneEndOfFrame);
    // Cameras, GUI and end-of-frame calls are done by now, so the capture sees the finished frame,
    // before the next call presents it.
    RunStep(kPlayerLoopScreenshot, CaptureScreenshotAtEndOfFrame);
    // Last of the steps, so the frame's input stays readable for every step before it.
    RunStep(kPlayerLoopInputClearFrame,
            []
            {
                if (InputManager* input = GetInputManager())
                    input->ClearFrameState();
            });
    // Between frames, never inside a script's write: a burst of writes costs one file write a second.
    SynchronizePreferencesIfDue(MonotonicSeconds());

    // Lowered only at the very end, so a call from any step above still meets the check at the
    // top.
    gInFrame = false;
    return true;
}

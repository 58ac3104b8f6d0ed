#pragma once
// One frame of the game. The loop is the only place where the engine's managers are driven, in a fixed
// order that scripts rely on. The steps of subsystems that plug in later (physics, audio, animation,
// particles, rendering, GUI, screenshots, input) are functions they install with SetPlayerLoopStep; a step
// without one does nothing.

enum PlayerLoopStep
{
    kPlayerLoopPresentFrame,
    kPlayerLoopTimeUpdate,
    kPlayerLoopLevelLoad,
    kPlayerLoopReleaseTemporaryRenderBuffers,
    kPlayerLoopExpireTextMeshes,
    kPlayerLoopInputAxes,
    kPlayerLoopDelayedCallsStartOfFrame,
    // Once per fixed step, from kPlayerLoopPhysicsPrepare (first step of a frame only) to the mask-1 calls.
    kPlayerLoopPhysicsPrepare,
    kPlayerLoopAudioFixedUpdate,
    kPlayerLoopFixedBehaviourUpdate,
    kPlayerLoopAnimationFixedUpdate,
    kPlayerLoopPhysicsSimulate,
    kPlayerLoopDelayedCallsFixedStep,
    kPlayerLoopPhysicsInterpolate,
    kPlayerLoopGUIEvents,
    kPlayerLoopBehaviourUpdate,
    kPlayerLoopDelayedCallsAfterUpdate,
    kPlayerLoopAnimationUpdate,
    kPlayerLoopCharacterControllers,
    kPlayerLoopNetworkUpdate,
    kPlayerLoopLateBehaviourUpdate,
    kPlayerLoopDelayedCallsAfterLateUpdate,
    kPlayerLoopAudioUpdate,
    kPlayerLoopParticles,
    kPlayerLoopRenderers,
    kPlayerLoopSkinnedMeshes,
    kPlayerLoopNativeMessages,
    kPlayerLoopUpdateManager,
    kPlayerLoopRenderCameras,
    kPlayerLoopGUIFrameEvent,
    kPlayerLoopDelayedCallsEndOfFrame,
    kPlayerLoopSceneEndOfFrame,
    kPlayerLoopScreenshot,
    kPlayerLoopInputClearFrame,
    kPlayerLoopStepCount
};

using PlayerLoopStepFunction = void (*)();

/// Installs the function of a step that belongs to another subsystem (null removes it). The engine's own
/// steps (time, levels, delayed calls, the behaviour lists, queued messages) run whatever is installed.
void SetPlayerLoopStep(PlayerLoopStep step, PlayerLoopStepFunction function);
PlayerLoopStepFunction GetPlayerLoopStep(PlayerLoopStep step);

/// Called before every step the frame takes; for recordings and for tests of the frame's order.
using PlayerLoopObserver = void (*)(PlayerLoopStep step, void* userData);
void SetPlayerLoopObserver(PlayerLoopObserver observer, void* userData);

/// The name of a step ("TimeUpdate"), for logs and recordings.
const char* GetPlayerLoopStepName(PlayerLoopStep step);

/// Runs one frame. Never while the player is paused, never re-entrantly. Returns true.
bool PlayerLoop();

/// Makes the next frame the first again: it presents nothing (there is no previous frame).
void ResetPlayerLoopFirstFrame();

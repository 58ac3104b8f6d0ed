#pragma once
// The game's clocks: the frame clock advances once per frame, the fixed clock in fixed steps for physics
// and FixedUpdate, and the current clock - what every reader of the time sees - is the fixed clock inside
// a fixed step and the frame clock otherwise. Real time comes from MonotonicSeconds.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"

class TimeManager : public GlobalGameManager, public GameClock
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(TimeManager)

public:
    struct Clock
    {
        double time = 0.0;
        double lastTime = 0.0;
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float inverseDeltaTime = 0.0f;
    };

    explicit TimeManager(int mode);
    ~TimeManager() override;

    /// Clamps the loaded timesteps and takes the loaded time scale.
    void AwakeAfterLoad(int mode) override;

    /// Advances the frame clock; once per frame, first thing after presenting.
    void Update();
    /// One fixed-step decision: true when a step is due (the current clock is then the fixed one).
    bool StepFixedTime();
    void SetTime(double time);
    /// All clocks to 0; the next frame does not move the clock and takes one fixed step at time 0.
    void ResetTime();
    /// The time since level load restarts at 0.
    void DidLoadLevel();
    /// The next frame advances by 0.02 s times the time scale instead of the real elapsed time.
    void MarkPaused() { m_PausedSinceLastFrame = true; }

    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float step);
    void SetMaximumDeltaTime(float maximum);

    double GetCurTime() const override { return m_ActiveClock.time; }
    int GetFrameCount() const override { return m_FrameCount; }
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.time + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveClock.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveClock.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveClock.inverseDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.time; }
    float GetFixedDeltaTime() const { return m_FixedTimestep; }
    float GetMaximumDeltaTime() const { return m_MaximumDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    double GetRealtimeSinceStartup() const;
    double GetFrameTime() const { return m_FrameTime.time; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

private:
    // Frame clock from a new time, with the delta, inverse and smoothed delta that follow.
    static void AdvanceClock(Clock& clock, double time, float delta);
    // The most fixed steps one frame may take under the current settings.
    int GetFixedStepBudget() const;

    Clock m_FixedTime;
    Clock m_FrameTime;
    Clock m_ActiveClock;
    bool m_FirstFrameAfterReset;
    bool m_PausedSinceLastFrame;
    bool m_FirstFixedFrame;
    int m_FrameCount;
    int m_RenderedFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    bool m_InFixedStep;
    int m_FixedStepsThisFrame;
    int m_FrameFixedStepBudget;
    float m_TimeScale;
    float m_MaximumDeltaTime;

    // Serialized settings.
    float m_SerializedTimeScale;
    float m_FixedTimestep;
    float m_MaximumAllowedTimestep;
};

/// The manager in its slot of the manager table; null while none is loaded.
TimeManager* GetTimeManager();

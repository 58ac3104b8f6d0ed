#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kMinimumFixedTimestep = 0.0001f;
const float kMaximumFixedTimestep = 10.0f;
const float kMaximumFrameTimestep = 1.0f / 3.0f;
// A frame always moves the clock by at least this much, so that time never stands still between frames.
const float kMinimumDeltaTime = 0.00001f;
// The step of the first frame after a pause, and the delta the clocks start with.
const float kStartupDeltaTime = 0.02f;
const int kSerializedFieldFlags = 2048;
// Time scales from this one up are refused, and so is any that is no finite number.
const float kMaximumTimeScale = 100.0f;
// Keeps a frame's count of fixed steps an int; the settings allow at most 100 x 1 s / 0.0001 s of them.
const double kMostFixedSteps = 1.0e8;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

bool IsTimeScaleInRange(float scale)
{
    return std::isfinite(scale) && scale < kMaximumTimeScale;
}

void LogTimeScaleOutOfRange()
{
    LogMessageWithLocation("Time.timeScale is out of range. Needs to be between 0.01 and 100.", 0,
                           "Runtime/Input/TimeManager", 293, kLogError, 0, 0);
}
} // namespace

TimeManager::TimeManager(int mode)
    : Super(mode), m_FirstFrameAfterReset(false), m_PausedSinceLastFrame(false), m_FirstFixedFrame(false),
      m_FrameCount(0), m_RenderedFrameCount(0), m_CaptureFramerate(0), m_ZeroTime(0.0), m_RealZeroTime(0.0),
      m_LevelLoadOffset(0.0), m_InFixedStep(false), m_FixedStepsThisFrame(0), m_FrameFixedStepBudget(0),
      m_TimeScale(1.0f), m_MaximumDeltaTime(kMaximumFrameTimestep), m_SerializedTimeScale(1.0f),
      m_FixedTimestep(kStartupDeltaTime), m_MaximumAllowedTimestep(kMaximumFrameTimestep)
{
    m_FixedTime.deltaTime = m_FixedTime.smoothDeltaTime = m_FixedTimestep;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTimestep;
    ResetTime();
    // The newest time manager is the clock the delayed calls and the other managers read.
    SetGameClock(this);
}

TimeManager::~TimeManager()
{
    if (GetGameClock() == this)
        SetGameClock(nullptr);
}

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTimestep, "Fixed Timestep", kSerializedFieldFlags);
    transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep", kSerializedFieldFlags);
    transfer.Transfer(m_SerializedTimeScale, "m_TimeScale", kSerializedFieldFlags);
}

void TimeManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A scale the setter would refuse (100 and above, infinities, NaN) is refused from a file too: the clock
    // would run ahead of the fixed steps faster than they can follow, or turn NaN.
    if (!IsTimeScaleInRange(m_SerializedTimeScale))
    {
        LogTimeScaleOutOfRange();
        m_SerializedTimeScale = m_TimeScale;
    }
    m_TimeScale = m_SerializedTimeScale;
    // NaN from a damaged file becomes the smallest step rather than poisoning every clock.
    m_FixedTimestep = std::isnan(m_FixedTimestep)
                          ? kMinimumFixedTimestep
                          : Clamp(m_FixedTimestep, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_FixedTime.deltaTime = m_FixedTime.smoothDeltaTime = m_FixedTimestep;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTimestep;
    m_MaximumAllowedTimestep = std::isnan(m_MaximumAllowedTimestep)
                                   ? kMaximumFrameTimestep
                                   : Clamp(m_MaximumAllowedTimestep, m_FixedTimestep, kMaximumFrameTimestep);
    SetGameClock(this);
}

void TimeManager::AdvanceClock(Clock& clock, double time, float delta)
{
    clock.lastTime = clock.time;
    clock.time = time;
    clock.deltaTime = delta;
    clock.inverseDeltaTime = delta > kMinimumDeltaTime ? 1.0f / delta : 1.0f;
    clock.smoothDeltaTime =
        clock.smoothDeltaTime == 0.0f ? delta : clock.smoothDeltaTime * 0.8f + delta * 0.2f;
}

void TimeManager::SetTime(double time)
{
    AdvanceClock(m_FrameTime, time, static_cast<float>(time - m_FrameTime.time));
    m_ActiveClock = m_FrameTime;
    m_ZeroTime = MonotonicSeconds() - time;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    m_FixedStepsThisFrame = 0;
    m_FrameFixedStepBudget = GetFixedStepBudget();
    if (m_CaptureFramerate > 0)
    {
        SetTime(m_FrameTime.time + m_TimeScale * (1.0 / m_CaptureFramerate));
        return;
    }
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_PausedSinceLastFrame)
    {
        m_PausedSinceLastFrame = false;
        SetTime(m_FrameTime.time + m_TimeScale * kStartupDeltaTime);
        return;
    }
    const double now = MonotonicSeconds() - m_ZeroTime;
    const double elapsed = now - m_FrameTime.time;
    if (elapsed > m_MaximumDeltaTime)
        SetTime(m_FrameTime.time + m_MaximumDeltaTime * m_TimeScale);
    else if (elapsed < kMinimumDeltaTime)
        SetTime(m_FrameTime.time + kMinimumDeltaTime);
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Real time runs the clock directly; the zero time stays where it is.
        AdvanceClock(m_FrameTime, now, static_cast<float>(elapsed));
        m_ActiveClock = m_FrameTime;
    }
    else
        SetTime(m_FrameTime.time + m_TimeScale * static_cast<float>(elapsed));
}

int TimeManager::GetFixedStepBudget() const
{
    // The longest step the frame clock can take with these settings: the bound of one frame, the step after a
    // pause, or one captured frame, times the scale.
    double longest = std::max(m_MaximumDeltaTime, kStartupDeltaTime);
    if (m_CaptureFramerate > 0)
        longest = std::max(longest, 1.0 / m_CaptureFramerate);
    const double steps = std::ceil(std::max(0.0f, m_TimeScale) * longest / m_FixedTimestep);
    // Two more: the part of a step the fixed clock lagged by before the frame, and the first after a reset.
    return static_cast<int>(std::min(steps, kMostFixedSteps)) + 2;
}

bool TimeManager::StepFixedTime()
{
    // A step is due only when it lies within the frame time, which a NaN frame time never is. A frame takes
    // no more steps than its longest step holds (under the settings of its start or of now, whichever allow
    // more), so no value of the clocks keeps it from ending; the fixed clock catches up in later frames.
    const bool due = m_FixedTime.time + m_FixedTimestep <= m_FrameTime.time &&
                     m_FixedStepsThisFrame < std::max(m_FrameFixedStepBudget, GetFixedStepBudget());
    if (!due && !m_FirstFixedFrame)
    {
        m_ActiveClock = m_FrameTime;
        m_InFixedStep = false;
        return false;
    }
    m_FixedTime.lastTime = m_FixedTime.time;
    if (!m_FirstFixedFrame)
        m_FixedTime.time += m_FixedTimestep;
    m_ActiveClock = m_FixedTime;
    m_FirstFixedFrame = false;
    m_InFixedStep = true;
    ++m_FixedStepsThisFrame;
    return true;
}

void TimeManager::ResetTime()
{
    m_TimeScale = m_SerializedTimeScale;
    m_MaximumDeltaTime = m_MaximumAllowedTimestep;
    m_FrameTime.time = m_FrameTime.lastTime = 0.0;
    m_FixedTime.time = m_FixedTime.lastTime = 0.0;
    m_FixedTime.deltaTime = m_FixedTime.smoothDeltaTime = m_FixedTimestep;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTimestep;
    m_FrameCount = m_RenderedFrameCount = 0;
    m_FrameTime.deltaTime = kStartupDeltaTime;
    m_FrameTime.inverseDeltaTime = 1.0f / kStartupDeltaTime;
    m_FrameTime.smoothDeltaTime = 0.0f;
    m_ActiveClock = m_FrameTime;
    m_FirstFrameAfterReset = m_PausedSinceLastFrame = m_FirstFixedFrame = true;
    m_InFixedStep = false;
    m_ZeroTime = m_RealZeroTime = MonotonicSeconds();
    m_LevelLoadOffset = 0.0;
    m_CaptureFramerate = 0;
    m_FixedStepsThisFrame = 0;
    m_FrameFixedStepBudget = GetFixedStepBudget();
}

void TimeManager::DidLoadLevel()
{
    m_LevelLoadOffset = -m_FrameTime.time;
}

void TimeManager::SetTimeScale(float scale)
{
    if (IsTimeScaleInRange(scale))
    {
        m_TimeScale = scale;
        SetDirty();
        return;
    }
    LogTimeScaleOutOfRange();
}

void TimeManager::SetFixedDeltaTime(float step)
{
    step =
        std::isnan(step) ? kMinimumFixedTimestep : Clamp(step, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_FixedTimestep = step;
    m_FixedTime.deltaTime = m_FixedTime.smoothDeltaTime = step;
    m_FixedTime.inverseDeltaTime = 1.0f / step;
    m_MaximumDeltaTime = Clamp(m_MaximumDeltaTime, step, kMaximumFrameTimestep);
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    // NaN is taken as the largest cap, as from a file: stored, it would switch the cap off.
    if (std::isnan(maximum))
        maximum = kMaximumFrameTimestep;
    m_MaximumDeltaTime =
        maximum < m_FixedTimestep ? m_FixedTimestep : std::min(maximum, kMaximumFrameTimestep);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return MonotonicSeconds() - m_RealZeroTime;
}

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetManagerFromTable(kTimeManagerSlot));
}

IMPLEMENT_OBJECT_CLASS(TimeManager);
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

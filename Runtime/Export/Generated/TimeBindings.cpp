// Internal calls of Time: the time manager's clocks, doubles handed out as floats. Without a time manager
// (before "mainData" is loaded) the readers answer 0 and the setters do nothing.

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/InternalCalls.h"

namespace
{
// Fetches the manager once and hands it to the reader, so each getter below states just which
// clock it wants. Value appears only as the return type and has to be named at the call, as in
// ReadTime<float>, while Read is deduced from the lambda. Value() is what yields the 0: 0.0f for
// float, 0 for int. The manager is passed as const, so a reader cannot call anything that changes
// the clocks.
template <class Value, class Read>
Value ReadTime(Read read)
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? read(*time) : Value();
}

// Narrowing to float costs resolution as the clock grows: a float keeps 24 significant bits, so
// from 131072 seconds (2^17) on, neighbouring values lie 1/64 second apart.
float Time_get_time()
{
    return ReadTime<float>([](const TimeManager& t) { return static_cast<float>(t.GetCurTime()); });
}

float Time_get_timeSinceLevelLoad()
{
    return ReadTime<float>([](const TimeManager& t)
                           { return static_cast<float>(t.GetTimeSinceLevelLoad()); });
}

float Time_get_deltaTime()
{
    return ReadTime<float>([](const TimeManager& t) { return t.GetDeltaTime(); });
}

float Time_get_fixedTime()
{
    return ReadTime<float>([](const TimeManager& t) { return static_cast<float>(t.GetFixedTime()); });
}

float Time_get_fixedDeltaTime()
{
    return ReadTime<float>([](const TimeManager& t) { return t.GetFixedDeltaTime(); });
}

// The value goes to the manager as it came, with no range check at this level.
void Time_set_fixedDeltaTime(float value)
{
    if (TimeManager* time = GetTimeManager())
        time->SetFixedDeltaTime(value);
}

float Time_get_maximumDeltaTime()
{
    return ReadTime<float>([](const TimeManager& t) { return t.GetMaximumDeltaTime(); });
}

void Time_set_maximumDeltaTime(float value)
{
    if (TimeManager* time = GetTimeManager())
        time->SetMaximumDeltaTime(value);
}

float Time_get_smoothDeltaTime()
{
    return ReadTime<float>([](const TimeManager& t) { return t.GetSmoothDeltaTime(); });
}

// Without a manager this answers 0 like the other readers, not 1, so a 0 read that early does not
// mean that a script stopped the time.
float Time_get_timeScale()
{
    return ReadTime<float>([](const TimeManager& t) { return t.GetTimeScale(); });
}

void Time_set_timeScale(float value)
{
    if (TimeManager* time = GetTimeManager())
        time->SetTimeScale(value);
}

// Counted in int from end to end, so no narrowing takes place, unlike in the clock readers.
int Time_get_frameCount()
{
    return ReadTime<int>([](const TimeManager& t) { return t.GetFrameCount(); });
}

int Time_get_renderedFrameCount()
{
    return ReadTime<int>([](const TimeManager& t) { return t.GetRenderedFrameCount(); });
}

float Time_get_realtimeSinceStartup()
{
    return ReadTime<float>([](const TimeManager& t)
                           { return static_cast<float>(t.GetRealtimeSinceStartup()); });
}

// Goes through the same fallback, so 0 is also the answer while there is no manager.
int Time_get_captureFramerate()
{
    return ReadTime<int>([](const TimeManager& t) { return t.GetCaptureFramerate(); });
}

void Time_set_captureFramerate(int value)
{
    if (TimeManager* time = GetTimeManager())
        time->SetCaptureFramerate(value);
}

// The readers are leaves: no managed objects, no call-backs, nothing that blocks.

const InternalCallEntry kTimeBindings[] = {
    ZELVO_ICALL_RAW("Time::get_time", Time_get_time),
    ZELVO_ICALL_RAW("Time::get_timeSinceLevelLoad", Time_get_timeSinceLevelLoad),
    ZELVO_ICALL_RAW("Time::get_deltaTime", Time_get_deltaTime),
    ZELVO_ICALL_RAW("Time::get_fixedTime", Time_get_fixedTime),
    ZELVO_ICALL_RAW("Time::get_fixedDeltaTime", Time_get_fixedDeltaTime),
    ZELVO_ICALL("Time::set_fixedDeltaTime", Time_set_fixedDeltaTime),
    ZELVO_ICALL_RAW("Time::get_maximumDeltaTime", Time_get_maximumDeltaTime),
    ZELVO_ICALL("Time::set_maximumDeltaTime", Time_set_maximumDeltaTime),
    ZELVO_ICALL_RAW("Time::get_smoothDeltaTime", Time_get_smoothDeltaTime),
    ZELVO_ICALL_RAW("Time::get_timeScale", Time_get_timeScale),
    ZELVO_ICALL("Time::set_timeScale", Time_set_timeScale),
    ZELVO_ICALL_RAW("Time::get_frameCount", Time_get_frameCount),
    ZELVO_ICALL_RAW("Time::get_renderedFrameCount", Time_get_renderedFrameCount),
    ZELVO_ICALL_RAW("Time::get_realtimeSinceStartup", Time_get_realtimeSinceStartup),
    ZELVO_ICALL_RAW("Time::get_captureFramerate", Time_get_captureFramerate),
    ZELVO_ICALL("Time::set_captureFramerate", Time_set_captureFramerate),
};
} // namespace

// Stands outside the unnamed namespace, whose functions have internal linkage: the table is how
// the rest of the program reaches them. A new binding needs its row there as well as its function.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kTimeBindings);

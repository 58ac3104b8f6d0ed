#pragma once
// The one gate of the numbers that scripts and Transforms hand the physics kit. A number that is NaN or
// infinite, or a vector or rotation whose squared length overflows, would spread through every later step of
// the kit into every body it touches; it is refused here, with a line naming the setting, and the caller
// changes nothing. The bindings' physics setters (KIT_PROPERTY and its kin) and the take-up of Transform
// poses all pass through CHECK_KIT_VALUE; a value type bound for the kit lists its numbers in a
// ForEachKitNumber overload beside its definition.

#include <cmath>
#include <string>
#include <type_traits>

#include "Runtime/Dynamics/JointSpring.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

template <class F>
void ForEachKitNumber(float value, F&& visit)
{
    visit(value);
}
template <class F>
void ForEachKitNumber(int, F&&)
{
}
template <class F>
void ForEachKitNumber(const Vector3f& value, F&& visit)
{
    visit(value.x);
    visit(value.y);
    visit(value.z);
}
template <class F>
void ForEachKitNumber(const Quaternionf& value, F&& visit)
{
    visit(value.x);
    visit(value.y);
    visit(value.z);
    visit(value.w);
}
template <class F>
void ForEachKitNumber(const JointSpring& value, F&& visit)
{
    visit(value.spring);
    visit(value.damper);
    visit(value.targetPosition);
}

/// Logs that the named setting's value, whose squared length overflows, is refused.
void LogOverflowingKitValue(const std::string& text, const std::string& setting, int instanceID,
                            const char* file, int line);
/// "(x, y, z)" or "(x, y, z, w)", with NaN and infinities named as the refusals name them.
std::string KitValueText(const float* numbers, int count);

/// True for a value the kit can take: every number finite and, for a vector or a rotation, its squared
/// length too. Otherwise false, after the refusal is logged at the caller's file and line. With
/// allowInfinity, +Infinity passes (the break limits' "unbreakable").
template <class T>
bool CheckKitValue(const T& value, const std::string& setting, int instanceID, const char* file, int line,
                   bool allowInfinity = false)
{
    float numbers[4] = {};
    int count = 0;
    bool finite = true;
    float bad = 0.0f;
    ForEachKitNumber(value,
                     [&](float number)
                     {
                         if (count < 4)
                             numbers[count] = number;
                         ++count;
                         if (finite && !std::isfinite(number) && !(allowInfinity && number > 0.0f))
                         {
                             finite = false;
                             bad = number;
                         }
                     });
    if (!finite)
    {
        LogRefusedSetting(bad, setting, instanceID, file, line);
        return false;
    }
    if constexpr (std::is_same_v<T, Vector3f> || std::is_same_v<T, Quaternionf>)
    {
        float squared = 0.0f;
        for (int i = 0; i < count; ++i)
            squared += numbers[i] * numbers[i];
        if (!std::isfinite(squared))
        {
            LogOverflowingKitValue(KitValueText(numbers, count), setting, instanceID, file, line);
            return false;
        }
    }
    if (HasQuietSettings(instanceID))
        NoteSettingTaken(setting, instanceID);
    return true;
}

#define CHECK_KIT_VALUE(value, setting, instanceID)                                                          \
    CheckKitValue((value), (setting), (instanceID), __FILE__, __LINE__)
/// A break limit: any number, or +Infinity for none.
#define CHECK_KIT_LIMIT(value, setting, instanceID)                                                          \
    CheckKitValue((value), (setting), (instanceID), __FILE__, __LINE__, true)

#pragma once
// A float curve: keys in time order and what the curve does before the first and after the last key, in the
// serialized form that animation data and script fields share. Evaluation belongs to the animation system.
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <vector>

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inSlope = 0.0f;
    float outSlope = 0.0f;

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

/// The stored form of a wrap mode: a 32-bit integer under the type name "int".
enum class CurveWrapValue : SInt32
{
};
template <>
struct SerializeTraits<CurveWrapValue>
{
    static constexpr bool kIsBasicType = true;
    static constexpr int kMinStreamSize = 4;
    static const char* GetTypeString() { return "int"; }
};

class AnimationCurve
{
public:
    enum WrapMode
    {
        kWrapPingPong = 0,
        kWrapRepeat = 1,
        kWrapClamp = 2,
    };

    /// The keys are stored under the container name "set".
    struct KeyList
    {
        std::vector<Keyframe> keys;
        static const char* GetTypeString() { return "set"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferArray(keys);
        }
    };

    KeyList m_Curve;
    SInt32 m_PreInfinity = kWrapClamp;
    SInt32 m_PostInfinity = kWrapClamp;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", 1);
        CurveWrapValue pre = static_cast<CurveWrapValue>(m_PreInfinity);
        CurveWrapValue post = static_cast<CurveWrapValue>(m_PostInfinity);
        transfer.Transfer(pre, "m_PreInfinity", 1);
        transfer.Transfer(post, "m_PostInfinity", 1);
        m_PreInfinity = static_cast<SInt32>(pre);
        m_PostInfinity = static_cast<SInt32>(post);
    }

    std::vector<Keyframe>& GetKeys() { return m_Curve.keys; }
    const std::vector<Keyframe>& GetKeys() const { return m_Curve.keys; }
};

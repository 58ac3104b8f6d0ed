#pragma once
// Keyed cubic curves over float, Vector3f and Quaternionf: keys in time order, what the curve does before the
// first and after the last key, a one-segment evaluation cache, and the key editing that clips, scripts and
// the data tools need. The serialized form is shared by animation clips and script fields.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

// Component access shared by the three value types, so that stepped tangents and component curves can be
// handled one float at a time.
inline float& CurveComponent(float& v, int)
{
    return v;
}
inline float CurveComponent(const float& v, int)
{
    return v;
}
inline float& CurveComponent(Vector3f& v, int i)
{
    return v[i];
}
inline float CurveComponent(const Vector3f& v, int i)
{
    return v[i];
}
inline float& CurveComponent(Quaternionf& v, int i)
{
    return v[i];
}
inline float CurveComponent(const Quaternionf& v, int i)
{
    return v[i];
}

template <class T>
inline constexpr int kCurveComponentCount = std::is_same_v<T, float> ? 1
                                                                     : (std::is_same_v<T, Vector3f> ? 3 : 4);

template <class T>
inline T CurveZero()
{
    if constexpr (std::is_same_v<T, Quaternionf>)
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    else
        return T();
}

template <class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveZero<T>();
    T inSlope = CurveZero<T>();
    T outSlope = CurveZero<T>();

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Vector and rotation members carry meta flag 0x2000 in stored type trees.
        const int meta = std::is_same_v<T, float> ? 0 : 0x2000;
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value", meta);
        transfer.Transfer(inSlope, "inSlope", meta);
        transfer.Transfer(outSlope, "outSlope", meta);
    }
};
using Keyframe = KeyframeTpl<float>;

/// The stored form of a wrap mode (and of other 32-bit fields stored under the type name "int").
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

/// x - length * floor(x / length); 0 for a length that is not positive, so that empty ranges stay finite.
float RepeatTime(float t, float length);
/// x / y when |y| > 0.00001, else 0.
inline float SafeDivide(float a, float b)
{
    return (b > 0.00001f || b < -0.00001f) ? a / b : 0.0f;
}

template <class T>
class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;
    enum WrapMode
    {
        kWrapPingPong = 0,
        kWrapRepeat = 1,
        kWrapClamp = 2,
    };

    /// One segment (or a constant region) of the curve as a cubic in the time since `time`.
    struct Cache
    {
        int index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = 0.0f;
        T coeff[4] = {CurveZero<T>(), CurveZero<T>(), CurveZero<T>(), CurveZero<T>()};
    };

    /// The keys are stored under the container name "set".
    struct KeyList
    {
        std::vector<Key> keys;
        static const char* GetTypeString() { return "set"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferArray(keys);
        }
    };

    Cache m_Cache;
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
        InvalidateCache();
    }

    std::vector<Key>& GetKeys() { return m_Curve.keys; }
    const std::vector<Key>& GetKeys() const { return m_Curve.keys; }
    int GetKeyCount() const { return static_cast<int>(m_Curve.keys.size()); }
    const Key& GetKey(int i) const { return m_Curve.keys[i]; }

    // Evaluation. With no key the value is zero, with one key that key's value.
    T Evaluate(float t);
    T EvaluateWithoutCache(float t) const;
    void InvalidateCache();
    /// (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    /// As GetRange, but open (-infinity / +infinity) on a side that does not clamp.
    std::pair<float, float> GetRangeWithWrap() const;
    /// Managed wrap values: 2 repeat, 4 ping-pong, anything else clamp; read back as 2, 4 and 8.
    void SetPreWrapMode(int managedMode);
    void SetPostWrapMode(int managedMode);
    int GetPreWrapMode() const;
    int GetPostWrapMode() const;

    float WrapTime(float t) const;
    /// The segment [key i, key i+1] holding t, searching near the cache's segment first.
    int FindIndex(const Cache& cache, float t) const;
    void CalculateCacheData(Cache& cache, int index, float timeOffset) const;
    /// Caches the segment of a repeating time outside the keys; returns the time to evaluate the cache at.
    float CacheRepetition(float t);

    // Editing.
    /// Inserts in time order; -1 (and no change) when a key already has that time.
    int AddKey(const Key& key);
    /// A key with flat slopes, then smooths it and its two neighbours; -1 as AddKey.
    int AddKeySmooth(float time, const T& value);
    void RemoveKeys(int first, int last);
    int MoveKey(int index, const Key& key);
    void SmoothTangents(int index, float weight);
    void SmoothTangentsLooped(int index, float weight);
    int FindSegmentInRange(float t) const;
    Key KeyframeAtTime(float t) const;
    int FindFirstKeyNotBeforeFrame(int frame, float sampleRate) const;
    int FindLastKeyNotAfterFrame(int frame, float sampleRate) const;
    void CutToFrameRange(int beginFrame, int endFrame, float sampleRate);
    void AddLoopKey(int frameCount, float sampleRate);
    /// Rotation curves: keeps the loop key on the hemisphere of the key before it.
    void MatchLoopKeyHemisphere();
    /// Rotation curves: flips keys so that neighbours never lie on opposite hemispheres.
    void EnsureQuaternionContinuity();
    /// Vector and rotation curves: merges a float curve into one component (0 x, 1 y, 2 z, 3 w).
    void SetComponentCurve(const AnimationCurveTpl<float>& source, int component);
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

/// A key at time x on the segment between two keys.
template <class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float x);

/// The frame a time lies on: halves round away from zero.
int TimeToFrame(float time, float sampleRate);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

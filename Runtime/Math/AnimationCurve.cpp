/*
 * Evaluates and edits curves of floats, vectors and quaternions whose keys are joined by cubic
 * Hermite segments. Evaluate maps the time into the keys, finds the segment and stores its
 * polynomial in m_Cache, so that further times within the same span skip the search;
 * EvaluateWithoutCache works from the keys and only reads the cache as a search hint. The searches
 * need keys in ascending time, an order AddKey keeps. Because the cache copies what it needs from
 * the keys, code that changes keys or wrap modes has to call InvalidateCache. A slope of +infinity
 * marks a step and is handled per component.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// floor(x) as an int, saturating instead of overflowing and giving 0 for NaN.
int FloorfToIntSafe(float x)
{
    if (!(x == x))
        return 0;
    // The largest float below 2^31. Converting a float outside int's range is undefined, so the
    // limits are tested before the cast.
    if (x >= 2147483520.0f)
        return 2147483647;
    if (x <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(std::floor(x));
}

// t runs from 0 to 1 across the segment, and m0 and m1 are slopes already multiplied by its
// length. At t = 0.5 the weights are 0.5, 0.125, -0.125 and 0.5.
template <class T>
T HermiteInterpolate(float t, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float a = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float b = t3 - 2.0f * t2 + t;
    const float c = t3 - t2;
    const float d = -2.0f * t3 + 3.0f * t2;
    return a * p0 + b * m0 + c * m1 + d * p1;
}

// The derivative is by the normalised t, so a caller that wants a slope per second divides by the
// segment's length. At t = 0 it is m0.
template <class T>
T HermiteDerivative(float t, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float t2 = t * t;
    const float a = 6.0f * t2 - 6.0f * t;
    const float b = 3.0f * t2 - 4.0f * t + 1.0f;
    const float c = 3.0f * t2 - 2.0f * t;
    const float d = -6.0f * t2 + 6.0f * t;
    return a * p0 + b * m0 + c * m1 + d * p1;
}

// t - length * floor(t / length) without a float's or an int's limits: fmod is exact, and the time since the
// first key is taken in double, so that a time of 1e9 s keeps its place within a repetition.
double RepeatExact(double t, double length)
{
    // Negated so that a NaN length also ends here, before fmod divides by it.
    if (!(length > 0.0))
        return 0.0;
    // fmod keeps the sign of t: for t = -1 and length 4 it gives -1, which the next line lifts to
    // 3.
    const double r = std::fmod(t, length);
    return r < 0.0 ? r + length : r;
}

// The time in the key range that a repeating or ping-pong time stands for, kept inside the keys.
float WrapIntoKeys(float t, float first, float length, bool pingPong)
{
    // Ping-pong repeats over twice the length and folds the second half back. With first 0 and
    // length 4, time 5 gives 4 - |5 - 4| = 3, and time -1 repeats to 7 and gives 1.
    const double since = static_cast<double>(t) - first;
    const double r =
        pingPong ? length - std::fabs(RepeatExact(since, 2.0 * length) - length) : RepeatExact(since, length);
    return std::clamp(static_cast<float>(first + r), first, first + length);
}

template <class T>
T SafeDivideValue(const T& a, float b)
{
    // Keys almost at the same time give a zero slope instead of a huge one.
    if (b > 0.00001f || b < -0.00001f)
        return a / b;
    return CurveZero<T>();
}

template <class T>
T Negate(const T& v)
{
    return v * -1.0f;
}

// A segment whose left key leaves with +infinity holds the right key's value; one whose right key arrives
// with +infinity holds the left key's value. Per component; -infinity is an ordinary slope.
template <class T>
void HandleSteppedCurve(typename AnimationCurveTpl<T>::Cache& cache, const KeyframeTpl<T>& lhs,
                        const KeyframeTpl<T>& rhs)
{
    for (int c = 0; c < kCurveComponentCount<T>; ++c)
    {
        const bool leftStep = CurveComponent(lhs.outSlope, c) == kInf;
        // The left key's step wins when both slopes are infinite, the same precedence as in
        // EvaluateWithoutCache.
        const bool rightStep = !leftStep && CurveComponent(rhs.inSlope, c) == kInf;
        if (!leftStep && !rightStep)
            continue;
        // An infinite slope has left infinities or NaN in these coefficients, so all four are
        // replaced and only a constant remains.
        CurveComponent(cache.coeff[0], c) = 0.0f;
        CurveComponent(cache.coeff[1], c) = 0.0f;
        CurveComponent(cache.coeff[2], c) = 0.0f;
        CurveComponent(cache.coeff[3], c) =
            leftStep ? CurveComponent(rhs.value, c) : CurveComponent(lhs.value, c);
    }
}

template <class T>
T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    // The polynomial is in seconds from the start of the cached segment, not in a normalised 0 to
    // 1.
    const float d = t - cache.time;
    return cache.coeff[3] + (cache.coeff[2] + (cache.coeff[1] + cache.coeff[0] * d) * d) * d;
}
} // namespace

// For a finite t the result lies between 0 and length, and a length of 0 or less gives 0.
// RepeatTime(-1, 4) is 3.
float RepeatTime(float t, float length)
{
    return std::min(static_cast<float>(RepeatExact(t, length)), std::max(length, 0.0f));
}

// Rounds to the nearest frame with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
int TimeToFrame(float time, float sampleRate)
{
    const float x = time * sampleRate;
    if (x > 0.0f)
        return FloorfToIntSafe(x + 0.5f);
    // Negative values are rounded as magnitudes and then negated. The magnitude saturates at
    // 2147483647, which can be negated without overflow. NaN arrives here too and gives 0.
    return -FloorfToIntSafe(std::min(0.5f - x, 2147483520.0f));
}

// A start of +infinity makes the hit test in Evaluate fail for every time, so the coefficients and
// the end can stay as they are until the next rebuild.
template <class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.index = 0;
    m_Cache.time = kInf;
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // An inverted range leaves a minimum and maximum taken over several curves unchanged.
    if (m_Curve.keys.empty())
        return {kInf, -kInf};
    return {m_Curve.keys.front().time, m_Curve.keys.back().time};
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRangeWithWrap() const
{
    // A side that is not clamped has no end, since the curve goes on repeating there.
    if (m_Curve.keys.empty())
        return {kInf, -kInf};
    return {m_PreInfinity == kWrapClamp ? m_Curve.keys.front().time : -kInf,
            m_PostInfinity == kWrapClamp ? m_Curve.keys.back().time : kInf};
}

namespace
{
// Every mode other than 2 and 4 is stored as 2, and ToManagedWrap returns 8 for that. A round trip
// can therefore change the number: 1 comes back as 8.
int FromManagedWrap(int managed)
{
    if (managed == 2)
        return 1;
    if (managed == 4)
        return 0;
    return 2;
}
int ToManagedWrap(int stored)
{
    if (stored == 1)
        return 2;
    if (stored == 0)
        return 4;
    return 8;
}
} // namespace

template <class T>
void AnimationCurveTpl<T>::SetPreWrapMode(int managedMode)
{
    m_PreInfinity = FromManagedWrap(managedMode);
    // The cache may cover a span outside the keys that was built for the old mode.
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostWrapMode(int managedMode)
{
    m_PostInfinity = FromManagedWrap(managedMode);
    InvalidateCache();
}

template <class T>
int AnimationCurveTpl<T>::GetPreWrapMode() const
{
    return ToManagedWrap(m_PreInfinity);
}

template <class T>
int AnimationCurveTpl<T>::GetPostWrapMode() const
{
    return ToManagedWrap(m_PostInfinity);
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    // Needs at least one key; the callers deal with shorter curves before they get here.
    const float first = m_Curve.keys.front().time;
    const float last = m_Curve.keys.back().time;
    const float length = last - first;
    // An undefined or infinite time has no place in a repetition: it holds the first key.
    if (!std::isfinite(t) && (t == t ? (t < first ? m_PreInfinity : m_PostInfinity) != kWrapClamp : true))
        return first;
    // Both end times belong to the key range and come back unchanged. In a repeating curve the
    // last key's own time thus stays at the last key and does not jump to the first.
    if (t < first)
    {
        if (m_PreInfinity == kWrapClamp)
            return first;
        return WrapIntoKeys(t, first, length, m_PreInfinity == kWrapPingPong);
    }
    if (t > last)
    {
        if (m_PostInfinity == kWrapClamp)
            return last;
        return WrapIntoKeys(t, first, length, m_PostInfinity == kWrapPingPong);
    }
    return t;
}

// Returns the left key of the segment holding t. With two or more keys the index is at most n - 2,
// so index + 1 is valid too. For a time equal to a key's, either adjoining segment may come back,
// depending on the hint. The key list must not be empty.
template <class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t) const
{
    const std::vector<Key>& keys = m_Curve.keys;
    const int n = static_cast<int>(keys.size());
    // The hint may be stale when keys were replaced without invalidating; it only steers the search.
    const int h = std::clamp(cache.index, 0, std::max(n - 1, 0));
    if (t > keys[h].time)
    {
        // Successive times tend to be close together, so three segments from the hint onwards are
        // tried before the binary search. The bound keeps keys[j + 1] within the list.
        if (h + 3 < n)
        {
            for (int j = h; j < h + 3; ++j)
                if (t < keys[j + 1].time)
                    return j;
        }
    }
    else if (h >= 3)
    {
        // The same going back; h >= 3 keeps j from falling below 0.
        for (int j = h - 1; j >= h - 3; --j)
            if (t > keys[j].time)
                return j;
    }
    const auto it = std::lower_bound(keys.begin(), keys.end(), t,
                                     [](const Key& key, float time) { return key.time < time; });
    // A time at or before the first key gives -1 here and one past the last key n - 1; the clamps
    // turn these into the first and the last segment.
    int i = static_cast<int>(it - keys.begin()) - 1;
    i = std::min(i, n - 2);
    return std::max(i, 0);
}

// timeOffset moves only the span the cache covers. The coefficients count from the left key, so
// they are the same in every repetition.
template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int index, float timeOffset) const
{
    const Key& lhs = m_Curve.keys[index];
    const Key& rhs = m_Curve.keys[index + 1];
    cache.index = index;
    cache.time = lhs.time + timeOffset;
    cache.timeEnd = rhs.time + timeOffset;
    // Keys that are very close are treated as 0.0001 s apart, which keeps the divisions below
    // finite.
    float dx = rhs.time - lhs.time;
    if (!(dx >= 0.0001f))
        dx = 0.0001f;
    const T dy = rhs.value - lhs.value;
    const T m1 = lhs.outSlope * dx;
    const T m2 = rhs.inSlope * dx;
    const float inverseSquare = 1.0f / (dx * dx);
    // Coefficients for powers of the seconds since the left key. For flat slopes and a rise of 4
    // over 2 s they are -1, 3, 0 and the left value, which adds 2 after 1 s and 4 after 2 s.
    cache.coeff[0] = ((m1 + m2 - dy - dy) * inverseSquare) / dx;
    cache.coeff[1] = (dy + dy + dy - m1 - m1 - m2) * inverseSquare;
    cache.coeff[2] = lhs.outSlope;
    cache.coeff[3] = lhs.value;
    // Has to come last, as it overwrites the coefficients an infinite slope has spoiled.
    HandleSteppedCurve<T>(cache, lhs, rhs);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const std::vector<Key>& keys = m_Curve.keys;
    if (keys.empty())
        return CurveZero<T>();
    if (keys.size() == 1)
        return keys[0].value;
    const float w = WrapTime(t);
    // The cache only lends its index as a hint here and is not changed, so this method can be
    // const.
    const int i = FindIndex(m_Cache, w);
    const Key& lhs = keys[i];
    const Key& rhs = keys[i + 1];
    const float dx = rhs.time - lhs.time;
    T result;
    if (dx > 0.0f)
        result = HermiteInterpolate((w - lhs.time) / dx, lhs.value, lhs.outSlope * dx, rhs.inSlope * dx,
                                    rhs.value);
    else
        result = lhs.value; // keys sharing one time: the segment has no inside
    // Infinite slopes have made these components infinite or NaN, so the held value is written
    // over them after the interpolation.
    for (int c = 0; c < kCurveComponentCount<T>; ++c)
    {
        if (CurveComponent(lhs.outSlope, c) == kInf)
            CurveComponent(result, c) = CurveComponent(rhs.value, c);
        else if (CurveComponent(rhs.inSlope, c) == kInf)
            CurveComponent(result, c) = CurveComponent(lhs.value, c);
    }
    return result;
}

// Caches the segment for a repeating time outside the keys and returns the time to evaluate that
// cache at: t when the segment could be moved to it, else the wrapped time. For keys from 0 to 4
// and t = 9, the wrapped time is 1 and the segment moves by 8, so following times near 9 hit the
// cache.
template <class T>
float AnimationCurveTpl<T>::CacheRepetition(float t)
{
    const float w = WrapTime(t);
    const int index = FindIndex(m_Cache, w);
    // The segment moves into t's repetition only where floats hold the moved segment exactly; far from 0 they
    // cannot (from 2^24 s on they are whole seconds), and the cache keeps the segment in the key range.
    const double offset = static_cast<double>(t) - w;
    const auto exact = [](double x) { return static_cast<double>(static_cast<float>(x)) == x; };
    if (exact(offset) && exact(m_Curve.keys[index].time + offset) &&
        exact(m_Curve.keys[index + 1].time + offset))
    {
        CalculateCacheData(m_Cache, index, static_cast<float>(offset));
        return t;
    }
    // The span stays in the key range, so the next time outside it misses the cache and comes
    // through here again.
    CalculateCacheData(m_Cache, index, 0.0f);
    return w;
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t)
{
    const std::vector<Key>& keys = m_Curve.keys;
    if (keys.size() < 2)
        return EvaluateWithoutCache(t);
    // Both bounds are exclusive, so a time exactly on a key goes through the search again. An
    // invalidated cache fails the first comparison.
    if (m_Cache.time < t && t < m_Cache.timeEnd)
        return EvaluateCache<T>(m_Cache, t);
    // Infinite and NaN times must not reach the branches below, which would build the cached span
    // from them.
    if (!std::isfinite(t))
        return EvaluateWithoutCache(t);

    const float first = keys.front().time;
    const float last = keys.back().time;
    if (t > last)
    {
        if (m_PostInfinity == kWrapClamp)
        {
            // The last value becomes a constant polynomial up to +infinity, so every later finite
            // time hits the cache.
            m_Cache.timeEnd = kInf;
            m_Cache.coeff[0] = m_Cache.coeff[1] = m_Cache.coeff[2] = CurveZero<T>();
            m_Cache.time = last;
            m_Cache.coeff[3] = EvaluateWithoutCache(last);
        }
        else if (m_PostInfinity == kWrapRepeat)
            return EvaluateCache<T>(m_Cache, CacheRepetition(t));
        else
            return EvaluateWithoutCache(t);
    }
    else if (t < first)
    {
        if (m_PreInfinity == kWrapClamp)
        {
            m_Cache.coeff[0] = m_Cache.coeff[1] = m_Cache.coeff[2] = CurveZero<T>();
            m_Cache.timeEnd = first;
            // The span starts 1000 s before t, so earlier times within that reach still hit. It
            // needs a finite start: from -infinity, the zero coefficients times an infinite
            // distance would give NaN.
            m_Cache.time = t - 1000.0f;
            m_Cache.coeff[3] = EvaluateWithoutCache(first);
        }
        else if (m_PreInfinity == kWrapRepeat)
            return EvaluateCache<T>(m_Cache, CacheRepetition(t));
        else
            return EvaluateWithoutCache(t);
    }
    else
        CalculateCacheData(m_Cache, FindIndex(m_Cache, t), 0.0f);
    return EvaluateCache<T>(m_Cache, t);
}

// Editing.

template <class T>
int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    // Runs even when the key is then refused, which only costs a rebuild of the cache.
    InvalidateCache();
    std::vector<Key>& keys = m_Curve.keys;
    const auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                                     [](const Key& k, float time) { return k.time < time; });
    // Inserts in time order and refuses a time that is already taken, leaving the existing key as
    // it is. With keys at 0, 1 and 2, time 1.5 returns index 2 and time 1 returns -1.
    if (it == keys.end() || key.time < it->time)
    {
        const auto inserted = keys.insert(it, key);
        return static_cast<int>(inserted - keys.begin());
    }
    return -1;
}

template <class T>
int AnimationCurveTpl<T>::AddKeySmooth(float time, const T& value)
{
    Key key{time, value, CurveZero<T>(), CurveZero<T>()};
    const int i = AddKey(key);
    if (i < 0)
        return -1;
    // The neighbours' slopes depend on the new key's value, so they are recomputed along with its
    // own.
    if (i > 0)
        SmoothTangents(i - 1, 0.0f);
    SmoothTangents(i, 0.0f);
    if (i + 1 < GetKeyCount())
        SmoothTangents(i + 1, 0.0f);
    return i;
}

// Removes the keys from first up to but not including last. The indices are not checked: 0 <=
// first <= last <= key count must hold.
template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    m_Curve.keys.erase(m_Curve.keys.begin() + first, m_Curve.keys.begin() + last);
}

// Removes the key and adds it again so that the order survives a move past other keys. The index
// returned is the new one and may differ from the old.
template <class T>
int AnimationCurveTpl<T>::MoveKey(int index, const Key& key)
{
    const float oldTime = m_Curve.keys[index].time;
    RemoveKeys(index, index + 1);
    Key moved = key;
    const int n = GetKeyCount();
    if (n > 0)
    {
        // Outside the remaining keys s is -1, and the candidates shrink to the first and the last
        // key. Inside, they include the keys on both sides of the new time.
        const int s = FindSegmentInRange(moved.time);
        const int candidates[4] = {std::clamp(s - 1, 0, n - 1), std::clamp(s, 0, n - 1),
                                   std::clamp(s + 1, 0, n - 1), n - 1};
        // A new time that falls on another key would make AddKey refuse and lose the key, so it
        // goes back to its old time. With keys at 0, 1 and 2, moving the middle one to 2 leaves it
        // at 1 with its new value and slopes.
        for (int candidate : candidates)
            if (std::fabs(m_Curve.keys[candidate].time - moved.time) < 0.00001f)
                moved.time = oldTime;
    }
    return AddKey(moved);
}

template <class T>
void AnimationCurveTpl<T>::SmoothTangents(int index, float weight)
{
    std::vector<Key>& keys = m_Curve.keys;
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    T slope;
    if (index == 0)
        slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    else if (index == n - 1)
        slope = (keys[index].value - keys[index - 1].value) / (keys[index].time - keys[index - 1].time);
    else
    {
        const T left = SafeDivideValue(keys[index].value - keys[index - 1].value,
                                       keys[index].time - keys[index - 1].time);
        const T right = SafeDivideValue(keys[index + 1].value - keys[index].value,
                                        keys[index + 1].time - keys[index].time);
        // Weight 0 averages the two slopes, so 2 on the left and 4 on the right give 3. Weight 1
        // takes the left slope alone and weight -1 the right one.
        slope = right * ((1.0f - weight) * 0.5f) + left * (0.5f + weight * 0.5f);
    }
    // Equal slopes on both sides make the curve smooth at this key and replace a step that was set
    // there.
    keys[index].inSlope = slope;
    keys[index].outSlope = slope;
    InvalidateCache();
}

// Like SmoothTangents, but the first and the last key count as one point of a loop, so each of
// them gets a neighbour on both sides. This presumes that both hold the same value.
template <class T>
void AnimationCurveTpl<T>::SmoothTangentsLooped(int index, float weight)
{
    std::vector<Key>& keys = m_Curve.keys;
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    int previous = index - 1;
    int next = index + 1;
    // Across the seam the neighbour lies a whole loop period away: shift its time by that period.
    float previousShift = 0.0f;
    float nextShift = 0.0f;
    // With keys at 0, 1 and 4 the period is 4. For the first key, the key at 1 is also the
    // previous one, seen at 1 - 4 = -3 and so 3 s away, just as far as it is from the last key.
    const float period = keys[n - 1].time - keys[0].time;
    if (index == 0 || index == n - 1)
    {
        previous = n - 2;
        next = 1;
        if (index == 0)
            previousShift = -period;
        else
            nextShift = period;
    }
    const T left = SafeDivideValue(keys[index].value - keys[previous].value,
                                   keys[index].time - (keys[previous].time + previousShift));
    const T right = SafeDivideValue(keys[next].value - keys[index].value,
                                    (keys[next].time + nextShift) - keys[index].time);
    const T slope = right * ((1.0f - weight) * 0.5f) + left * (0.5f + weight * 0.5f);
    keys[index].inSlope = slope;
    keys[index].outSlope = slope;
    InvalidateCache();
}

// Unlike FindIndex it does not clamp: a time at or outside the first or last key gives -1, and so
// does a curve with fewer than two keys.
template <class T>
int AnimationCurveTpl<T>::FindSegmentInRange(float t) const
{
    const std::vector<Key>& keys = m_Curve.keys;
    const int n = static_cast<int>(keys.size());
    if (n == 0 || !(keys.front().time < t && t < keys.back().time))
        return -1;
    const auto it = std::lower_bound(keys.begin(), keys.end(), t,
                                     [](const Key& key, float time) { return key.time < time; });
    return std::clamp(static_cast<int>(it - keys.begin()) - 1, 0, n - 2);
}

// Builds the key that splits a segment at x. Its value and slope come from the segment's own
// cubic, so with finite slopes the two halves retrace the same curve.
template <class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float x)
{
    const float dt = rhs.time - lhs.time;
    const float u = (x - lhs.time) / dt;
    KeyframeTpl<T> key;
    // Beyond the ends the nearer key's value is held with flat slopes. The small tolerance lets a
    // time that misses an end by rounding go through the normal path.
    if (u < -0.00001f)
    {
        key = lhs;
        key.time = x;
        key.inSlope = key.outSlope = CurveZero<T>();
        return key;
    }
    if (u > 1.00001f)
    {
        key = rhs;
        key.time = x;
        key.inSlope = key.outSlope = CurveZero<T>();
        return key;
    }
    key.time = x;
    key.value = HermiteInterpolate(u, lhs.value, lhs.outSlope * dt, rhs.inSlope * dt, rhs.value);
    T slope = HermiteDerivative(u, lhs.value, lhs.outSlope * dt, rhs.inSlope * dt, rhs.value);
    // The derivative is per segment and a key's slope is per second: 6 over a segment of 2 s
    // becomes 3. For a segment of almost no length a fixed steep slope replaces the quotient.
    if (dt > 1.7453293e-7f)
        slope = slope / dt;
    else
        for (int c = 0; c < kCurveComponentCount<T>; ++c)
            CurveComponent(slope, c) = 5729578.0f;
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

// t must lie strictly between the first and the last key, since the segment index is used
// unchecked.
template <class T>
KeyframeTpl<T> AnimationCurveTpl<T>::KeyframeAtTime(float t) const
{
    const int s = FindSegmentInRange(t);
    return InterpolateKeyframe(m_Curve.keys[s], m_Curve.keys[s + 1], t);
}

namespace
{
/// The key whose frame passes test, looked for at the first key at or after frame's time and the key
/// before it (frames round, so either can be the one); -1 when neither passes.
template <class Key, class Test>
int FindKeyNearFrame(const std::vector<Key>& keys, int frame, float sampleRate, Test passes)
{
    if (keys.empty())
        return -1;
    const float t = static_cast<float>(frame) / sampleRate;
    const auto it = std::lower_bound(keys.begin(), keys.end(), t,
                                     [](const Key& key, float time) { return key.time < time; });
    const int n = static_cast<int>(keys.size());
    // The frame's time is past every key, so only the last key can qualify, by rounding up to the
    // frame.
    if (it == keys.end())
        return passes(TimeToFrame(keys[n - 1].time, sampleRate)) ? n - 1 : -1;
    const int i = static_cast<int>(it - keys.begin());
    if (passes(TimeToFrame(keys[i].time, sampleRate)))
        return i;
    const int before = std::max(i - 1, 0);
    return passes(TimeToFrame(keys[before].time, sampleRate)) ? before : -1;
}
} // namespace

template <class T>
int AnimationCurveTpl<T>::FindFirstKeyNotBeforeFrame(int frame, float sampleRate) const
{
    return FindKeyNearFrame(m_Curve.keys, frame, sampleRate,
                            [frame](int keyFrame) { return keyFrame >= frame; });
}

// At 30 samples per second, frame 3 is at 0.1 s. With keys at 0.08 and 0.2, the later key is frame
// 6 and fails, and the one before it is frame 2 and is returned.
template <class T>
int AnimationCurveTpl<T>::FindLastKeyNotAfterFrame(int frame, float sampleRate) const
{
    return FindKeyNearFrame(m_Curve.keys, frame, sampleRate,
                            [frame](int keyFrame) { return keyFrame <= frame; });
}

template <class T>
void AnimationCurveTpl<T>::CutToFrameRange(int beginFrame, int endFrame, float sampleRate)
{
    std::vector<Key>& keys = m_Curve.keys;
    if (keys.size() < 2)
    {
        keys.clear();
        InvalidateCache();
        return;
    }
    const int firstFrame = TimeToFrame(keys.front().time, sampleRate);
    const int lastFrame = TimeToFrame(keys.back().time, sampleRate);
    // Frames outside the keys are pulled in to the nearest keyed frame. The inner maximum keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    beginFrame = std::clamp(beginFrame, firstFrame, std::max(firstFrame, lastFrame));
    endFrame = std::clamp(endFrame, firstFrame, std::max(firstFrame, lastFrame));
    // Also reached when the requested range lies wholly before or after the keys, as both ends
    // then clamp to the same frame.
    if (beginFrame == endFrame)
    {
        keys.clear();
        InvalidateCache();
        return;
    }
    const int m = FindFirstKeyNotBeforeFrame(beginFrame, sampleRate);
    const int o = FindLastKeyNotAfterFrame(endFrame, sampleRate);
    if (m < 0 || o < 0)
    {
        keys.clear();
        InvalidateCache();
        return;
    }
    // Built apart from the curve because KeyframeAtTime still reads the old keys.
    std::vector<Key> cut;
    cut.reserve(static_cast<size_t>(std::max(o - m, 0) + 3));
    const float beginTime = static_cast<float>(beginFrame) / sampleRate;
    const float endTime = static_cast<float>(endFrame) / sampleRate;
    if (TimeToFrame(keys[m].time, sampleRate) == beginFrame || m <= 0)
        cut.push_back(keys[m]);
    else
        cut.push_back(KeyframeAtTime(beginTime));
    for (int i = m + 1; i < o; ++i)
        cut.push_back(keys[i]);
    if (TimeToFrame(keys[o].time, sampleRate) == endFrame)
        cut.push_back(keys[o]);
    else
        cut.push_back(KeyframeAtTime(endTime));
    // Frame beginFrame becomes frame 0: for a cut from frame 30 at 30 samples per second, a key at
    // 1.5 s moves to 0.5 s.
    for (Key& key : cut)
        key.time -= beginTime;
    keys.swap(cut);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::AddLoopKey(int frameCount, float sampleRate)
{
    if (GetKeyCount() < 2)
        return;
    // The closing key repeats the first key's value, so the loop ends where it began. For 90
    // frames at 30 per second it stands at 3 s. If a key already has that time, AddKey keeps the
    // existing one.
    Key key{static_cast<float>(frameCount) / sampleRate, m_Curve.keys[0].value, CurveZero<T>(),
            CurveZero<T>()};
    key.inSlope = key.outSlope = m_Curve.keys[0].outSlope;
    AddKey(key);
    // With equal end values, both calls see the same neighbours across the seam and arrive at the
    // same slope, up to rounding, so the loop has no kink there.
    SmoothTangentsLooped(0, 0.0f);
    SmoothTangentsLooped(GetKeyCount() - 1, 0.0f);
}

// A quaternion and its negative are the same rotation, but components are interpolated separately.
// Flipping the last key when its dot product with its neighbour is negative makes the final
// segment take the short way. For other value types this does nothing.
template <class T>
void AnimationCurveTpl<T>::MatchLoopKeyHemisphere()
{
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        std::vector<Key>& keys = m_Curve.keys;
        const int n = GetKeyCount();
        if (n < 2)
            return;
        if (Dot(keys[n - 1].value, keys[n - 2].value) < 0.0f)
            keys[n - 1].value = Negate(keys[n - 1].value);
        // The slopes at this key were computed from the value before the flip.
        SmoothTangentsLooped(n - 1, 0.0f);
    }
}

template <class T>
void AnimationCurveTpl<T>::EnsureQuaternionContinuity()
{
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        std::vector<Key>& keys = m_Curve.keys;
        const int n = GetKeyCount();
        if (n < 2)
            return;
        // Starting from the last key brings the first key to the last one's side before the chain
        // begins.
        Quaternionf previous = keys[n - 1].value;
        for (Key& key : keys)
        {
            if (Dot(key.value, previous) < 0.0f)
                key.value = Negate(key.value);
            // Taken after a possible flip, so each key is compared with the sign its predecessor
            // really ended up with: q, -q, q becomes q, q, q.
            previous = key.value;
        }
        // The old slopes belong to the old signs, so every key gets smoothed ones, and slopes set
        // by hand are lost.
        for (int i = 0; i < n; ++i)
            SmoothTangents(i, 0.0f);
    }
}

namespace
{
// The segment of t in a curve, with a hint that belongs to the caller and not to the curve's cache.
template <class T>
int FindIndexWithHint(const AnimationCurveTpl<T>& curve, typename AnimationCurveTpl<T>::Cache& hint, float t)
{
    const int index = curve.FindIndex(hint, t);
    hint.index = index;
    return index;
}
} // namespace

// Merges a float curve into one component in two passes: the first gives this curve a key at each
// source time, the second samples the source at each of this curve's keys. With keys at 0 and 2
// here and at 1 and 2.001 in the source, the result has keys at 0, 1 and 2. For a float curve it
// does nothing.
template <class T>
void AnimationCurveTpl<T>::SetComponentCurve(const AnimationCurveTpl<float>& source, int component)
{
    if constexpr (!std::is_same_v<T, float>)
    {
        std::vector<Key>& keys = m_Curve.keys;
        const std::vector<Keyframe>& sourceKeys = source.GetKeys();
        if (keys.empty())
        {
            keys.resize(sourceKeys.size());
            for (size_t j = 0; j < sourceKeys.size(); ++j)
            {
                keys[j].time = sourceKeys[j].time;
                CurveComponent(keys[j].value, component) = sourceKeys[j].value;
                CurveComponent(keys[j].inSlope, component) = sourceKeys[j].inSlope;
                CurveComponent(keys[j].outSlope, component) = sourceKeys[j].outSlope;
            }
            return;
        }
        if (sourceKeys.empty())
        {
            // Nothing to merge in: the component holds zero, as a component without keys evaluates.
            for (Key& key : keys)
            {
                CurveComponent(key.value, component) = 0.0f;
                CurveComponent(key.inSlope, component) = 0.0f;
                CurveComponent(key.outSlope, component) = 0.0f;
            }
            InvalidateCache();
            return;
        }

        Cache targetHint;
        for (const Keyframe& sourceKey : sourceKeys)
        {
            const float t = sourceKey.time;
            Key candidate;
            // There is no segment to interpolate with a single key, so its value and slopes are
            // copied to the new time.
            if (keys.size() <= 1)
            {
                candidate = keys[0];
                candidate.time = t;
            }
            else
            {
                const int g = FindIndexWithHint(*this, targetHint, t);
                // A key within 0.002 s serves for the source key as well, and the second pass
                // copies the source key into it.
                if (std::fabs(t - keys[g].time) < 0.002f || std::fabs(t - keys[g + 1].time) < 0.002f)
                    continue;
                // Splitting the segment on its own cubic keeps the other components on their
                // course.
                candidate = InterpolateKeyframe(keys[g], keys[g + 1], t);
            }
            AddKey(candidate);
            // The insertion has shifted the indices, so the search starts afresh.
            targetHint = Cache();
        }

        typename AnimationCurveTpl<float>::Cache sourceHint;
        for (Key& key : keys)
        {
            const float t = key.time;
            Keyframe taken;
            if (sourceKeys.size() <= 1)
                taken = sourceKeys[0];
            else
            {
                const int g = FindIndexWithHint(source, sourceHint, t);
                // A matching source key is copied as it is, which keeps differing in and out
                // slopes and steps; an interpolated key would have one slope for both sides.
                if (std::fabs(t - sourceKeys[g].time) < 0.002f)
                    taken = sourceKeys[g];
                else if (std::fabs(t - sourceKeys[g + 1].time) < 0.002f)
                    taken = sourceKeys[g + 1];
                else
                    taken = InterpolateKeyframe(sourceKeys[g], sourceKeys[g + 1], t);
            }
            // The key's time and its other components are left alone.
            CurveComponent(key.value, component) = taken.value;
            CurveComponent(key.inSlope, component) = taken.inSlope;
            CurveComponent(key.outSlope, component) = taken.outSlope;
        }
        InvalidateCache();
    }
    else
    {
        (void)source;
        (void)component;
    }
}

// The member templates are defined in this source file, so a curve of another value type needs its
// own instantiation here to link.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
template KeyframeTpl<float> InterpolateKeyframe(const KeyframeTpl<float>&, const KeyframeTpl<float>&, float);
template KeyframeTpl<Vector3f> InterpolateKeyframe(const KeyframeTpl<Vector3f>&, const KeyframeTpl<Vector3f>&,
                                                   float);
template KeyframeTpl<Quaternionf> InterpolateKeyframe(const KeyframeTpl<Quaternionf>&,
                                                      const KeyframeTpl<Quaternionf>&, float);

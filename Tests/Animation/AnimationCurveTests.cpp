// Curve evaluation: the cache against direct evaluation, the wrap modes, stepped segments and the
// degenerate curves; and the key editing that clips and scripts use.
#include "Runtime/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    return Keyframe{time, value, inSlope, outSlope};
}

AnimationCurve Curve(std::vector<Keyframe> keys, int pre = AnimationCurve::kWrapClamp,
                     int post = AnimationCurve::kWrapClamp)
{
    AnimationCurve curve;
    curve.GetKeys() = std::move(keys);
    curve.m_PreInfinity = pre;
    curve.m_PostInfinity = post;
    curve.InvalidateCache();
    return curve;
}
} // namespace

// Random keys (some stepped) and random times in and around the key range, for every pre/post wrap pair: the
// cached cubic and the Hermite evaluation agree, and nothing is NaN.
TEST(AnimationCurve, CachedEvaluationEqualsUncachedForRandomCurves)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int pre = 0; pre < 3; ++pre)
        for (int post = 0; post < 3; ++post)
            for (int trial = 0; trial < 40; ++trial)
            {
                std::vector<Keyframe> keys;
                float time = unit(random) * 4.0f - 2.0f;
                const int count = 2 + static_cast<int>(unit(random) * 6);
                for (int k = 0; k < count; ++k)
                {
                    Keyframe key =
                        Key(time, unit(random) * 10 - 5, unit(random) * 4 - 2, unit(random) * 4 - 2);
                    if (unit(random) < 0.2f)
                        key.outSlope = kInf;
                    if (unit(random) < 0.2f)
                        key.inSlope = kInf;
                    keys.push_back(key);
                    time += 0.05f + unit(random);
                }
                AnimationCurve curve = Curve(keys, pre, post);
                const float first = keys.front().time;
                const float span = keys.back().time - first;
                for (int s = 0; s < 60; ++s)
                {
                    const float t = first - span + unit(random) * span * 3.0f;
                    const float expected = curve.EvaluateWithoutCache(t);
                    const float cached = curve.Evaluate(t);
                    ASSERT_FALSE(std::isnan(cached)) << "t " << t;
                    ASSERT_NEAR(cached, expected, 2e-3f * (1.0f + std::fabs(expected)))
                        << "pre " << pre << " post " << post << " t " << t;
                }
            }
}

TEST(AnimationCurve, DegenerateCurvesEvaluateWithoutNaN)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
    AnimationCurve single = Curve({Key(1.0f, 7.0f)});
    EXPECT_EQ(single.Evaluate(-5.0f), 7.0f);
    EXPECT_EQ(single.EvaluateWithoutCache(9.0f), 7.0f);
    // All keys at one time: repeating and ping-pong wraps have a length of 0.
    for (int wrap : {AnimationCurve::kWrapPingPong, AnimationCurve::kWrapRepeat, AnimationCurve::kWrapClamp})
    {
        AnimationCurve flat = Curve({Key(1.0f, 2.0f), Key(1.0f, 4.0f)}, wrap, wrap);
        for (float t : {-3.0f, 1.0f, 5.5f, 1e30f, -kInf})
        {
            EXPECT_FALSE(std::isnan(flat.Evaluate(t))) << wrap << " " << t;
            EXPECT_FALSE(std::isnan(flat.EvaluateWithoutCache(t))) << wrap << " " << t;
        }
    }
    EXPECT_EQ(RepeatTime(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(RepeatTime(1e30f, 1.0f), RepeatTime(1e30f, 1.0f)); // huge quotient: no undefined conversion
}

struct WrapCase
{
    int pre, post;
    float t, wrapped;
};
class AnimationCurveWrap : public testing::TestWithParam<WrapCase>
{
};
// Keys at 0 and 2 (length 2).
TEST_P(AnimationCurveWrap, WrapTimeMapsIntoTheKeyRange)
{
    const WrapCase& c = GetParam();
    AnimationCurve curve = Curve({Key(0, 0), Key(2, 1)}, c.pre, c.post);
    EXPECT_NEAR(curve.WrapTime(c.t), c.wrapped, 1e-5f);
}
INSTANTIATE_TEST_SUITE_P(Cases, AnimationCurveWrap,
                         testing::Values(WrapCase{2, 2, 5.0f, 2.0f}, WrapCase{2, 2, -3.0f, 0.0f},
                                         WrapCase{1, 1, 5.0f, 1.0f}, WrapCase{1, 1, -0.5f, 1.5f},
                                         WrapCase{0, 0, 3.0f, 1.0f}, WrapCase{0, 0, 5.0f, 1.0f},
                                         WrapCase{0, 0, -0.5f, 0.5f}, WrapCase{2, 1, 1.25f, 1.25f}));

struct FarTimeCase
{
    int wrap;
    float t, value;
};
class AnimationCurveFarTime : public testing::TestWithParam<FarTimeCase>
{
};
// Keys at 0.125 and 0.875 on the line v = 4 (w - 0.125), so v = 3 at the end (length 0.75, both ways round
// 1.5). Floats this large are whole numbers: 1e8 and 2.2e9 are 0.25 past a multiple of 0.75, 100000008 is
// one; the wrapped time w then follows from the fraction of t - 0.125 (repeat) or of its half-way turn
// (ping-pong).
TEST_P(AnimationCurveFarTime, LargeTimesWrapIntoTheKeyRange)
{
    const FarTimeCase& c = GetParam();
    AnimationCurve curve = Curve({Key(0.125f, 0, 4, 4), Key(0.875f, 3, 4, 4)}, c.wrap, c.wrap);
    EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-4f) << c.t;
    EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-4f) << "cached " << c.t;
    EXPECT_NEAR(curve.EvaluateWithoutCache(c.t), c.value, 1e-4f) << c.t;
    // A time inside the keys after a far one reads its own segment, not one left shifted by the far time.
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.5f, 1e-5f) << c.t;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationCurveFarTime,
    testing::Values(
        // Repeat: 1e8 - 0.125 leaves 0.125 of its last 0.75 (w 0.25); so does 2.2e9; 100000008 - 0.125 leaves
        // 0.625 (w 0.75); before the keys -1e8 - 0.125 is 0.375 short of a multiple of 0.75 (w 0.5).
        FarTimeCase{AnimationCurve::kWrapRepeat, 1e8f, 0.5f},
        FarTimeCase{AnimationCurve::kWrapRepeat, 2.2e9f, 0.5f},
        FarTimeCase{AnimationCurve::kWrapRepeat, 100000008.0f, 2.5f},
        FarTimeCase{AnimationCurve::kWrapRepeat, -1e8f, 1.5f},
        // Ping-pong: 1e8 - 0.125 is 0.875 into a 1.5 round trip, on the way back: 0.75 - 0.125 (w 0.75); so
        // is 2.2e9 - 0.125; 100000008 - 0.125 is 1.375 into it: w 0.25.
        FarTimeCase{AnimationCurve::kWrapPingPong, 1e8f, 2.5f},
        FarTimeCase{AnimationCurve::kWrapPingPong, 2.2e9f, 2.5f},
        FarTimeCase{AnimationCurve::kWrapPingPong, 100000008.0f, 0.5f}));

TEST(AnimationCurve, CacheRegionsAndSteppedSegments)
{
    AnimationCurve clamp = Curve({Key(0, 0), Key(2, 3)});
    EXPECT_FLOAT_EQ(clamp.Evaluate(5.0f), 3.0f);
    EXPECT_EQ(clamp.m_Cache.timeEnd, kInf);
    EXPECT_FLOAT_EQ(clamp.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(clamp.m_Cache.time, -1003.0f);
    EXPECT_FLOAT_EQ(clamp.m_Cache.timeEnd, 0.0f);

    AnimationCurve repeat = Curve({Key(0, 0, 1, 1), Key(2, 2, 1, 1)}, 1, 1);
    EXPECT_NEAR(repeat.Evaluate(5.0f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(repeat.m_Cache.time, 4.0f);
    EXPECT_FLOAT_EQ(repeat.m_Cache.timeEnd, 6.0f);

    AnimationCurve pingPong = Curve({Key(0, 0, 1, 1), Key(2, 2, 1, 1)}, 0, 0);
    pingPong.InvalidateCache();
    EXPECT_NEAR(pingPong.Evaluate(3.0f), 1.0f, 1e-5f);
    EXPECT_EQ(pingPong.m_Cache.time, kInf); // ping-pong is never cached

    AnimationCurve leftStep = Curve({Key(0, 1, 0, kInf), Key(1, 5)});
    AnimationCurve rightStep = Curve({Key(0, 1), Key(1, 5, kInf, 0)});
    for (float t : {0.25f, 0.75f})
    {
        EXPECT_EQ(leftStep.Evaluate(t), 5.0f);
        EXPECT_EQ(rightStep.Evaluate(t), 1.0f);
    }
    AnimationCurveVec3 vector;
    vector.GetKeys() = {{0, Vector3f(1, 1, 1), Vector3f(), Vector3f(kInf, 0, 0)},
                        {1, Vector3f(5, 5, 5), {}, {}}};
    const Vector3f mid = vector.Evaluate(0.5f);
    EXPECT_EQ(mid.x, 5.0f);
    EXPECT_NEAR(mid.y, 3.0f, 1e-5f);

    // Segments shorter than 0.0001 s use that length in the cubic instead of dividing by almost nothing.
    AnimationCurve tiny = Curve({Key(0, 0), Key(0.00005f, 1)});
    EXPECT_FALSE(std::isnan(tiny.Evaluate(0.00002f)));
}

TEST(AnimationCurve, WrapModesMapToAndFromManagedValues)
{
    AnimationCurve curve;
    const int managed[] = {1, 2, 4, 8, 0};
    const int stored[] = {2, 1, 0, 2, 2};
    const int readBack[] = {8, 2, 4, 8, 8};
    for (int i = 0; i < 5; ++i)
    {
        curve.SetPreWrapMode(managed[i]);
        curve.SetPostWrapMode(managed[i]);
        EXPECT_EQ(curve.m_PreInfinity, stored[i]);
        EXPECT_EQ(curve.GetPostWrapMode(), readBack[i]);
    }
    EXPECT_EQ(curve.GetRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.GetRangeWithWrap(), std::make_pair(kInf, -kInf));
}

TEST(AnimationCurveEditing, AddMoveAndSmooth)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(2, 0)});
    EXPECT_EQ(curve.AddKey(Key(2, 5)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    // Left slope 1, right slope -1, weight 0: the new key is flat; the ends take their one segment.
    EXPECT_EQ(curve.AddKeySmooth(1, 1), 1);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, -1.0f);
    curve.SmoothTangents(1, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 1.0f);
    curve.SmoothTangents(1, -1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, -1.0f);

    AnimationCurve empty;
    EXPECT_EQ(empty.AddKeySmooth(3, 4), 0);
    EXPECT_EQ(empty.GetKey(0).outSlope, 0.0f);

    // 2.000005 lies within 0.00001 of the key at 2: the moved key keeps its old time.
    AnimationCurve moving = Curve({Key(0, 0), Key(1, 1), Key(2, 2)});
    EXPECT_EQ(moving.MoveKey(1, Key(2.000005f, 9)), 1);
    EXPECT_FLOAT_EQ(moving.GetKey(1).time, 1.0f);
    EXPECT_FLOAT_EQ(moving.GetKey(1).value, 9.0f);
}

TEST(AnimationCurveEditing, CutAndLoop)
{
    // Keys on frames 0 and 10 at 30 per second cut to frames 3..7: two interpolated keys at 0 and 4/30.
    AnimationCurve cut = Curve({Key(0, 0, 3, 3), Key(10.0f / 30, 1, 3, 3)});
    cut.CutToFrameRange(3, 7, 30);
    ASSERT_EQ(cut.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(cut.GetKey(0).time, 0.0f);
    EXPECT_NEAR(cut.GetKey(1).time, 4.0f / 30, 1e-6f);
    EXPECT_NEAR(cut.GetKey(0).value, 0.3f, 1e-4f);

    AnimationCurve clamped = Curve({Key(0, 0), Key(5.0f / 30, 2), Key(10.0f / 30, 1)});
    clamped.CutToFrameRange(-5, 20, 30);
    ASSERT_EQ(clamped.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(clamped.GetKey(2).time, 10.0f / 30);

    AnimationCurve single = Curve({Key(0, 1)});
    single.CutToFrameRange(0, 10, 30);
    EXPECT_EQ(single.GetKeyCount(), 0);
    AnimationCurve same = Curve({Key(0, 0), Key(1, 1)});
    same.CutToFrameRange(40, 50, 30); // both clamp to frame 30
    EXPECT_EQ(same.GetKeyCount(), 0);

    AnimationCurve loop = Curve({Key(0, 3), Key(9.0f / 30, 5)});
    loop.AddLoopKey(10, 30);
    ASSERT_EQ(loop.GetKeyCount(), 3);
    EXPECT_NEAR(loop.GetKey(2).time, 1.0f / 3, 1e-6f);
    EXPECT_EQ(loop.GetKey(2).value, 3.0f);
    // The seam: first and last key of a closed loop end with equal tangents.
    EXPECT_NEAR(loop.GetKey(0).outSlope, loop.GetKey(2).inSlope, 1e-4f);
}

TEST(AnimationCurveEditing, RotationContinuityAndComponentCurves)
{
    const Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
    AnimationCurveQuat rotation;
    rotation.GetKeys() = {{0, q, {}, {}}, {1, -q, {}, {}}};
    rotation.EnsureQuaternionContinuity();
    EXPECT_EQ(rotation.GetKey(0).value, -q);
    EXPECT_EQ(rotation.GetKey(1).value, -q);

    AnimationCurve y = Curve({Key(0, 1), Key(1, 2)});
    AnimationCurveVec3 position;
    position.SetComponentCurve(y, 1);
    ASSERT_EQ(position.GetKeyCount(), 2);
    EXPECT_EQ(position.GetKey(1).value, Vector3f(0, 2, 0));

    // A source key 0.001 s from a target key adds none; one in between is merged in as a new key.
    AnimationCurve x = Curve({Key(0.001f, 7), Key(0.5f, 8), Key(1, 9)});
    position.SetComponentCurve(x, 0);
    ASSERT_EQ(position.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(position.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(position.GetKey(1).value.x, 8.0f);
    EXPECT_NEAR(position.GetKey(1).value.y, 1.5f, 1e-5f);
}

// Curve evaluation on a cache hit, a miss and a repeating wrap, and sampling 30 bones under 1, 4 and 32
// playing states; each beside a plain loop over the same curves in the same run. The reported time is the
// engine's alone; "ratio" is the engine's time over the plain loop's.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// With 16 keys 0.1 s apart a curve spans 0 to 1.5 s; the 1.5 in the spans and fmod calls below is
// that length, so it has to follow a change of the key count.
constexpr int kBones = 30;
constexpr int kCurveKeys = 16;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

AnimationCurve MakeCurve(int keys, int wrap)
{
    AnimationCurve curve;
    for (int k = 0; k < keys; ++k)
        curve.GetKeys().push_back({k * 0.1f, std::sin(k * 0.7f), std::cos(k * 0.7f), std::cos(k * 0.7f)});
    curve.m_PreInfinity = curve.m_PostInfinity = wrap;
    // The keys and wrap modes were written straight into the curve, so anything it has cached is
    // dropped before the first evaluation.
    curve.InvalidateCache();
    return curve;
}

// The plain loop: the Hermite segment found by binary search, without any cache.
float PlainEvaluate(const std::vector<Keyframe>& keys, float t)
{
    // Needs at least one key, since both ends are read at once. Times outside the keys take the
    // nearest end value, so the search only sees times strictly inside.
    int lo = 0, hi = static_cast<int>(keys.size()) - 1;
    if (t <= keys[lo].time)
        return keys[lo].value;
    if (t >= keys[hi].time)
        return keys[hi].value;
    // Keeps keys[lo].time < t <= keys[hi].time until the two are neighbours. For t = 0.25 on the
    // 16 keys, mid goes 7, 3, 1, 2 and the segment is keys 2 and 3.
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;
        (keys[mid].time < t ? lo : hi) = mid;
    }
    const Keyframe& a = keys[lo];
    const Keyframe& b = keys[hi];
    const float dx = b.time - a.time;
    const float u = (t - a.time) / dx;
    const float u2 = u * u, u3 = u2 * u;
    // The slopes are per second while u runs from 0 to 1 across the segment, so each slope is
    // scaled by dx.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * a.outSlope * dx +
           (u3 - u2) * b.inSlope * dx + (3 * u2 - 2 * u3) * b.value;
}

// step: the time advance per evaluation; small steps stay in one segment (hits), large ones leave it.
void EvaluateCurve(benchmark::State& state, float step, int wrap, float span)
{
    AnimationCurve curve = MakeCurve(kCurveKeys, wrap);
    const std::vector<Keyframe> keys = curve.GetKeys();
    double engine = 0.0, plain = 0.0;
    constexpr int kEvaluations = 4096;
    float t = 0.0f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        Clock::time_point start = Clock::now();
        // Both loops restart from the same t, so they evaluate the same sequence of times; the
        // fmod by span is paid in both.
        float time = t;
        for (int i = 0; i < kEvaluations; ++i, time += step)
            sum += curve.Evaluate(std::fmod(time, span));
        const double evaluated = Seconds(start);
        engine += evaluated;
        // Only the engine's part is handed to the library; the plain loop's time goes into the
        // ratio alone.
        state.SetIterationTime(evaluated);
        start = Clock::now();
        time = t;
        // The second fmod is the plain loop's own repeat wrap: 4.7 becomes 0.2. When span is
        // already 1.5 it changes nothing.
        for (int i = 0; i < kEvaluations; ++i, time += step)
            sum += PlainEvaluate(keys, std::fmod(std::fmod(time, span), 1.5f));
        plain += Seconds(start);
        // Shifts the start by 3.7 segments, so successive iterations do not begin at the same
        // place on the curve.
        t += 0.37f;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ratio"] = plain > 0.0 ? engine / plain : 0.0;
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_EvaluateCacheHit(benchmark::State& state)
{
    // 4096 steps of 0.00001 cover about 0.04 s, less than one 0.1 s segment, so nearly every
    // evaluation stays where the last one was.
    EvaluateCurve(state, 0.00001f, AnimationCurve::kWrapClamp, 1.5f);
}
void BM_EvaluateCacheMiss(benchmark::State& state)
{
    // A step of 0.137 is longer than a segment, so each evaluation lands in a different one from
    // the last.
    EvaluateCurve(state, 0.137f, AnimationCurve::kWrapClamp, 1.5f);
}
void BM_EvaluateRepeatWrap(benchmark::State& state)
{
    // Times run up to 6 s, four curve lengths, so most need wrapping; about six evaluations fall
    // in each segment.
    EvaluateCurve(state, 0.0173f, AnimationCurve::kWrapRepeat, 6.0f);
}

void EnsureEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    // The library may call a benchmark function several times, and once per argument; the flag
    // keeps the class and message registration to a single pass per process.
    initialized = true;
    Object::InitializeAllClasses();
    InitializeMessageIdentifiers();
    Object::InitializeClassesAfterGraphics();
    BuildMessageHandlerTables();
    RegisterDefaultTagsAndLayers();
}

AnimationCurveVec3 BoneCurve(int bone, int clip)
{
    AnimationCurveVec3 curve;
    for (int k = 0; k < kCurveKeys; ++k)
    {
        // Bone and clip shift the phase, so the bones of one clip move differently from each
        // other.
        const float v = std::sin(k * 0.5f + bone + clip);
        curve.GetKeys().push_back({k * 0.1f, Vector3f(v, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)});
    }
    curve.m_PostInfinity = curve.m_PreInfinity = AnimationCurveVec3::kWrapRepeat;
    return curve;
}

void SampleBones(benchmark::State& state)
{
    EnsureEngineInitialized();
    const int stateCount = static_cast<int>(state.range(0));
    AnimationManager* manager = static_cast<AnimationManager*>(Object::Produce(ClassID(AnimationManager)));
    GetManagerTable().m_Managers[kAnimationManagerSlot] = manager;
    Zelvo::GameObject* root = CreateGameObjectWithComponents("root", {"Transform"});
    std::vector<Zelvo::GameObject*> bones;
    for (int b = 0; b < kBones; ++b)
    {
        bones.push_back(CreateGameObjectWithComponents("bone" + std::to_string(b), {"Transform"}));
        // The bones hang under the object that carries the Animation, and their names are the ones
        // the clips' curves are filed under below.
        bones.back()->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), false);
    }
    std::vector<AnimationClip*> clips;
    std::vector<PPtr<AnimationClip>> references;
    for (int c = 0; c < stateCount; ++c)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
        // Each clip needs its own name because Blend picks it by name; counting from 100 keeps the
        // names equally long, clip100 to clip131.
        clip->SetName("clip" + std::to_string(100 + c));
        for (int b = 0; b < kBones; ++b)
            clip->GetPositionCurves().push_back({"bone" + std::to_string(b), BoneCurve(b, c)});
        clip->AwakeAfterLoad(0);
        clips.push_back(clip);
        references.push_back(clip);
    }
    Animation* animation = static_cast<Animation*>(Object::Produce(ClassID(Animation)));
    animation->SetPlayAutomatically(false);
    animation->SetClips(references);
    root->AddComponentInternal(animation);
    for (AnimationClip* clip : clips)
        animation->Blend(clip->GetName(), 1.0f, 0.0f);
    // One untimed update, so whatever the first sampling has to set up stays out of the
    // measurement.
    animation->UpdateAnimation(0.01);

    double engine = 0.0, plain = 0.0;
    double time = 0.01;
    for (auto _ : state)
    {
        time += 1.0 / 30.0;
        Clock::time_point start = Clock::now();
        animation->UpdateAnimation(time);
        const double sampled = Seconds(start);
        engine += sampled;
        state.SetIterationTime(sampled);
        start = Clock::now();
        Vector3f sum;
        // UpdateAnimation takes the running time, but the plain loop has to wrap it into the curve
        // itself. It then does 30 evaluations per clip, 960 for 32 clips.
        const float t = static_cast<float>(std::fmod(time, 1.5));
        for (AnimationClip* clip : clips)
            for (AnimationClip::Vector3Curve& record : clip->GetPositionCurves())
                sum += record.curve.EvaluateWithoutCache(t);
        plain += Seconds(start);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ratio"] = plain > 0.0 ? engine / plain : 0.0;
    // The root goes first because its Animation refers to the clips, which are deleted after it.
    DeleteObject(root); // takes the bones with it
    for (AnimationClip* clip : clips)
        DeleteObject(clip);
    DeleteObject(manager);
}
} // namespace

// Without UseManualTime the times given to SetIterationTime would be ignored and the plain loop
// would count as well.
BENCHMARK(BM_EvaluateCacheHit)->UseManualTime();
BENCHMARK(BM_EvaluateCacheMiss)->UseManualTime();
BENCHMARK(BM_EvaluateRepeatWrap)->UseManualTime();
BENCHMARK(SampleBones)->Arg(1)->Arg(4)->Arg(32)->UseManualTime();

// Sampling: every active state's curves evaluated at its wrapped time, mixed by layer and weight, additive
// states on top, the results written into their targets, and the animated transforms told once.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBlend.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <memory>

namespace
{
// Limit below which a weight counts as nothing: it guards the division in ComputeLayerWeights and
// drops weak entries in BlendManyStates and ApplyAdditiveStates.
constexpr float kMinWeight = 0.0001f;

// Stack storage for the weights of up to 500 states, the heap above.
class WeightBuffer
{
public:
    // The values start uninitialised, so ComputeLayerWeights has to fill them before a blend reads
    // them. m_Data may point into the object itself, so a buffer has to stay where it was built.
    explicit WeightBuffer(size_t count)
    {
        // 499 floats take 1996 bytes and stay local; 500 take 2000 bytes and go to the heap.
        if (count * sizeof(float) < 2000)
            m_Data = m_Local;
        else
        {
            m_Heap.reset(new float[count]);
            m_Data = m_Heap.get();
        }
    }
    float* Data() { return m_Data; }

private:
    float m_Local[500];
    std::unique_ptr<float[]> m_Heap;
    float* m_Data;
};

// Null is accepted because FieldWriteTracker starts with no object and passes that on at the first
// change.
void AwakeAndDirty(Object* object)
{
    if (object == nullptr)
        return;
    object->AwakeAfterLoad(0);
    object->SetDirty();
}

// Every code but kBindFloat is written as a single byte, so callers let only kBindFloat and
// kBindFloatToBool through. A target that does not resolve is skipped.
void WriteFloat(const BoundCurve& bound, float value)
{
    void* target = bound.ResolveTarget();
    if (target == nullptr)
        return;
    // A blended bool turns on as soon as the mix leaves the band of 0.001 around zero: a curve at
    // 1 with weight 0.2 gives 0.2 and stores 1.
    if (bound.Code() == kBindFloat)
        *static_cast<float*>(target) = value;
    else
        *static_cast<UInt8*>(target) = (value > 0.001f || value < -0.001f) ? 1 : 0;
}

// The cast is unchecked: call it only for a curve bound to a transform's rotation, position or
// scale.
Transform& TargetTransform(const BoundCurve& bound)
{
    return *static_cast<Transform*>(bound.targetObject);
}

// The renderer's own instance of the bound material (made and put back when the renderer shares it), or
// null for an index beyond its materials.
Zelvo::Material* OwnBoundMaterial(const BoundMaterial& bound)
{
    Renderer* renderer = bound.renderer;
    const int slot = bound.materialIndex;
    if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
        return nullptr;
    Zelvo::Material* shared = renderer->GetMaterial(slot).Get();
    // SetMaterial runs only when a different material came back, so a renderer that already holds
    // its own instance is left alone on later writes.
    Zelvo::Material* own = Zelvo::Material::InstantiateForOwner(shared, renderer);
    if (own != shared)
        renderer->SetMaterial(slot, PPtr<Zelvo::Material>(own));
    return own;
}

void WriteMaterial(const BoundCurve& bound, const std::vector<BoundMaterial>& materials, float value)
{
    // For material curves targetPtr carries an index into the bound materials, not an address, so
    // it must not be dereferenced.
    const size_t which = static_cast<size_t>(reinterpret_cast<std::intptr_t>(bound.targetPtr));
    if (which >= materials.size())
        return;
    Zelvo::Material* material = OwnBoundMaterial(materials[which]);
    if (material == nullptr)
        return;
    // Bits 4 to 23 hold the property and bits 28 to 31 the component: 0x20000130 gives property 19
    // and component 2. The shift is done unsigned so that a component of 8 or more does not come
    // out negative.
    const unsigned type = static_cast<unsigned>(bound.targetType);
    const int property = static_cast<int>((type >> 4) & 0xFFFFFu);
    const int component = static_cast<int>(type >> 28);
    switch (bound.Code())
    {
    case kBindMaterialFloat:
        material->SetFloat(property, value);
        break;
    case kBindMaterialColor:
        material->SetColorComponent(property, component, value);
        break;
    case kBindMaterialUVRotation:
        material->SetTextureRotation(property, value);
        break;
    case kBindMaterialUVScaleOffset:
        material->SetTextureScaleOffsetComponent(property, component, value);
        break;
    default:
        break;
    }
}

// Float and bool targets tell their object once per run of consecutive curves on it.
struct FieldWriteTracker
{
    Object* last = nullptr;
    void Wrote(Object* object)
    {
        // An object is told when the run moves on to another one, after its last write in that
        // run. For curves on A, A, B, A is told when B is first written and B by the destructor;
        // A, B, A would tell A twice.
        if (object != last)
        {
            AwakeAndDirty(last);
            last = object;
        }
    }
    // Tells the object of the last run, which no later change of object would flush. The tracker
    // therefore has to live until the loop over the curves has ended.
    ~FieldWriteTracker() { AwakeAndDirty(last); }
};

// Mixes the entries selected by `use` with their weights into one bound curve's target.
template <class Use>
bool BlendCurve(const BoundCurve& bound, int index, const Animation::States& active, const float* weights,
                Use use, FieldWriteTracker& fields, const std::vector<BoundMaterial>& materials)
{
    // `index` is the curve's place in m_BoundCurves and also its slot in each state's curve table.
    // `use` must accept only states whose table reaches that slot and holds a curve there, since
    // the entry is cast and evaluated without a check. When no state is accepted, the target keeps
    // its value and the result is false.
    const int code = bound.Code();
    bool contributed = false;
    switch (code)
    {
    case kBindTransformRotation:
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < active.size(); ++i)
        {
            if (!use(i))
                continue;
            auto* curve = static_cast<AnimationCurveQuat*>(active[i]->GetCurveTable()[index]);
            const Quaternionf q = curve->Evaluate(active[i]->GetWrappedTime());
            // q and -q are the same rotation, so a value pointing away from the sum is added
            // negated; otherwise the two would cancel. With weights of 0.5, (0,0,0,1) and
            // (0,0,0,-1) add up to (0,0,0,1) instead of zero. The first value meets a zero sum,
            // gives a dot product of 0 and keeps its sign.
            const float w = Dot(q, sum) < 0.0f ? -weights[i] : weights[i];
            sum += q * w;
            contributed = true;
        }
        // A weighted sum of different unit quaternions is shorter than 1, so it is normalised
        // before it becomes a rotation.
        if (contributed)
            TargetTransform(bound).SetLocalRotationWithoutNotification(NormalizeSafeQuaternion(sum));
        return contributed;
    }
    case kBindTransformPosition:
    case kBindTransformScale:
    {
        Vector3f sum;
        for (size_t i = 0; i < active.size(); ++i)
        {
            if (!use(i))
                continue;
            auto* curve = static_cast<AnimationCurveVec3*>(active[i]->GetCurveTable()[index]);
            sum += curve->Evaluate(active[i]->GetWrappedTime()) * weights[i];
            contributed = true;
        }
        if (!contributed)
            return false;
        Transform& transform = TargetTransform(bound);
        if (code == kBindTransformPosition)
            transform.SetLocalPositionWithoutNotification(sum);
        else
        {
            transform.SetLocalScaleWithoutNotification(sum);
            transform.RecalculateScaleClass();
        }
        return true;
    }
    default:
    {
        float sum = 0.0f;
        for (size_t i = 0; i < active.size(); ++i)
        {
            if (!use(i))
                continue;
            auto* curve = static_cast<AnimationCurve*>(active[i]->GetCurveTable()[index]);
            sum += curve->Evaluate(active[i]->GetWrappedTime()) * weights[i];
            contributed = true;
        }
        if (!contributed)
            return false;
        // Only field targets go through the tracker. Materials are written through their own
        // setters and are not reported to it.
        if (code == kBindFloat || code == kBindFloatToBool)
        {
            WriteFloat(bound, sum);
            fields.Wrote(bound.targetObject);
        }
        else
            WriteMaterial(bound, materials, sum);
        return true;
    }
    }
}
} // namespace

// `selected` and `weights` have one entry per state, in the order of `active`. That order matters:
// earlier groups take their share first and later ones get what is left, which is why
// SortActiveStates has to run before. On return the selected weights add up to 1, or all are 0
// when their total is too small to divide by.
void ComputeLayerWeights(const Animation::States& active, const bool* selected, float* weights)
{
    const size_t count = active.size();
    if (count == 0)
        return;
    const int referenceLayer = active[0]->GetLayer();
    // An unselected state keeps group -1 and the weight 0, so the scaling pass below skips it and
    // the array is still fully written.
    std::vector<int> groupOf(count, -1);
    std::vector<float> groupSums;
    int group = 0;
    groupSums.push_back(0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        if (!selected[i])
        {
            weights[i] = 0.0f;
            continue;
        }
        if (active[i]->GetLayer() != referenceLayer)
        {
            ++group;
            groupSums.push_back(0.0f);
        }
        groupOf[i] = group;
        weights[i] = active[i]->GetWeight();
        groupSums[group] += weights[i];
    }
    std::vector<float> factors(groupSums.size(), 0.0f);
    float remaining = 1.0f;
    for (size_t g = 0; g < groupSums.size(); ++g)
    {
        // A group whose sum is below 1 is not stretched here and leaves the rest to the next: sums
        // of 0.4 and 1 get the factors 1 and 0.6. A sum above 1 is scaled down and leaves nothing:
        // a sum of 2 gets the factor 0.5, and the remainder of -1 is set to 0.
        factors[g] = remaining / std::max(groupSums[g], 1.0f);
        remaining = remaining - remaining * groupSums[g];
        // Written as a negated comparison so that a remainder that is not a number becomes 0 as
        // well.
        if (!(remaining > 0.0f))
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
        if (groupOf[i] >= 0)
        {
            weights[i] *= factors[groupOf[i]];
            total += weights[i];
        }
    // Dividing by the total makes up for layers that do not fill the whole share: a single state
    // with weight 0.3 ends with 1 and sets the target fully.
    for (size_t i = 0; i < count; ++i)
        weights[i] = total > kMinWeight ? weights[i] / total : 0.0f;
}

// Bit i of the mask stands for active[i]. ComputeLayerWeights reads one flag per state, so the
// list must not be longer than the 32 flags here; Sample sends more than 31 states to
// BlendManyStates instead.
void ComputeLayerWeightsForMask(const Animation::States& active, int mask, float* weights)
{
    bool selected[32] = {};
    for (size_t i = 0; i < active.size() && i < 32; ++i)
        selected[i] = (mask & (1 << i)) != 0;
    ComputeLayerWeights(active, selected, weights);
}

// Higher layers come first, as ComputeLayerWeights serves the front of the list first. Within a
// layer names run downwards, "walk" before "idle", so the order of summing does not depend on the
// order in which states were added.
void Animation::SortActiveStates(States& active) const
{
    std::stable_sort(active.begin(), active.end(),
                     [](const AnimationState* a, const AnimationState* b)
                     {
                         if (a->GetLayer() != b->GetLayer())
                             return a->GetLayer() > b->GetLayer();
                         return a->GetName() > b->GetName();
                     });
}

void Animation::Sample()
{
    // Bindings are rebuilt before anything is blended, because the blends use one index for both
    // m_BoundCurves and the states' curve tables.
    if (m_BindingsDirty)
        RebuildBoundCurves();
    States active;
    for (AnimationState* state : m_AnimationStates)
        if (state->ShouldUse())
            active.push_back(state);
    SortActiveStates(active);
    // Only BlendFewStates sets the mask again. It stays 0 after BlendManyStates, or when no active
    // state uses kBlend.
    m_ActiveStateMask = 0;
    if (m_BoundCurves.empty())
        return;
    // The short way keeps one bit per state in an int, so 31 states use bits 0 to 30 and leave the
    // sign bit free.
    if (active.size() > 31)
        BlendManyStates(active);
    else
        BlendFewStates(active);
    // Additive states read the transforms' current local values and add to them, so they come
    // after the blend. The notification comes last, when each transform has its final values.
    ApplyAdditiveStates(active);
    SendTransformChanged();
}

// Needs at most 31 states and at least one bound curve, both of which Sample checks. It first
// notes for every curve which states animate it, then blends curve by curve.
void Animation::BlendFewStates(const States& active)
{
    int mask = 0;
    for (size_t i = 0; i < active.size(); ++i)
        if (active[i]->GetBlendMode() == AnimationState::kBlend)
            mask |= 1 << i;
    if (mask == 0)
        return;
    m_ActiveStateMask = mask;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        // A state takes part in a curve only if it blends, its table reaches that far and the slot
        // is filled. The null test here is what lets BlendCurve use the entry directly.
        int curveMask = 0;
        for (size_t i = 0; i < active.size(); ++i)
            if ((mask & (1 << i)) != 0 && static_cast<int>(j) < active[i]->GetCurveCount() &&
                active[i]->GetCurveTable()[j] != nullptr)
                curveMask |= 1 << i;
        m_BoundCurves[j].stateMask = curveMask;
    }

    WeightBuffer buffer(active.size());
    float* weights = buffer.Data();
    // Weights depend only on which states take part, so they are kept while neighbouring curves
    // have the same mask. Masks of 3, 3, 1 need two computations, not three.
    int weightsMask = m_BoundCurves[0].stateMask;
    ComputeLayerWeightsForMask(active, weightsMask, weights);
    FieldWriteTracker fields;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        const BoundCurve& bound = m_BoundCurves[j];
        if (bound.stateMask != weightsMask)
        {
            weightsMask = bound.stateMask;
            ComputeLayerWeightsForMask(active, weightsMask, weights);
        }
        // No blending state animates this curve, so its target is left as it is.
        if (bound.stateMask == 0)
            continue;
        BlendCurve(
            bound, static_cast<int>(j), active, weights,
            [&](size_t i) { return (bound.stateMask & (1 << i)) != 0; }, fields, m_BoundMaterials);
    }
}

// With too many states for a bit mask, the selection and the weights are worked out anew for every
// curve. Neither stateMask nor m_ActiveStateMask is written on this path.
void Animation::BlendManyStates(const States& active)
{
    WeightBuffer buffer(active.size());
    float* weights = buffer.Data();
    std::unique_ptr<bool[]> selected(new bool[active.size()]);
    FieldWriteTracker fields;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        for (size_t i = 0; i < active.size(); ++i)
            selected[i] = active[i]->GetBlendMode() == AnimationState::kBlend &&
                          static_cast<int>(j) < active[i]->GetCurveCount() &&
                          active[i]->GetCurveTable()[j] != nullptr;
        ComputeLayerWeights(active, selected.get(), weights);
        // The filter reads the weights just computed, so states that higher layers have pushed
        // down to almost nothing are not evaluated at all.
        BlendCurve(
            m_BoundCurves[j], static_cast<int>(j), active, weights,
            [&](size_t i) { return selected[i] && weights[i] > kMinWeight; }, fields, m_BoundMaterials);
    }
}

// Adds to each transform how far the additive curves have moved from their first key. Layers play
// no part: each state's own weight, limited to 0..1, scales its offset.
void Animation::ApplyAdditiveStates(const States& active)
{
    bool any = false;
    for (const AnimationState* state : active)
        any = any || state->GetBlendMode() == AnimationState::kAdditive;
    if (!any)
        return;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        const BoundCurve& bound = m_BoundCurves[j];
        const int code = bound.Code();
        // Relies on the rotation, position and scale codes lying next to each other, with rotation
        // lowest and scale highest. Fields and materials take no additive part.
        if (code < kBindTransformRotation || code > kBindTransformScale)
            continue;
        Transform& transform = TargetTransform(bound);
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f vector =
            code == kBindTransformPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
        bool contributed = false;
        for (AnimationState* state : active)
        {
            if (state->GetBlendMode() != AnimationState::kAdditive ||
                static_cast<int>(j) >= state->GetCurveCount())
                continue;
            void* curve = state->GetCurveTable()[j];
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            if (curve == nullptr || !(w > kMinWeight))
                continue;
            contributed = true;
            if (code == kBindTransformRotation)
            {
                auto* rotationCurve = static_cast<AnimationCurveQuat*>(curve);
                // The first key is the reference pose, so the curve needs at least one key. d is
                // the turn from that key to the present value, and the lerp from identity applies
                // only the part w of it.
                const Quaternionf first = rotationCurve->GetKey(0).value;
                const Quaternionf d = Conjugate(first) * rotationCurve->Evaluate(state->GetWrappedTime());
                rotation *= QuaternionLerp(Quaternionf::identity(), d, w);
            }
            else
            {
                auto* vectorCurve = static_cast<AnimationCurveVec3*>(curve);
                // With a first key of 2, a present value of 5 and a weight of 0.5, this adds 1.5.
                vector += (vectorCurve->Evaluate(state->GetWrappedTime()) - vectorCurve->GetKey(0).value) * w;
            }
        }
        if (!contributed)
            continue;
        if (code == kBindTransformRotation)
            transform.SetLocalRotationWithoutNotification(NormalizeSafeQuaternion(rotation));
        else if (code == kBindTransformPosition)
            transform.SetLocalPositionWithoutNotification(vector);
        else
        {
            transform.SetLocalScaleWithoutNotification(vector);
            transform.RecalculateScaleClass();
        }
    }
}

// The blends write with the WithoutNotification setters, so this is where listeners learn of the
// change. It walks m_AnimatedTransforms and not the curves just written, so a transform is told
// even if no state moved it this time.
void Animation::SendTransformChanged()
{
    const int mask = m_AnimatedTransformMask | (m_AnimatePhysics ? 0x10 : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(mask);
}

// Poses an object from one clip without an Animation component: each curve is bound on the spot
// and written at full value, with no weights or layers. Curves with fewer than two keys are
// skipped.
void SampleAnimation(Zelvo::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    // A temporary state supplies the wrapping, so time is treated as in playback: a looping clip
    // from 0 to 2 sampled at 5 is read at 1.
    AnimationState wrap;
    wrap.Init("", &clip, 0.0, wrapMode);
    const float t = wrap.WrapTime(time);
    Transform* root = gameObject.QueryComponent<Transform>();
    if (root == nullptr)
        return;
    BoundCurve bound;
    for (AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
        if (record.curve.GetKeyCount() > 1 &&
            AnimationBinder::BindCurve(CurveKey{record.path, 4, "m_LocalRotation", nullptr}, *root, bound))
        {
            TargetTransform(bound).SetLocalRotationWithoutNotification(
                NormalizeSafeQuaternion(record.curve.Evaluate(t)));
            // Each target is told straight after its write, as neither SendTransformChanged nor a
            // FieldWriteTracker follows here.
            AwakeAndDirty(bound.targetObject);
        }
    for (AnimationClip::Vector3Curve& record : clip.GetPositionCurves())
        if (record.curve.GetKeyCount() > 1 &&
            AnimationBinder::BindCurve(CurveKey{record.path, 4, "m_LocalPosition", nullptr}, *root, bound))
        {
            TargetTransform(bound).SetLocalPositionWithoutNotification(record.curve.Evaluate(t));
            AwakeAndDirty(bound.targetObject);
        }
    for (AnimationClip::Vector3Curve& record : clip.GetScaleCurves())
        if (record.curve.GetKeyCount() > 1 &&
            AnimationBinder::BindCurve(CurveKey{record.path, 4, "m_LocalScale", nullptr}, *root, bound))
        {
            TargetTransform(bound).SetLocalScaleWithoutNotification(record.curve.Evaluate(t));
            AwakeAndDirty(bound.targetObject);
        }
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() <= 1)
            continue;
        MonoScript* script = record.script;
        if (!AnimationBinder::BindCurve(CurveKey{record.path, record.classID, record.attribute, script},
                                        *root, bound))
            continue;
        // Only float and bool fields are written. A curve that binds to anything else, such as a
        // material property, is passed over.
        if (bound.Code() != kBindFloat && bound.Code() != kBindFloatToBool)
            continue;
        WriteFloat(bound, record.curve.Evaluate(t));
        AwakeAndDirty(bound.targetObject);
    }
}

/*
 * Checks and stores which mesh channel feeds each pipeline target. Bind passes each pair through
 * IsValidChannelBinding, which reports bad ones through a replaceable reporter, and then updates
 * the slot and both masks. Merge reuses Bind, so merged pairs are checked again.
 */
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

static const char* const kChannelNames[kChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                         "TEXCOORD", "TEXCOORD1", "TANGENT"};

static void DefaultChannelBindingReporter(const std::string& message)
{
    ErrorString(message);
}

static ChannelBindingErrorReporter gChannelBindingReporter = DefaultChannelBindingReporter;

void SetChannelBindingErrorReporter(ChannelBindingErrorReporter reporter)
{
    // Null restores the default, so the reporter can be called without a test.
    gChannelBindingReporter = reporter ? reporter : DefaultChannelBindingReporter;
}

const char* VertexChannelName(int channel)
{
    return (channel >= 0 && channel < kChannelCount) ? kChannelNames[channel] : "<none>";
}

int VertexChannelFromName(const char* name)
{
    if (name == nullptr)
        return kChannelNone;
    for (int i = 0; i < kChannelCount; ++i)
    {
        if (std::strcmp(name, kChannelNames[i]) == 0)
            return i;
    }
    return kChannelNone;
}

static bool IsValidPair(int source, int target)
{
    if (target == kTargetPosition)
        return source == kChannelVertex;
    if (target == kTargetColor)
        return source == kChannelColor;
    if (target == kTargetNormal)
        return source == kChannelNormal;
    // Covers targets 4 to 12, the generic target and the eight sets; colour into target 5 is
    // refused, for example.
    if (target >= kTargetTexCoordGeneric && target < kTargetAttribute0)
        return source == kChannelTexCoord0 || source == kChannelTexCoord1 || source == kChannelTangent;
    // Generic attributes accept any source, even kChannelNone; target 0 and targets from 29 up
    // fail here.
    return target >= kTargetAttribute0 && target < kTargetCount;
}

bool IsValidChannelBinding(int source, int target)
{
    if (IsValidPair(source, target))
        return true;
    gChannelBindingReporter(Format("Invalid channel binding (%s to %d)", VertexChannelName(source), target));
    return false;
}

void VertexChannelBindings::Clear()
{
    for (int32_t& slot : slots)
        slot = kChannelNone;
    targetsMask = 0;
    sourcesMask = 0;
}

void VertexChannelBindings::Bind(int source, int target)
{
    // This check also keeps target within 1 to 28, so the array index and the shift below stay in
    // range.
    if (!IsValidChannelBinding(source, target))
        return;
    slots[target] = source;
    targetsMask |= 1u << target;
    // kChannelNone is -1 and has no bit: binding it to target 13 sets the target bit but leaves
    // sourcesMask alone.
    if (source >= 0 && source < 32)
        sourcesMask |= 1u << source;
}

void VertexChannelBindings::Unbind(int target)
{
    if (target < 0 || target >= kTargetCount)
        return;
    targetsMask &= ~(1u << target);
    // sourcesMask is left as it is because another target may still read the same channel.
    slots[target] = kChannelNone;
}

void VertexChannelBindings::Merge(const VertexChannelBindings& other)
{
    for (int target = 0; target < kTargetCount; ++target)
    {
        // A generic attribute may be bound to no channel at all.
        if (other.IsBound(target) || other.slots[target] != kChannelNone)
            Bind(other.slots[target], target);
    }
}

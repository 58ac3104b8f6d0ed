#pragma once
// Which source vertex channel of a mesh feeds which target input of the pipeline. Shader passes build
// these from their bind commands; the vertex buffers read the ones of the pass applied last.
#include <cstdint>
#include <string>

enum VertexChannel
{
    kChannelNone = -1,
    kChannelVertex = 0,
    kChannelNormal = 1,
    kChannelColor = 2,
    kChannelTexCoord0 = 3,
    kChannelTexCoord1 = 4,
    kChannelTangent = 5,
    kChannelCount = 6
};

/// Targets this device draws: 1 position, 2 colour, 3 normal, 5..12 texture-coordinate sets 0..7. Target 4
/// stands for every texture-coordinate set of a pass; 13..28 are generic attributes that take any source.
enum VertexTarget
{
    kTargetPosition = 1,
    kTargetColor = 2,
    kTargetNormal = 3,
    kTargetTexCoordGeneric = 4,
    kTargetTexCoord0 = 5,
    kTargetAttribute0 = 13,
    kTargetCount = 29
};

/// Where invalid bindings are reported; the shader library installs its error reporter here.
using ChannelBindingErrorReporter = void (*)(const std::string& message);
void SetChannelBindingErrorReporter(ChannelBindingErrorReporter reporter);

/// True for the pairs a target accepts; otherwise reports "Invalid channel binding (%s to %d)".
bool IsValidChannelBinding(int source, int target);
/// 0..5 for one of "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" (case-sensitive), else -1.
int VertexChannelFromName(const char* name);
/// The channel's name, "<none>" for anything else.
const char* VertexChannelName(int channel);

struct VertexChannelBindings
{
    int32_t slots[kTargetCount];
    uint32_t targetsMask;
    uint32_t sourcesMask;

    VertexChannelBindings() { Clear(); }
    void Clear();
    /// Binds source to target when the pair is valid; an invalid pair changes nothing.
    void Bind(int source, int target);
    /// Unbinds the target; the source mask keeps its bit.
    void Unbind(int target);
    /// Takes every valid binding of other; targets other leaves unbound keep theirs.
    void Merge(const VertexChannelBindings& other);
    bool IsBound(int target) const
    {
        return target >= 0 && target < kTargetCount && (targetsMask >> target) & 1;
    }
};

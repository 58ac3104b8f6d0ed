/*
 * Chooses the lights that reach one object and splits them into pixel lights, vertex lights and a
 * leftover colour. GatherLights writes sorted candidates into a scratch buffer; SelectLights turns
 * them into a header with records in a second buffer and then gives the scratch space back. At
 * draw time SetupVertexLights and ApplyObjectAmbient read a finished block and pass it to the
 * device and the global property sheet. Both buffers can move when they grow, so positions are
 * kept as offsets and candidates are copied out before an append.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
// The lights' property names, interned before the program starts so that their IDs follow link order.
const FastPropertyName kLightPropertyNames[] = {
    FastPropertyName("_SpotlightProjectionMatrix0"),
    FastPropertyName("_SpotlightProjectionMatrixB0"),
    FastPropertyName("_ObjectSpaceLightPos0"),
    FastPropertyName("_Object2Light0"),
    FastPropertyName("_LightTexture0"),
    FastPropertyName("_LightTextureB0"),
    FastPropertyName("_Light2World0"),
    FastPropertyName("_World2Light0"),
    FastPropertyName("_ShadowMapTexture"),
    FastPropertyName("_LightShadowData"),
    FastPropertyName("_LightSplitsNear"),
    FastPropertyName("_LightSplitsFar"),
    FastPropertyName("_ShadowOffsets0"),
    FastPropertyName("_ShadowOffsets1"),
    FastPropertyName("_ShadowOffsets2"),
    FastPropertyName("_ShadowOffsets3"),
    FastPropertyName("_LightColor0"),
    FastPropertyName("_ModelLightColor0"),
    FastPropertyName("_SpecularLightColor0"),
    FastPropertyName("_LightHackedDiffuse0"),
    FastPropertyName("_ObjectCenterModelLightColor0"),
    FastPropertyName("_World2Shadow"),
    FastPropertyName("_World2Shadow1"),
    FastPropertyName("_World2Shadow2"),
    FastPropertyName("_World2Shadow3"),
};

constexpr int kPixelLight = 0;
constexpr int kVertexLight = 1;

// Smaller ranks sort to the front. With pixel lighting on, rank 0 keeps a light a pixel light even
// past the limit, and rank 2 makes it a vertex light even when pixel slots are free.
int RankOf(const Light& light)
{
    switch (light.GetRenderMode())
    {
    case Light::kRenderModeImportant:
        return 0;
    case Light::kRenderModeNotImportant:
        return 2;
    default:
        // Unknown modes rank as automatic lights.
        return 1;
    }
}

float Luminance(const ColorRGBAf& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

/// The candidates from offset on; a buffer that has never grown has no bytes to point into.
LightCandidate* Candidates(LightBuffer& buffer, std::size_t offset)
{
    return buffer.GetData() != nullptr ? &buffer.At<LightCandidate>(offset) : nullptr;
}

// The candidate must live outside blocks: Append may reallocate, which would free the memory that
// a reference into blocks points to.
void AppendRecord(LightBuffer& blocks, const LightCandidate& candidate, int mode, float weight)
{
    const std::size_t at = blocks.Append(sizeof(LightCandidate));
    LightCandidate& record = blocks.At<LightCandidate>(at);
    record = candidate;
    record.mode = mode;
    record.weight = weight;
}

// The colour is taken once, at the given position, so a folded light shades the whole object
// evenly.
void Fold(LightBlock& block, const LightCandidate& candidate, float weight, const Vector3f& position)
{
    const ColorRGBAf c = candidate.light->GetColorForPosition(position) * weight;
    block.foldedColor[0] += c.r;
    block.foldedColor[1] += c.g;
    block.foldedColor[2] += c.b;
    block.foldedColor[3] += c.a;
}

bool SpotReaches(const Light& light, const AABB& localBounds, const Matrix4x4f& worldMatrix)
{
    // Written as a negation so that a NaN range is turned away along with zero and negative ones.
    if (!(light.GetRange() > 0.0f))
        return false;
    Matrix4x4f clip;
    // Combining the object's matrix with the light's clip matrix gives planes in the object's own
    // frame, so they can be tested against the local box instead of the looser world box.
    MultiplyMatrices4x4(light.GetWorldToSpotClipMatrix(), worldMatrix, clip);
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(clip, planes);
    std::uint32_t word = 0;
    return localBounds.IntersectsPlanes(planes, 0x3F, word);
}
} // namespace

std::size_t LightBuffer::Append(std::size_t bytes)
{
    const std::size_t offset = m_Size;
    Resize(m_Size + bytes);
    // Bytes past the old size may hold records of an earlier use, since Resize and Clear keep the
    // memory. SelectLights relies on the zeros for the folded colour it adds to.
    std::memset(m_Data.get() + offset, 0, bytes);
    return offset;
}

void LightBuffer::Resize(std::size_t size)
{
    if (size > m_Capacity)
    {
        // From a capacity of 64, a request for 100 bytes gives 128, but one for 200 gives 400. An
        // empty buffer takes the second way too, as doubling 0 stays 0.
        std::size_t capacity = m_Capacity * 2;
        if (capacity < size)
            capacity = size * 2;
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[capacity]);
        if (m_Size > 0)
            std::memcpy(data.get(), m_Data.get(), m_Size);
        // The old array is freed here, so pointers and references into the buffer are dead once it
        // has grown.
        m_Data = std::move(data);
        m_Capacity = capacity;
    }
    m_Size = size;
}

int GetMaxDeviceLights()
{
    const int count = gDeviceCapabilities.maxLights;
    // A count of zero or less is read as 8, and larger ones are cut: 4 stays 4, 16 becomes 8.
    return count > 0 ? std::min(count, 8) : 8;
}

int GetPixelLightCount()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetPixelLightCount() : 0;
}

int GatherLights(const RenderSettings& settings, const AABB& worldBounds, const AABB& localBounds,
                 const Matrix4x4f& worldMatrix, std::uint32_t layerMask, LightBuffer& scratch)
{
    const std::size_t first = scratch.GetSize();
    const Vector3f position = worldBounds.GetCenter();
    Matrix4x4f worldToObject;
    bool haveInverse = false;
    int count = 0;
    for (const auto& [light, bounds] : settings.GetLights())
    {
        if ((layerMask & light->GetCullingMask().m_Bits) == 0)
            continue;
        float brightness = 0.0f;
        switch (light->GetType())
        {
        case Light::kLightDirectional:
            brightness = Luminance(light->GetColorForPosition(position));
            break;
        case Light::kLightPoint:
        {
            if (!IntersectAABBAABB(worldBounds, bounds))
                continue;
            if (!haveInverse)
            {
                InvertAffineMatrix4x4(worldMatrix, worldToObject);
                haveInverse = true;
            }
            // The world matrix carries no scale, so a distance in the object's frame equals the
            // world distance and can be compared with the range. Just touching is not enough:
            // distance 5 with range 5 fails, as 25 < 25 is false.
            const Vector3f local = worldToObject.MultiplyPoint3(light->GetWorldPosition());
            const float range = light->GetRange();
            if (!(localBounds.SqrDistance(local) < range * range))
                continue;
            const ColorRGBAf c = light->GetColorForPosition(position);
            // A plain mean, where the other types use luminance: pure green scores 0.33 here and
            // 0.59 there, while grey scores the same.
            brightness = (c.r + c.g + c.b) * 0.33333334f;
            break;
        }
        case Light::kLightSpot:
            if (!IntersectAABBAABB(worldBounds, bounds) || !SpotReaches(*light, localBounds, worldMatrix))
                continue;
            brightness = Luminance(light->GetColorForPosition(position));
            break;
        default:
            continue;
        }
        const std::size_t at = scratch.Append(sizeof(LightCandidate));
        LightCandidate& candidate = scratch.At<LightCandidate>(at);
        candidate.light = light;
        candidate.rank = RankOf(*light);
        candidate.mode = kPixelLight;
        candidate.score = brightness * light->GetScoreFactor();
        candidate.weight = 1.0f;
        ++count;
    }
    // Sorts only what this call appended. If the buffer has never grown, begin is null and count
    // is 0, which is a valid empty range.
    LightCandidate* begin = Candidates(scratch, first);
    std::sort(begin, begin + count,
              [](const LightCandidate& a, const LightCandidate& b)
              {
                  if (a.rank != b.rank)
                      return a.rank < b.rank;
                  return a.score > b.score;
              });
    return count;
}

// If the gathered lights fit the limit, they all get a record at full weight. Otherwise the first
// pass fills the pixel slots and queues the rest, and the second deals the queue out to hardware
// lights and folds what remains. The light in the last slot is split by score, so its weight
// shifts gradually as brightness changes.
std::size_t SelectLights(const RenderSettings& settings, const SceneNode& node, const CullNode& record,
                         int pixelLightLimit, bool pixelLighting, LightBuffer& blocks, LightBuffer& scratch)
{
    const int maxLights = GetMaxDeviceLights();
    const std::size_t scratchStart = scratch.GetSize();
    const int limit = pixelLighting ? pixelLightLimit : 0;

    const std::size_t blockOffset = blocks.Append(sizeof(LightBlock));
    AABB worldBounds;
    // Despite its name, record.worldBounds is in the object's frame; the local worldBounds is that
    // box carried into world space.
    TransformAABB(record.worldBounds, record.worldMatrix, 0, worldBounds);
    const Vector3f position = worldBounds.GetCenter();
    const std::uint32_t layerMask = node.renderer != nullptr ? node.renderer->GetLayerMask() : 1u;
    const int n =
        GatherLights(settings, worldBounds, record.worldBounds, record.worldMatrix, layerMask, scratch);
    // Candidates are read by value: appending vertex candidates behind them may move the buffer.

    const int pixelSlots = std::min(std::max(limit, 0), n);
    const int vertexSlots = maxLights;

    if (n <= limit)
    {
        // Candidates are sorted by rank, so rank 2 lights come last and the vertex records land
        // behind the pixel ones, as the recount needs.
        for (int i = 0; i < n; ++i)
        {
            const LightCandidate c = *Candidates(scratch, scratchStart + i * sizeof(LightCandidate));
            AppendRecord(blocks, c, c.rank == 2 ? kVertexLight : kPixelLight, 1.0f);
        }
    }
    else
    {
        // First pass: pixel lights go straight to the block, vertex candidates queue behind the gathered
        // ones in scratch.
        const std::size_t vertexStart = scratch.GetSize();
        int vertexCandidates = 0;
        auto queueVertex = [&](const LightCandidate& c, float weight)
        {
            const std::size_t at = scratch.Append(sizeof(LightCandidate));
            LightCandidate& v = scratch.At<LightCandidate>(at);
            v = c;
            v.mode = kVertexLight;
            v.weight = weight;
            ++vertexCandidates;
        };
        const int P = pixelSlots;
        // With a limit of 2, ranks 1, 1, 1, 2 give one full pixel light, one split light and two
        // queued ones. Ranks 0, 0, 0, 1 give three pixel lights, one past the limit, and one
        // queued.
        for (int i = 0; i < n; ++i)
        {
            const LightCandidate c = *Candidates(scratch, scratchStart + i * sizeof(LightCandidate));
            if (c.rank == 2)
                queueVertex(c, 1.0f);
            else if (i < P - 1 || c.rank == 0)
                AppendRecord(blocks, c, kPixelLight, 1.0f);
            else if (i > P - 1)
                queueVertex(c, 1.0f);
            else
            {
                // The last pixel slot cross-fades with the next candidate.
                const LightCandidate next =
                    *Candidates(scratch, scratchStart + (i + 1) * sizeof(LightCandidate));
                const float b = next.score;
                // A rank 2 light never takes a pixel slot, so there is no rival to fade towards
                // and this light keeps full weight.
                if (next.rank == 2)
                {
                    AppendRecord(blocks, c, kPixelLight, 1.0f);
                    continue;
                }
                const float a = c.score;
                float T = a + b;
                if (i > 0)
                {
                    const LightCandidate prev =
                        *Candidates(scratch, scratchStart + (i - 1) * sizeof(LightCandidate));
                    // An automatic light in front draws T towards its score. For cs 1, a 0.6 and b
                    // 0.2, d is 0.4, t about 0.5 and T about 0.9, so f is 0.4 / 0.7, about 0.57.
                    // Without one T stays a + b.
                    if (prev.rank != 0)
                    {
                        const float cs = prev.score;
                        const float d = cs - a;
                        const float t = b < d ? b / (d + 0.001f) : 1.0f;
                        T = (a + b) * (1.0f - t) + t * cs;
                    }
                }
                // f falls to 0 as a sinks to b, where the two lights trade places; the share taken
                // away goes to the vertex queue. The 0.001 keeps the divisor above zero when the
                // scores are equal.
                const float f = std::clamp((a - b) / (T - b + 0.001f), 0.0f, 1.0f);
                AppendRecord(blocks, c, kPixelLight, f);
                queueVertex(c, 1.0f - f);
            }
        }

        // Second pass: hardware slots for the vertex candidates; the last slot cross-fades with the next
        // candidate, the rest is folded into the ambient term.
        const int V = vertexSlots;
        for (int j = 0; j < vertexCandidates; ++j)
        {
            const LightCandidate c = *Candidates(scratch, vertexStart + j * sizeof(LightCandidate));
            if (j < V - 1)
                AppendRecord(blocks, c, kVertexLight, c.weight);
            else if (j == V - 1)
            {
                const float b =
                    j + 1 < vertexCandidates
                        ? Candidates(scratch, vertexStart + (j + 1) * sizeof(LightCandidate))->score
                        : 0.0f;
                const float prev =
                    j > 0 ? Candidates(scratch, vertexStart + (j - 1) * sizeof(LightCandidate))->score : 0.0f;
                // Scores of 0.5 before, 0.3 here and 0.1 after give 0.2 / 0.401, about half for
                // the slot and half for the folded colour; a missing neighbour counts as 0. The
                // clamp matters because the queue is ordered by rank first, so a later light can
                // be the brighter one.
                const float f = std::clamp((c.score - b) / (prev - b + 0.001f), 0.0f, 1.0f);
                AppendRecord(blocks, c, kVertexLight, f);
                Fold(blocks.At<LightBlock>(blockOffset), c, 1.0f - f, position);
            }
            else
                Fold(blocks.At<LightBlock>(blockOffset), c, c.weight, position);
        }
    }

    // Recount: the records are pixel ones first, then vertex ones.
    LightBlock& block = blocks.At<LightBlock>(blockOffset);
    const int recordCount =
        static_cast<int>((blocks.GetSize() - blockOffset - sizeof(LightBlock)) / sizeof(LightCandidate));
    const LightCandidate* records = block.GetRecords();
    int lastPixel = -1, lastVertex = -1;
    // The records form two runs, so the last index of each mode is enough to get both counts.
    for (int i = 0; i < recordCount; ++i)
    {
        if (records[i].mode == kPixelLight)
            lastPixel = i;
        else
            lastVertex = i;
    }
    block.pixelCount = lastPixel + 1;
    block.vertexCount = lastVertex >= 0 ? lastVertex + 1 - block.pixelCount : 0;
    if (!pixelLighting)
    {
        // With a limit of 0 only rank 0 lights can be pixel records. They are relabelled in place,
        // and a pixelCount of 0 makes the vertex run begin with them.
        LightCandidate* writable = const_cast<LightCandidate*>(records);
        for (int i = 0; i < block.pixelCount; ++i)
            writable[i].mode = kVertexLight;
        block.vertexCount = std::min(block.vertexCount + block.pixelCount, maxLights);
        block.pixelCount = 0;
    }
    scratch.Resize(scratchStart);
    return blockOffset;
}

void SetupVertexLights(const RenderSettings&, const LightBlock& block)
{
    const int maxLights = GetMaxDeviceLights();
    const int n = std::min(block.vertexCount, maxLights);
    const LightCandidate* records = block.GetRecords() + block.pixelCount;
    for (int j = 0; j < n; ++j)
        records[j].light->SetupVertexLight(j, records[j].weight);
    if (gGfxDevice == nullptr)
        return;
    // Slots this block leaves empty are switched off, or lights set for an earlier object would
    // still shine on this one.
    for (int j = std::max(n, 0); j < maxLights; ++j)
        gGfxDevice->DisableLight(j);
}

void DisableAllDeviceLights()
{
    if (gGfxDevice == nullptr)
        return;
    const int maxLights = GetMaxDeviceLights();
    for (int j = 0; j < maxLights; ++j)
        gGfxDevice->DisableLight(j);
}

void RenderSettings::ApplyObjectAmbient(const LightBlock& block, const ColorRGBAf& materialColor) const
{
    const ColorRGBAf folded(block.foldedColor[0], block.foldedColor[1], block.foldedColor[2],
                            block.foldedColor[3]);
    // Folded light counts a quarter: ambient 0.2 and folded 0.4 make 0.3. A material colour of 0.5
    // then gives 0.15 in m and 0.075 in the halved sheet values, which carry the material's own
    // alpha.
    const ColorRGBAf total = m_AmbientLight + folded * 0.25f;
    const ColorRGBAf m = total * materialColor;
    if (Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0))
    {
        using namespace Tintvault;
        sheet->SetVectorXYZW(GetBuiltinVectorID(kBuiltinSceneAmbient), total.r, total.g, total.b, total.a);
        sheet->SetVectorXYZW(GetBuiltinVectorID(kBuiltinMultiModelAmbient), m.r, m.g, m.b, m.a);
        sheet->SetVectorXYZW(GetBuiltinVectorID(kBuiltinPPLAmbient), 0.5f * m.r, 0.5f * m.g, 0.5f * m.b,
                             materialColor.a);
        sheet->SetVectorXYZW(GetBuiltinVectorID(kBuiltinModelAmbient), 0.5f * m.r, 0.5f * m.g, 0.5f * m.b,
                             materialColor.a);
    }
    if (gGfxDevice != nullptr)
    {
        const float ambient[4] = {0.5f * total.r, 0.5f * total.g, 0.5f * total.b, 0.5f * total.a};
        gGfxDevice->SetAmbient(ambient);
    }
}

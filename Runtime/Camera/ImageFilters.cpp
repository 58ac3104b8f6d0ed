/*
 * Runs a camera's image filters as a chain, in which each filter reads the texture that the step
 * before it wrote and the last one writes the real target. Prepare must come first: it borrows the
 * temporary textures and switches the chain on. GetTargetForStep then names the texture of a step,
 * step 0 being the input of the first filter, and Apply walks the steps. While the chain is off,
 * every step resolves to the target itself and Apply does nothing. A shared copy filter stands in
 * when a camera copy is needed but no filter is present.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Shaders/CameraCopyFlag.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>

namespace
{
constexpr int kTexDimRect = 5;

CameraCopyFilter* gCopyFilter = nullptr;
Zelvo::Material* gCopyMaterial = nullptr;
// Once the device has refused a surface it refuses every later one: the chain stays off from then on
// instead of failing (and logging) every frame.
bool gSurfacesRefused = false;

// Depth test and culling are off so the quad covers the destination whatever its depth or winding,
// and depth is left unwritten.
const char* const kCopyShader =
    "Shader \"Hidden/BlitCopy\" {\n\tSubShader { Pass {\n \t\tZTest Always Cull Off ZWrite Off\n"
    "\t\tSetTexture [_CopyTex] { combine texture }\t}}\n}";

bool IsRectTexture(RenderTexture* texture)
{
    return texture != nullptr && texture->GetDimension() == kTexDimRect;
}

bool HasSurface(RenderTexture* texture)
{
    // A null texture fails without setting the flag; only a failed Create shuts the chains off.
    if (texture == nullptr || gSurfacesRefused)
        return false;
    if (texture->IsCreated() || texture->Create())
        return true;
    gSurfacesRefused = true;
    return false;
}
} // namespace

bool AreImageFiltersUsable()
{
    return RenderTexture::IsEnabled() && gDeviceCapabilities.hasRenderToTexture != 0;
}

ImageFilters::~ImageFilters()
{
    ReleaseTemporaries();
}

void ImageFilters::AddImageFilter(ImageFilter* filter)
{
    const int order = filter->GetSortOrder();
    auto it = m_Filters.end();
    // Searches from the back and passes only larger orders, so filters of equal order keep the
    // order they were added in: 2 added to 1, 3 lands between them. The pointer is stored without
    // a duplicate check or a transfer of ownership.
    while (it != m_Filters.begin() && (*(it - 1))->GetSortOrder() > order)
        --it;
    m_Filters.insert(it, filter);
}

void ImageFilters::RemoveImageFilter(ImageFilter* filter)
{
    auto it = std::find(m_Filters.begin(), m_Filters.end(), filter);
    if (it != m_Filters.end())
        m_Filters.erase(it);
}

void ImageFilters::Prepare(RenderTexture* target)
{
    // Cleared first, so the early returns leave the chain off.
    m_Active = false;
    if (!AreImageFiltersUsable())
        return;
    ReleaseTemporaries();
    // The copy filter is added only to an empty chain, since another filter already routes the
    // image through a texture. It is removed again once it is the sole filter and no longer
    // needed.
    if (IsCameraCopyNeeded() && target == nullptr)
    {
        if (m_Filters.empty())
            AddImageFilter(&CameraCopyFilter::Get());
    }
    else if (m_Filters.size() == 1 && CameraCopyFilter::Exists() && m_Filters[0] == &CameraCopyFilter::Get())
        m_Filters.clear();
    if (m_Filters.empty())
        return;

    RenderBufferManager& buffers = GetRenderBufferManager();
    const size_t n = m_Filters.size();
    bool needsTwo = false;
    // One filter needs just its input texture. With a rectangle target, the target itself serves
    // as the second buffer.
    if (n == 1 || IsRectTexture(target))
        m_TempBuffers[0] = buffers.GetTempBuffer(-1, -1, 2, 0, false, false);
    else
    {
        // Chooses the slots so that the buffer requested with 2 is the one step 0 reads: slot 1
        // for two filters, slot 0 for three.
        const size_t k = n % 2;
        m_TempBuffers[k] = buffers.GetTempBuffer(-1, -1, 0, 0, false, false);
        m_TempBuffers[1 - k] = buffers.GetTempBuffer(-1, -1, 2, 0, false, false);
        needsTwo = true;
    }
    const bool ready = HasSurface(m_TempBuffers[0]) && (!needsTwo || HasSurface(m_TempBuffers[1]));
    if (!ready)
    {
        // Without its surfaces the chain stays off and hands back what it borrowed.
        ReleaseTemporaries();
        return;
    }
    m_Active = true;
}

RenderTexture* ImageFilters::TargetForStep(int step, int filterCount, RenderTexture* a, RenderTexture* b,
                                           RenderTexture* target, bool rectTarget)
{
    if (step >= filterCount)
        return target;
    if (rectTarget)
        b = target;
    // Counts from the end, so the last filter reads a: three filters use a, b, a, target and two
    // use b, a, target. When b is the target, this keeps the last filter from reading the texture
    // it writes.
    return (filterCount - step) % 2 == 1 ? a : b;
}

RenderTexture* ImageFilters::GetTargetForStep(int step, RenderTexture* target) const
{
    if (!m_Active)
        return target;
    return TargetForStep(step, static_cast<int>(m_Filters.size()), m_TempBuffers[0], m_TempBuffers[1], target,
                         IsRectTexture(target));
}

void ImageFilters::Apply(RenderTexture* target)
{
    if (!m_Active || !AreImageFiltersUsable())
        return;
    // A filter may add or remove filters: the count is read at every step.
    for (size_t i = 0; i < m_Filters.size(); ++i)
        m_Filters[i]->RenderImage(GetTargetForStep(static_cast<int>(i), target),
                                  GetTargetForStep(static_cast<int>(i) + 1, target));
}

void ImageFilters::ReleaseTemporaries()
{
    // Iterates by reference so the slots themselves are nulled and a repeated call releases
    // nothing twice.
    for (RenderTexture*& buffer : m_TempBuffers)
    {
        if (buffer != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(buffer);
        buffer = nullptr;
    }
    m_Active = false;
}

CameraCopyFilter& CameraCopyFilter::Get()
{
    if (gCopyFilter == nullptr)
        gCopyFilter = new CameraCopyFilter();
    return *gCopyFilter;
}

// Lets Prepare look for the shared filter without creating it.
bool CameraCopyFilter::Exists()
{
    return gCopyFilter != nullptr;
}

void CameraCopyFilter::RenderImage(RenderTexture* source, RenderTexture* destination)
{
    static const FastPropertyName kCopyTex("_CopyTex");
    if (gCopyMaterial == nullptr)
        gCopyMaterial = Zelvo::Material::CreateMaterialFromShaderText(kCopyShader, 13);
    // Activated before the matrix is loaded, because the half-texel offset depends on the active
    // target.
    RenderTexture::SetActive(destination, -1);
    if (source != nullptr)
        source->SetGlobalShaderProperty(kCopyTex.index);
    if (gGfxDevice == nullptr || gCopyMaterial == nullptr)
        return;
    GfxDeviceGLES& device = *gGfxDevice;
    // Saves the matrices that the full-screen set-up overwrites; the pop at the end restores them.
    device.PushMatrices();
    LoadFullScreenOrthoMatrix();
    gCopyMaterial->SetPass(0);
    device.ImmediateBegin(2);
    // The projection spans the unit square, so the same numbers serve as positions and texture
    // coordinates.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
    device.PopMatrices();
}

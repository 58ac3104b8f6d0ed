/*
 * Lends render textures and takes them back for reuse. GetTempBuffer turns size codes into pixels,
 * then moves a matching texture from the free set to the taken set or creates one.
 * ReleaseTempBuffer moves it back with the current frame number, and GarbageCollect advances that
 * number and destroys what has waited too long.
 */
#include "Runtime/Camera/RenderBufferManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
bool IsPowerOfTwoSize(int value)
{
    // A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 leaves 64.
    return value > 0 && (value & (value - 1)) == 0;
}

// What the device could ever render into; a script's request past it gets null at once rather than a
// texture that fails when it is first used.
int MaxRenderSize()
{
    const int limit = gDeviceCapabilities.maxRenderTextureSize;
    // Used when the device reports no limit.
    return limit > 0 ? limit : 4096;
}
} // namespace

RenderBufferManager& GetRenderBufferManager()
{
    static RenderBufferManager manager;
    return manager;
}

// The shifts round down and the third rounds to nearest: a side of 801 gives 400 for -2, 267 for
// -3 and 200 for -4. Other values come back unchanged, so a plain size passes through and an
// unknown negative code fails the size test in GetTempBuffer.
int RenderBufferManager::ResolveRelativeSize(int code, int dimension)
{
    switch (code)
    {
    case -1:
        return dimension;
    case -2:
        return dimension >> 1;
    case -3:
        return static_cast<int>(std::round(static_cast<float>(dimension) * 0.33333334f));
    case -4:
        return dimension >> 2;
    default:
        return code;
    }
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  bool cubemap, bool powerOfTwo)
{
    // One code is enough to need the camera: 256 by -2 in an 800 by 600 rectangle becomes 256 by
    // 300.
    if (width < 1 || height < 1)
    {
        if (cubemap)
            return nullptr;
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return nullptr;
        const Rectf rect = camera->GetScreenViewportRect();
        width = ResolveRelativeSize(width, static_cast<int>(rect.width));
        height = ResolveRelativeSize(height, static_cast<int>(rect.height));
    }
    else if (cubemap && (!IsPowerOfTwoSize(width) || width != height))
        return nullptr;
    // A code other than the four, or a rectangle that resolves to nothing, leaves no usable size.
    if (width < 1 || height < 1 || width > MaxRenderSize() || height > MaxRenderSize())
        return nullptr;

    for (auto it = m_FreeTextures.begin(); it != m_FreeTextures.end(); ++it)
    {
        RenderTexture* texture = it->second.Get();
        // A texture destroyed elsewhere leaves a null reference in the set, which is passed over
        // here.
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != colorFormat || texture->GetIsCubemap() != cubemap ||
            texture->GetIsPowerOfTwo() != powerOfTwo || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        // Inserted before the erase, which destroys the element that it points to.
        m_TakenTextures.insert(it->second);
        m_FreeTextures.erase(it);
        return texture;
    }

    auto* texture = static_cast<RenderTexture*>(Object::Produce(ClassID(RenderTexture)));
    if (texture == nullptr)
        return nullptr;
    ++m_TempBufferCounter;
    texture->SetIsPowerOfTwo(powerOfTwo);
    texture->SetHideFlags(4);
    texture->SetName(Format("TempBuffer %d", m_TempBufferCounter));
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetIsCubemap(cubemap);
    m_TakenTextures.insert(PPtr<RenderTexture>(texture));
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const PPtr<RenderTexture> reference(texture);
    // Erasing nothing means the texture was not lent or was already given back, so it cannot enter
    // the free set twice.
    if (m_TakenTextures.erase(reference) == 0)
    {
        LogMessageWithLocation("Attempting to release RenderTexture that were not gotten as a temp buffer", 0,
                               "Runtime/Graphics/RenderBufferManager", 201, 1, texture->GetInstanceID(), 0);
        return;
    }
    m_FreeTextures.insert(std::make_pair(m_CurrentFrame, reference));
}

void RenderBufferManager::GarbageCollect()
{
    ++m_CurrentFrame;
    for (auto it = m_FreeTextures.begin(); it != m_FreeTextures.end();)
    {
        // A texture given back in frame 10 survives up to frame 15 and goes in frame 16. A stamp
        // ahead of the counter counts as expired too.
        if (m_CurrentFrame - it->first > 5 || m_CurrentFrame < it->first)
        {
            DeleteObject(it->second.Get());
            it = m_FreeTextures.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    // Lent textures go as well, so pointers that borrowers still hold are dead afterwards.
    for (const PPtr<RenderTexture>& texture : m_TakenTextures)
        DeleteObject(texture.Get());
    m_TakenTextures.clear();
    for (const auto& entry : m_FreeTextures)
        DeleteObject(entry.second.Get());
    m_FreeTextures.clear();
}

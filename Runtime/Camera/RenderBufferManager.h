#pragma once
// Render textures lent for short-lived use: the image-filter chain, camera renders into cube maps, the
// render-to-texture passes and scripts. A texture given back waits in a pool where a later request with
// exactly the same parameters takes it again; one nobody takes for more than five frames is destroyed.
// The pool owns every texture it hands out: borrowers give them back instead of destroying them.

#include "Runtime/BaseClasses/PPtr.h"

#include <set>
#include <utility>

class RenderTexture;

class RenderBufferManager
{
public:
    /// Width and height below 1 are size codes of the current camera's pixel rectangle: -1 the whole
    /// side, -2 half, -3 a third, -4 a quarter. Null when a code has no camera to refer to, for a cube
    /// map that is not square and a power of two, and for sizes the device cannot render into.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cubemap,
                                 bool powerOfTwo);
    /// Gives a lent texture back; null is ignored, anything else not lent is an error.
    void ReleaseTempBuffer(RenderTexture* texture);
    /// Once per frame: destroys the textures given back more than five frames ago.
    void GarbageCollect();
    /// Destroys every texture of the pool, lent or not.
    void Cleanup();

    static int ResolveRelativeSize(int code, int dimension);

    size_t GetFreeCount() const { return m_FreeTextures.size(); }
    size_t GetTakenCount() const { return m_TakenTextures.size(); }
    int GetCurrentFrame() const { return m_CurrentFrame; }

private:
    std::set<std::pair<int, PPtr<RenderTexture>>> m_FreeTextures;
    std::set<PPtr<RenderTexture>> m_TakenTextures;
    int m_CurrentFrame = 0;
    int m_TempBufferCounter = 0;
};

RenderBufferManager& GetRenderBufferManager();

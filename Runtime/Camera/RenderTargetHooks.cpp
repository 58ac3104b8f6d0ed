/*
 * Keeps one global pointer to the installed hooks and forwards target switches and reference
 * lookups to it, answering null or doing nothing while none is installed.
 */
#include "Runtime/Camera/RenderTargetHooks.h"

namespace
{
RenderTargetHooks* gRenderTargetHooks = nullptr;
}

void SetRenderTargetHooks(RenderTargetHooks* hooks)
{
    // The pointer is not owned, so the hooks object must outlive its installation.
    gRenderTargetHooks = hooks;
}

RenderTargetHooks* GetRenderTargetHooks()
{
    return gRenderTargetHooks;
}

RenderTexture* GetActiveRenderTexture()
{
    return gRenderTargetHooks != nullptr ? gRenderTargetHooks->GetActive() : nullptr;
}

void SetActiveRenderTexture(RenderTexture* texture, int face)
{
    if (gRenderTargetHooks != nullptr)
        gRenderTargetHooks->SetActive(texture, face);
}

RenderTexture* RenderTexturePPtr::Get() const
{
    if (m_InstanceID == 0 || gRenderTargetHooks == nullptr)
        return nullptr;
    return gRenderTargetHooks->ResolveRenderTexture(m_InstanceID);
}

#pragma once
// What the camera code needs of render textures. The texture code installs its hooks; until it does, no
// reference resolves to a render texture and every camera draws to the screen.

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

class RenderTexture;

class RenderTargetHooks
{
public:
    virtual ~RenderTargetHooks() = default;
    /// The render texture of that instance ID, loading it when needed; null for anything else.
    virtual RenderTexture* ResolveRenderTexture(int instanceID) = 0;
    virtual int GetWidth(RenderTexture& texture) = 0;
    virtual int GetHeight(RenderTexture& texture) = 0;
    virtual bool IsCubemap(RenderTexture& texture) = 0;
    /// Makes the texture (null: the screen) the target; face -1 for textures that are not cube maps.
    virtual void SetActive(RenderTexture* texture, int face) = 0;
    virtual RenderTexture* GetActive() = 0;
};

void SetRenderTargetHooks(RenderTargetHooks* hooks);
RenderTargetHooks* GetRenderTargetHooks();

/// The render texture last made active; null for the screen (and always without hooks).
RenderTexture* GetActiveRenderTexture();
void SetActiveRenderTexture(RenderTexture* texture, int face = -1);

/// A stored reference to a render texture ("PPtr<RenderTexture>"), resolved through the hooks.
class RenderTexturePPtr
{
public:
    RenderTexturePPtr() = default;
    static RenderTexturePPtr FromInstanceID(int instanceID)
    {
        RenderTexturePPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    RenderTexture* Get() const;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }

    friend bool operator==(const RenderTexturePPtr& a, const RenderTexturePPtr& b)
    {
        return a.m_InstanceID == b.m_InstanceID;
    }

private:
    int m_InstanceID = 0;
};

template <>
struct SerializeTraits<RenderTexturePPtr> : ReferenceSerializeTraits<RenderTexturePPtr>
{
};

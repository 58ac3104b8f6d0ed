#pragma once
// A projector draws its material onto the renderers inside a frustum of its own: inside each camera's
// render loop (a Renderable at queue 2501) it finds, through the scene tree, every renderer in its
// frustum that the camera also sees and draws that geometry again with each pass of its material. The
// material reads "_Projector" (texture coordinates of the projection), "_ProjectorDistance" (0 at the
// projector, 1 at the far plane) and "_ProjectorClip" (0 at the near plane, 1 at the far plane).

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Matrix4x4.h"

#include <string>

namespace Zelvo
{
class Material;
}

class Projector : public Behaviour, public Renderable
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Projector)
public:
    explicit Projector(int mode) : Behaviour(mode) {}
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderObject(int renderQueue, Shader* replacementShader, const std::string& replacementTag) override;
    void PreCullObject() override {}

    Matrix4x4f GetProjectionMatrix() const;
    /// True when the settings give no frustum: the clip planes the wrong way round (as a camera's would
    /// be), a perspective near plane not above 0 or a field of view outside (0, 180), an orthographic size
    /// or an aspect of 0 or no finite number, or a projection that overflows a float. Such a projector
    /// projects on nothing, and says so once.
    bool IsDegenerate() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value);
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value);
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    int GetIgnoreLayers() const { return static_cast<int>(m_IgnoreLayers.m_Bits); }
    void SetIgnoreLayers(int layers);
    Zelvo::Material* GetMaterial() const { return m_Material.Get(); }
    void SetMaterial(PPtr<Zelvo::Material> material) { m_Material = material; }

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Zelvo::Material> m_Material;
    BitField m_IgnoreLayers;
    // Set once a degenerate frustum was reported; a change to the frustum lets the next one be told.
    bool m_DegenerateReported = false;
    // Set once a frustum placed at a position or rotation that is no number was reported; a draw in a
    // sound place lets the next one be told.
    bool m_PlacementReported = false;
};

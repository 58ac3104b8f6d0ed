#pragma once
// Lens flares: the Flare asset (one texture holding several images and the list of quads drawn along the
// line from the flare's point through the screen centre), the LensFlare component that places one in the
// world, the FlareLayer that makes a camera draw flares, and the FlareManager, the one registry of flares
// that tests each against every flare camera's view and the physics scene and fades it in and out.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <map>
#include <string>
#include <vector>

class Camera;
class Shader;
class Texture;
namespace Zelvo
{
class Material;
}

struct FlareElement
{
    unsigned int m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

/// A rectangle of texture coordinates.
struct FlareTexRect
{
    float uMin, uMax, vMin, vMax;
};

class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Flare)
public:
    explicit Flare(int mode) : NamedObject(mode) {}

    /// The inset is measured again at the next draw.
    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    /// Draws every element for a flare at camera-space point p with brightness b and light colour L; the
    /// flare pass is set and the texture bound by the caller.
    void Render(const Vector3f& p, float brightness, const ColorRGBAf& lightColor);
    FlareTexRect GetElementTexCoords(int imageIndex) const;

    Texture* GetTexture() const;
    void SetTexture(PPtr<Texture> texture) { m_FlareTexture = texture; }
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }
    /// Half a texel of the texture, (-1, -1) until the first draw measures it.
    void SetTexelInset(float u, float v)
    {
        m_TexelInsetU = u;
        m_TexelInsetV = v;
    }

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;
    float m_TexelInsetU = -1.0f;
    float m_TexelInsetV = -1.0f;
};

class LensFlare : public Behaviour
{
    DECLARE_OBJECT_CLASS(LensFlare, Behaviour)
    DECLARE_OBJECT_SERIALIZE(LensFlare)
public:
    explicit LensFlare(int mode) : Behaviour(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    /// Pushes position, look, brightness and colour into the manager's entry.
    void UpdateFlare();

    Flare* GetFlare() const { return m_Flare.Get(); }
    void SetFlare(PPtr<Flare> flare);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    int GetHandle() const { return m_Handle; }

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    float m_Brightness = 1.0f;
    NonFiniteFileValues m_FileValues;
    bool m_Directional = false;
    int m_Handle = 0;
};

/// Makes its camera draw the flares after the scene.
class FlareLayer : public RenderLayer
{
    DECLARE_OBJECT_CLASS(FlareLayer, RenderLayer)
    DECLARE_OBJECT_SERIALIZE(FlareLayer)
public:
    explicit FlareLayer(int mode) : RenderLayer(mode) {}
    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    void LayerPreRender(Shader*, const std::string&) override {}
    void LayerPostRender(Shader* replacementShader, const std::string& replacementTag) override;
};

struct FlareEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    PPtr<Flare> flare;
    uint32_t layerMask = 0xFFFFFFFFu;
    float brightness = 0.0f;
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    int handle = 0;
    bool directional = false;
};

class FlareManager
{
public:
    /// The manager, with the flare material made first on first use.
    static FlareManager& Get();

    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& vector, bool directional, float brightness,
                     uint32_t layerMask, const ColorRGBAf& color);
    void DeleteFlare(int handle);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    /// Moves every visibility of the current camera towards seen or hidden.
    void UpdateVisibility();
    /// Updates the current camera's visibilities and draws its visible flares.
    void RenderFlares(Shader* replacementShader, const std::string& replacementTag);

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    /// The camera's visibilities, one per entry; null for a camera that is not registered.
    const std::vector<float>* GetVisibilities(Camera& camera) const;
    static Zelvo::Material* GetFlareMaterial();

private:
    // Keyed by the camera's instance ID, so that a camera destroyed without leaving cannot be mistaken for
    // a later one made at the same address.
    std::map<int, std::vector<float>> m_CameraVisibilities;
    std::vector<FlareEntry> m_Entries;
};

/// The texture rectangle of image i in a flare texture of that layout with a half-texel inset.
FlareTexRect GetFlareTexCoords(int layout, int imageIndex, float insetU, float insetV);

#pragma once
// Halos: soft glowing discs round a point. The Halo component puts one round its game object and lights
// with their halo switched on put one round themselves; all of a level's halos live in its HaloManager,
// a Renderable at queue 3000 that draws every halo in front of the camera as one triangle strip.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <vector>

namespace Zelvo
{
class Material;
}

class Halo : public Behaviour
{
    DECLARE_OBJECT_CLASS(Halo, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Halo)
public:
    explicit Halo(int mode) : Behaviour(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    /// Pushes position, colour, size and layer into the manager's entry.
    void UpdateHalo();

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    int GetHandle() const { return m_Handle; }

private:
    StoredVertexColor m_Color = ColorRGBA32(128, 128, 128, 255);
    float m_Size = 5.0f;
    NonFiniteFileValues m_FileValues;
    int m_Handle = 0;
};

struct HaloEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int handle = 0;
    uint32_t layerMask = 1;
};

class HaloManager : public LevelGameManager, public Renderable
{
    DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(HaloManager)
public:
    /// Halos past this many are not drawn (one strip of 21 vertices each).
    static constexpr int kMaxHalos = 3120;

    explicit HaloManager(int mode);
    ~HaloManager() override;

    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);
    void DeleteHalo(int handle);
    const std::vector<HaloEntry>& GetEntries() const { return m_Halos; }

    void RenderObject(int renderQueue, Shader* replacementShader, const std::string& replacementTag) override;
    void PreCullObject() override {}

    static Zelvo::Material* GetHaloMaterial();

private:
    std::vector<HaloEntry> m_Halos;
};

/// The level's halo manager; null while the level has none.
HaloManager* GetHaloManager();

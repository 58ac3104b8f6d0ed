#pragma once
// LineRenderer: a polyline drawn as a camera-facing ribbon, its points in world space or in the space of
// its own transform, with widths and colours from its first point to its last.

#include "Runtime/Camera/LineBuilder.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <vector>

class LineRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(LineRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(LineRenderer)
public:
    explicit LineRenderer(int mode);
    ~LineRenderer() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    AABB GetWorldAABB() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex) override;
    AABB GetLocalAABB() override;

    /// Logs and changes nothing for an index outside the points.
    void SetPosition(int index, const Vector3f& position);
    /// A negative count is taken as 0; new points start at the origin.
    void SetVertexCount(int count);
    void SetUseWorldSpace(bool useWorldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBA32& start, const ColorRGBA32& end);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const LineStripParams& GetParameters() const { return m_Parameters; }
    bool IsGeometryDirty() const { return m_GeometryDirty; }

private:
    void GeometryChanged();

    bool m_GeometryDirty = false;
    bool m_UseWorldSpace = false;
    LineStripParams m_Parameters;
    std::vector<Vector3f> m_Positions;
    NonFiniteFileValues m_FileValues;
};

#pragma once
// TrailRenderer: a fading ribbon behind a moving object. It records the object's world position whenever
// the object has moved far enough since the last point, drops points older than m_Time seconds, and draws
// the points newest first (the newest replaced by the object's current position) with five colours from
// head to tail. It can destroy its game object once the trail has faded out.

#include "Runtime/Camera/LineBuilder.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <deque>

class TrailRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(TrailRenderer)
public:
    explicit TrailRenderer(int mode);
    ~TrailRenderer() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(int mode) override;
    AABB GetWorldAABB() override;
    /// The trail's per-frame step: ages and records points, then queues itself for the next frame.
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex) override;
    AABB GetLocalAABB() override;

    void OnTransformChanged() { m_Moved = true; }

    float GetTime() const { return m_Time; }
    void SetTime(float time);
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width);
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width);
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_AutodestructState != 0; }
    void SetAutodestruct(bool autodestruct);
    int GetAutodestructState() const { return m_AutodestructState; }
    void SetColor(int index, const ColorRGBA32& color) { m_Colors[index] = color; }
    const ColorRGBA32& GetColor(int index) const { return m_Colors[index]; }

    const std::deque<Vector3f>& GetPoints() const { return m_Points; }
    const std::deque<float>& GetTimes() const { return m_Times; }

private:
    bool m_Moved = false;
    LineStripParams m_Parameters;
    // Newest at the front.
    std::deque<Vector3f> m_Points;
    std::deque<float> m_Times;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    ColorRGBA32 m_Colors[5];
    NonFiniteFileValues m_FileValues;
    AABB m_Bounds{Vector3f::zero, Vector3f::zero};
    // 0 off, 1 armed, 2 armed and the trail has been visible.
    int m_AutodestructState = 0;
};

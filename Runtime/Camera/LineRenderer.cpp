/*
 * Turns a list of points, two widths and two colours into one DrawLineStrip call per Render, with
 * the points brought to world space first. Changes that move the line set a dirty mark and queue
 * the renderer; UpdateSceneRegistration then reports new bounds and clears the mark. A line needs
 * two points, so loading and resizing set the visible flag from the point count, and Render tests
 * the count again. The bounds are worked out from the points whenever they are asked for.
 */
#include "Runtime/Camera/LineRenderer.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS_WITH_INIT(LineRenderer);
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

namespace
{
/// The stored form of the strip's widths and colours.
struct StoredLineParameters
{
    float startWidth;
    float endWidth;
    StoredVertexColor m_StartColor;
    StoredVertexColor m_EndColor;
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 2048);
        transfer.Transfer(endWidth, "endWidth", 2048);
        transfer.Transfer(m_StartColor, "m_StartColor", 2048);
        transfer.Transfer(m_EndColor, "m_EndColor", 2048);
    }
};

// Null when the component has no game object or the object has no transform; the callers then use
// the points as they stand.
Transform* OwnTransform(Zelvo::Component& component)
{
    Zelvo::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The matrix is applied to each point and not to a finished box, because a rotated box must be
// boxed again and comes out larger than the points need.
AABB BoxOfPoints(const std::vector<Vector3f>& points, const Matrix4x4f* matrix)
{
    MinMaxAABB box;
    for (const Vector3f& p : points)
        box.Encapsulate(matrix != nullptr ? matrix->MultiplyPoint3(p) : p);
    return MinMaxAABBToAABB(box);
}
} // namespace

void LineRenderer::InitializeClass()
{
    // Lets data that carries the field as m_WorldSpace load into m_UseWorldSpace, the name
    // Transfer uses.
    RegisterSerializedFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

LineRenderer::LineRenderer(int mode) : Renderer(mode)
{
    m_Visible = false;
}

LineRenderer::~LineRenderer() = default;

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 2048);
    // The copy is filled before the transfer, so a value the transfer leaves alone comes back
    // unchanged.
    StoredLineParameters stored{m_Parameters.startWidth, m_Parameters.endWidth, m_Parameters.startColor,
                                m_Parameters.endColor};
    transfer.Transfer(stored, "m_Parameters", 2048);
    m_Parameters.startWidth = stored.startWidth;
    m_Parameters.endWidth = stored.endWidth;
    m_Parameters.startColor = stored.m_StartColor;
    m_Parameters.endColor = stored.m_EndColor;
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    if (TransferFunction::IsReading())
    {
        // One NaN point or width would spoil the whole strip.
        for (Vector3f& position : m_Positions)
            m_FileValues.Replace(position, Vector3f::zero, "m_Positions");
        m_FileValues.Replace(m_Parameters.startWidth, 1.0f, "startWidth");
        m_FileValues.Replace(m_Parameters.endWidth, 1.0f, "endWidth");
    }
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    // Two points are the fewest that make a strip, so SetVisible below needs no test of the count.
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "line renderer");
    // Transfer fills m_Positions directly, without SetVertexCount, so the flag has to be brought
    // in line here.
    SetVisible(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        m_GeometryDirty = true;
}

// Only marks and queues: several setter calls before the next update cost a single BoundsChanged.
void LineRenderer::GeometryChanged()
{
    m_GeometryDirty = true;
    SetInPendingUpdateList(true);
}

void LineRenderer::UpdateSceneRegistration()
{
    Super::UpdateSceneRegistration();
    if (m_GeometryDirty)
    {
        BoundsChanged();
        m_GeometryDirty = false;
    }
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetDirty();
    GeometryChanged();
    // Compared as signed numbers before the cast to size_t, where -1 would turn into a huge index.
    if (index < 0 || index >= static_cast<int>(m_Positions.size()))
    {
        LogStdStringWithLocation("LineRenderer.SetPosition index out of bounds!", 0,
                                 "Runtime/Filters/Misc/LineRenderer", 55, kLogError, GetInstanceID(), 0);
        return;
    }
    m_Positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetVertexCount(int count)
{
    GeometryChanged();
    // Clamped before the cast for the same reason. Growing from 2 to 4 keeps the first two points.
    m_Positions.resize(static_cast<size_t>(std::max(count, 0)), Vector3f::zero);
    SetVisible(m_Positions.size() > 1);
    SetDirty();
}

// The points are not converted: the same numbers are read in the other space from now on, so the
// line jumps unless the transform is the identity.
void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    SetDirty();
    GeometryChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    GeometryChanged();
    SetDirty();
}

void LineRenderer::SetColors(const ColorRGBA32& start, const ColorRGBA32& end)
{
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
    // Colours do not move the line, so no bounds update is queued; the next Render reads them from
    // m_Parameters.
    SetDirty();
}

void LineRenderer::Render(int)
{
    const int n = static_cast<int>(m_Positions.size());
    if (n <= 1)
        return;
    // The buffer is shared with other lines and trails, so it is filled anew here and nothing may
    // rely on it after the call.
    std::vector<Vector3f>& points = LineScratchPoints();
    points.clear();
    points.reserve(static_cast<size_t>(n));
    Transform* transform = OwnTransform(*this);
    if (m_UseWorldSpace || transform == nullptr)
        points = m_Positions;
    else
        for (const Vector3f& p : m_Positions)
            points.push_back(transform->TransformPoint(p));
    // The box that DrawLineStrip fills is not needed, since GetWorldAABB works out its own.
    MinMaxAABB discarded;
    m_Parameters.gradient = nullptr;
    DrawLineStrip(m_Parameters, points.data(), n, discarded);
}

AABB LineRenderer::GetLocalAABB()
{
    Transform* transform = OwnTransform(*this);
    if (m_UseWorldSpace && transform != nullptr)
    {
        // World-space points go back through the inverse transform; GetWorldAABB is the mirror
        // case and converts only local points.
        const Matrix4x4f toLocal = transform->GetWorldToLocalMatrix();
        return BoxOfPoints(m_Positions, &toLocal);
    }
    return BoxOfPoints(m_Positions, nullptr);
}

AABB LineRenderer::GetWorldAABB()
{
    Transform* transform = OwnTransform(*this);
    if (!m_UseWorldSpace && transform != nullptr)
    {
        const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
        return BoxOfPoints(m_Positions, &toWorld);
    }
    return BoxOfPoints(m_Positions, nullptr);
}

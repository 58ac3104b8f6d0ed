/*
 * Records, ages and draws the points of a trail. A transform change only raises m_Moved; the
 * per-frame UpdateSceneRegistration then expires old points, adds a new one if the object has gone
 * far enough, and decides whether the trail is visible. Render turns the stored points into a
 * strip and replaces m_Bounds with what was drawn. m_Points and m_Times run in parallel, newest
 * first, so they must be pushed, popped and cleared together. m_Bounds is kept in world space, and
 * the local box is derived from it on demand.
 */
#include "Runtime/Camera/TrailRenderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(TrailRenderer);
IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

namespace
{
/// The stored five-colour gradient.
struct StoredGradient
{
    StoredVertexColor colors[5];
    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Each colour is stored as a field of its own under these literal names, so changing one
        // loses that colour from existing data.
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                              "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

// Nothing is read from the transform here, so many changes within one frame still cost a single
// position lookup in UpdateSceneRegistration.
int HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
    return 1;
}

Transform* OwnTransform(Zelvo::Component& component)
{
    Zelvo::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
} // namespace

void TrailRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(TrailRenderer), kTransformChanged, &HandleTransformChanged,
                           kMessageParamInt);
}

TrailRenderer::TrailRenderer(int mode) : Renderer(mode)
{
    // Stays hidden until UpdateSceneRegistration has counted more than two points.
    m_Visible = false;
}

TrailRenderer::~TrailRenderer() = default;

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", 2048);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", 2048);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", 2048);
    // The colours pass through a local in the stored format and back, so one path serves reading
    // and writing.
    StoredGradient gradient;
    for (int i = 0; i < 5; ++i)
        gradient.colors[i] = m_Colors[i];
    transfer.Transfer(gradient, "m_Colors", 2048);
    for (int i = 0; i < 5; ++i)
        m_Colors[i] = gradient.colors[i];
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    bool autodestruct = m_AutodestructState != 0;
    transfer.Transfer(autodestruct, "m_Autodestruct");
    // Data holds just on or off, while the state has three values. Reading "on" turns 0 into 1 but
    // leaves 2 alone, so a reload does not forget that the trail has already been visible.
    if (transfer.IsReading())
        m_AutodestructState = autodestruct ? std::max(m_AutodestructState, 1) : 0;
    if (TransferFunction::IsReading())
    {
        // The trail's length and widths shape every vertex it draws.
        m_FileValues.Replace(m_Time, 5.0f, "m_Time");
        m_FileValues.Replace(m_Parameters.startWidth, 1.0f, "m_StartWidth");
        m_FileValues.Replace(m_Parameters.endWidth, 1.0f, "m_EndWidth");
        m_FileValues.Replace(m_MinVertexDistance, 0.1f, "m_MinVertexDistance");
    }
}

void TrailRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "trail renderer");
}

void TrailRenderer::Reset()
{
    Super::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Points.clear();
    m_Times.clear();
    // Makes the next step look at the transform and record a first point even if the object stays
    // still.
    m_Moved = true;
}

void TrailRenderer::SetTime(float time)
{
    m_Time = time;
    SetDirty();
}

void TrailRenderer::SetStartWidth(float width)
{
    m_Parameters.startWidth = width;
    SetDirty();
}

void TrailRenderer::SetEndWidth(float width)
{
    m_Parameters.endWidth = width;
    SetDirty();
}

void TrailRenderer::SetAutodestruct(bool autodestruct)
{
    // Switching on always restarts at 1, so a trail that has already faded does not destroy its
    // object until it has been visible again.
    m_AutodestructState = autodestruct ? 1 : 0;
    SetDirty();
}

void TrailRenderer::UpdateSceneRegistration()
{
    Super::UpdateSceneRegistration();
    const TimeManager* time = GetTimeManager();
    const float now = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
    // The oldest point is at the back, so the loop can stop at the first one still young enough.
    // With m_Time 5, a point recorded at 10 goes once the clock passes 15.
    while (!m_Times.empty() && m_Times.back() + m_Time < now)
    {
        m_Times.pop_back();
        m_Points.pop_back();
    }
    if (m_Moved)
    {
        if (Transform* transform = OwnTransform(*this))
        {
            const Vector3f position = transform->GetPosition();
            // Compares squared lengths to avoid a root: at a minimum distance of 0.1 the limit is
            // 0.01, so a step of 0.05 (0.0025) adds nothing. An empty trail takes the point
            // regardless, which makes the front() below valid.
            if (m_Points.empty() ||
                SqrMagnitude(position - m_Points.front()) > m_MinVertexDistance * m_MinVertexDistance)
            {
                m_Points.push_front(position);
                m_Times.push_front(now);
            }
            MinMaxAABB box(m_Bounds.GetMin(), m_Bounds.GetMax());
            box.Encapsulate(m_Points.front());
            m_Bounds = MinMaxAABBToAABB(box);
        }
    }
    BoundsChanged();
    if (m_Points.size() > 2)
    {
        SetVisible(true);
        if (m_AutodestructState != 0)
            m_AutodestructState = 2;
    }
    else
    {
        // State 2 proves the trail was once long enough to show, so a new object with too few
        // points is not destroyed before it has moved.
        if (m_AutodestructState == 2)
            if (Zelvo::GameObject* gameObject = GetGameObjectPtr())
                QueueDelayedDestroy(gameObject, -100.0f);
        SetVisible(false);
    }
    // Queued even when nothing moved, because points must go on expiring while the object stands
    // still.
    SetInPendingUpdateList(true);
    m_Moved = false;
}

void TrailRenderer::Render(int)
{
    const int n = static_cast<int>(m_Points.size());
    if (n <= 1)
        return;
    std::vector<Vector3f>& points = LineScratchPoints();
    points.assign(m_Points.begin(), m_Points.end());
    // The newest recorded point can trail the object by up to the minimum distance; moving the
    // head in the scratch copy keeps the ribbon attached without altering the recorded points.
    if (Transform* transform = OwnTransform(*this))
        points[0] = transform->GetPosition();
    m_Parameters.gradient = m_Colors;
    MinMaxAABB box;
    if (!DrawLineStrip(m_Parameters, points.data(), n, box))
        return;
    m_Bounds = MinMaxAABBToAABB(box);
    // Padding by the larger width on each axis leaves room for the ribbon's breadth around its
    // points.
    const float pad = std::max(m_Parameters.startWidth, m_Parameters.endWidth);
    m_Bounds.m_Extent += Vector3f(pad, pad, pad);
}

AABB TrailRenderer::GetWorldAABB()
{
    return m_Bounds;
}

// Undoes the transform's rotation and position but not its scale. Without a transform the world
// box is returned unchanged.
AABB TrailRenderer::GetLocalAABB()
{
    Transform* transform = OwnTransform(*this);
    if (transform == nullptr)
        return m_Bounds;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    AABB local;
    InverseRotateAndTranslateAABB(m_Bounds, rotation, position, local);
    return local;
}

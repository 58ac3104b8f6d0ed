#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

IMPLEMENT_OBJECT_CLASS(Transform);

namespace
{
const int kAnyScaleMask = kUniformScaleTransform | kNonUniformScaleTransform;
// The source location the transform's log lines name, which log readers match on.
const char* const kTransformLogFile = "Runtime/Graphics/Transform";
// Nested destructor calls per level of children stay well inside the stack up to this depth.
const int kRecursiveDestroyDepth = 256;

/// This transform and its ancestors, nearest first, without allocating for ordinary depths: the walks
/// that must run from the root down collect the chain instead of recursing, since hierarchies can be
/// thousands deep.
class TransformChain
{
public:
    void Push(const Transform* transform)
    {
        if (m_Count < kInline)
            m_Inline[m_Count] = transform;
        else
            m_Overflow.push_back(transform);
        m_Count++;
    }
    int Size() const { return m_Count; }
    const Transform* operator[](int index) const
    {
        return index < kInline ? m_Inline[index] : m_Overflow[index - kInline];
    }

private:
    static constexpr int kInline = 32;
    const Transform* m_Inline[kInline];
    std::vector<const Transform*> m_Overflow;
    int m_Count = 0;
};

/// True when the reference names transform, without resolving it.
bool RefersTo(const TaggedPPtr<Transform>& reference, const Transform& transform)
{
    if (reference.IsUnresolved())
        return reference.GetInstanceID() != 0 && reference.GetInstanceID() == transform.GetInstanceID();
    return reference.GetWord() == reinterpret_cast<std::uintptr_t>(&transform);
}

/// m * Diag(s).
void ScaleColumns(Matrix3x3f& m, const Vector3f& s)
{
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            m.Get(row, column) *= s[column];
}

/// R(q) * Diag(s).
Matrix3x3f RotationAndScale(const Quaternionf& q, const Vector3f& s)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    ScaleColumns(m, s);
    return m;
}

/// Keeps the negative bit only when the world matrix mirrors (an odd count of negative world axes).
int CorrectNegativeScale(const Transform& transform, int scaleClass)
{
    if ((scaleClass & kOddNegativeScaleTransform) == 0)
        return scaleClass;
    const Vector3f s = transform.GetWorldScaleLossy();
    const int negatives = (s.x < 0.0f) + (s.y < 0.0f) + (s.z < 0.0f);
    if (negatives % 2 == 0)
        scaleClass &= ~kOddNegativeScaleTransform;
    return scaleClass;
}

/// The next transform up the father chain, or null once the walk took kMaxHierarchyDepth steps: a chain
/// that damaged data or a bug closed into a loop ends there instead of hanging the walk.
const Transform* Up(const Transform* transform, int& steps)
{
    return ++steps > kMaxHierarchyDepth ? nullptr : transform->GetParent();
}

std::string Describe(const Transform& transform)
{
    return Format("'%s' (%d)", transform.GetName().c_str(), transform.GetInstanceID());
}

// Transforms in memory: no chain of them is longer than there are.
std::atomic<int> gTransformCount{0};

void ZeroIfNotFinite(float& value)
{
    if (!std::isfinite(value))
        value = 0.0f;
}

GameObjectBoundsSource* gBoundsSource = nullptr;
} // namespace

int CalculateScaleClass(const Vector3f& s)
{
    const float epsilon = 0.000001f;
    if (std::fabs(s.x - s.y) < epsilon && std::fabs(s.y - s.z) < epsilon)
    {
        if (std::fabs(s.x - 1.0f) < epsilon)
            return kNoScaleTransform;
        return s.x < 0.0f ? kUniformScaleTransform | kOddNegativeScaleTransform : kUniformScaleTransform;
    }
    if (s.x < 0.0f || s.y < 0.0f || s.z < 0.0f)
        return kNonUniformScaleTransform | kOddNegativeScaleTransform;
    return kNonUniformScaleTransform;
}

namespace
{
/// Positions of a running hierarchy walk in one array: inline for ordinary depths, beyond them in a buffer
/// that the walks of a thread hand on to each other, so that walking a deep chain again (every frame a
/// root moves) allocates nothing. A walk started inside another gets a buffer of its own.
class WalkStack
{
public:
    struct Frame
    {
        Transform* transform;
        std::uint32_t next;
        /// The size of the child list when the frame was pushed.
        std::uint32_t count;
        /// How many frames right beneath had taken their last child when this one was pushed.
        std::uint32_t finishedBelow;
    };
    WalkStack() = default;
    WalkStack(const WalkStack&) = delete;
    WalkStack& operator=(const WalkStack&) = delete;
    ~WalkStack()
    {
        std::vector<Frame>& spare = SpareFrames();
        if (m_Overflow.capacity() > spare.capacity())
            spare.swap(m_Overflow);
    }

    void Push(Transform* transform, size_t count, std::uint32_t finishedBelow)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Frames[m_Count++] = Frame{transform, 0, static_cast<std::uint32_t>(count), finishedBelow};
    }
    void Pop(std::uint32_t count) { m_Count -= static_cast<int>(count); }
    bool Empty() const { return m_Count == 0; }
    int Size() const { return m_Count; }
    Frame& Top() { return m_Frames[m_Count - 1]; }

private:
    static std::vector<Frame>& SpareFrames()
    {
        static thread_local std::vector<Frame> spare;
        return spare;
    }

    /// Every element of the buffer is a usable frame, so taking over a spare one copies only the inline part.
    [[gnu::noinline]] void Grow()
    {
        const bool wasInline = m_Frames == m_Inline;
        if (wasInline)
            m_Overflow.swap(SpareFrames());
        const size_t wanted = static_cast<size_t>(m_Capacity) * 2;
        if (m_Overflow.size() < wanted)
            m_Overflow.resize(wanted);
        if (wasInline)
            std::copy(m_Inline, m_Inline + m_Count, m_Overflow.begin());
        m_Frames = m_Overflow.data();
        m_Capacity = static_cast<int>(m_Overflow.size());
    }

    static constexpr int kInline = 32;
    Frame m_Inline[kInline];
    Frame* m_Frames = m_Inline;
    int m_Capacity = kInline;
    int m_Count = 0;
    std::vector<Frame> m_Overflow;
};

/// The transform an entry names when it is in memory, without loading it.
Transform* PeekTransform(const TaggedPPtr<Transform>& entry)
{
    if (!entry.IsUnresolved())
        return reinterpret_cast<Transform*>(entry.GetWord());
    Object* object = Object::LookupInstanceID(entry.GetInstanceID());
    return Object::DerivesFromClass(object, ClassID(Transform)) ? static_cast<Transform*>(object) : nullptr;
}
} // namespace

template <class Visit>
void Transform::WalkHierarchy(bool loadChildren, Visit visit)
{
    WalkHierarchy(
        loadChildren, [](const Transform&) { return true; }, visit);
}

template <class Enter, class Visit>
void Transform::WalkHierarchy(bool loadChildren, Enter enter, Visit visit)
{
    // Children are read by index when their turn comes: a visit may re-parent transforms below. Until one
    // may have (it ran foreign code, or a link was resolved, which can load), the child lists are as the
    // frames found them: a finished father is left without reading its list again, and together with the
    // finished fathers right beneath it (a chain unwinds in one step).
    bool listsMayHaveChanged = visit(*this, 0);
    if (m_Children.empty())
        return;
    WalkStack stack;
    stack.Push(this, m_Children.size(), 0);
    while (!stack.Empty())
    {
        WalkStack::Frame& top = stack.Top();
        Transform* father = top.transform;
        if (listsMayHaveChanged ? top.next >= father->m_Children.size() : top.next >= top.count)
        {
            stack.Pop(listsMayHaveChanged ? 1 : 1 + top.finishedBelow);
            continue;
        }
        TaggedPPtr<Transform>& entry = father->m_Children[top.next++];
        listsMayHaveChanged |= entry.IsUnresolved();
        Transform* child = loadChildren ? entry.Get() : PeekTransform(entry);
        if (child == nullptr || !RefersTo(child->m_Father, *father) || stack.Size() > kMaxHierarchyDepth ||
            !enter(*child))
            continue;
        listsMayHaveChanged |= visit(*child, stack.Size());
        // A child that has no children after its visit would be popped straight away.
        if (!child->m_Children.empty())
            stack.Push(child, child->m_Children.size(), top.next >= top.count ? top.finishedBelow + 1 : 0);
    }
}

Transform::Transform(int mode)
    : Component(mode), m_LocalScale(Vector3f::one), m_ScaleClass(0), m_CacheValid(false),
      m_CachedScaleClass(0)
{
    gTransformCount.fetch_add(1, std::memory_order_relaxed);
}

Transform::~Transform()
{
    gTransformCount.fetch_sub(1, std::memory_order_relaxed);
    if (IsPersistent())
    {
        // The hierarchy belongs to the data file and stays; links to this object fall back to its instance
        // ID, so that they resolve anew instead of pointing at freed memory.
        for (TaggedPPtr<Transform>& entry : m_Children)
        {
            if (entry.IsUnresolved() || entry.GetWord() == 0)
                continue;
            Transform* child = entry.Get();
            if (child->m_Father.GetWord() == reinterpret_cast<std::uintptr_t>(this))
                child->m_Father.SetInstanceID(GetInstanceID());
        }
        if (!m_Father.IsUnresolved() && m_Father.GetWord() != 0)
        {
            Transform* father = m_Father.Get();
            const int index = father->FindChildPosition(*this);
            if (index != -1)
                father->m_Children[index].SetInstanceID(GetInstanceID());
        }
        return;
    }

    // Each level of children destroys the next through the game objects' destructors; below a few hundred
    // levels the rest goes deepest first, so that a deep hierarchy cannot exhaust the stack.
    // Leaving the father first means a loop of links, should one exist, cannot lead back here.
    RemoveFromParent();
    m_Father = nullptr;
    static thread_local int destroyingDepth = 0;
    if (destroyingDepth >= kRecursiveDestroyDepth)
        DeleteDescendantsIteratively();
    destroyingDepth++;
    while (!m_Children.empty())
    {
        const size_t countBefore = m_Children.size();
        Transform* child = m_Children.back().Get();
        // A child entry naming this transform, or a transform with another father, is not ours to destroy.
        if (child != nullptr && child != this && RefersTo(child->m_Father, *this))
        {
            Zelvo::GameObject* gameObject = child->GetGameObjectPtr();
            DeleteObject(gameObject != nullptr ? static_cast<Object*>(gameObject) : child);
        }
        // A child that cannot be loaded, or that does not take itself out of the list, is dropped here so
        // that the loop ends.
        if (m_Children.size() == countBefore)
            m_Children.pop_back();
    }
    destroyingDepth--;
}

void Transform::DeleteDescendantsIteratively()
{
    std::vector<int> descendants;
    WalkHierarchy(true,
                  [&](Transform& transform, int depth)
                  {
                      if (depth == 0)
                          return false;
                      const bool resolves = transform.IsGameObjectLinkUnresolved();
                      Zelvo::GameObject* gameObject = transform.GetGameObjectPtr();
                      descendants.push_back(gameObject != nullptr ? gameObject->GetInstanceID()
                                                                  : transform.GetInstanceID());
                      return resolves;
                  });
    // Children come after their fathers in the walk: from the back, every one is a leaf when it goes.
    for (auto id = descendants.rbegin(); id != descendants.rend(); ++id)
    {
        if (Object* object = Object::LookupInstanceID(*id))
            DeleteObject(object);
    }
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    if (TransferFunction::IsRemapPPtrTransfer() || (transfer.GetFlags() & kTransferSkipHierarchy) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", 0x10061);
        transfer.Transfer(m_Father, "m_Father", 0x10081);
    }
    if constexpr (TransferFunction::IsReading())
        m_CacheValid = false;
    RecalculateScaleClass();
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

void Transform::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    InvalidateCachedMatrices();
    if ((mode & 1) != 0)
        return;
    RecalculateScaleClass();
    SendTransformChanged(kAllChanged);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    for (int i = 0; i < 4; i++)
        ZeroIfNotFinite(m_LocalRotation[i]);
    for (int i = 0; i < 3; i++)
    {
        ZeroIfNotFinite(m_LocalPosition[i]);
        ZeroIfNotFinite(m_LocalScale[i]);
    }
    m_LocalRotation = NormalizeSafeQuaternion(m_LocalRotation);
    RecalculateScaleClass();
    m_CacheValid = false;

    if (Transform* father = m_Father.Get())
    {
        if (father->FindChildPosition(*this) == -1)
            father->m_Children.push_back(this);
    }

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr)
        {
            LogMessageWithLocation("CheckConsistency: Transform child cant be loaded", 0, kTransformLogFile,
                                   812, kLogError, GetInstanceID(), 0);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father.Get() != this)
        {
            LogMessageWithLocation("CheckConsistency: Transform child has another father", 0,
                                   kTransformLogFile, 822, kLogError, child->GetInstanceID(), 0);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        i++;
    }
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateScaleClass();
    InvalidateCachedMatrices();
}

int Transform::GetSupportedMessages()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged))
        return Zelvo::GameObject::kSupportsTransformChanged;
    return 0;
}

void Transform::OnActivate()
{
    SendTransformChanged(kAllChanged);
}

void Transform::RecalculateScaleClass()
{
    m_ScaleClass = static_cast<std::uint8_t>(CalculateScaleClass(m_LocalScale));
}

// Local values.

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SetDirty();
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafeQuaternion(rotation);
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateScaleClass();
    SetDirty();
    SendTransformChanged(kAllChanged);
}

// World values.

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    int steps = 0;
    for (const Transform* a = m_Father.Get(); a != nullptr; a = Up(a, steps))
        p = RotateVectorByQuaternion(a->m_LocalRotation, Scale(p, a->m_LocalScale)) + a->m_LocalPosition;
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    int steps = 0;
    for (const Transform* a = m_Father.Get(); a != nullptr; a = Up(a, steps))
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int steps = 0;
    for (const Transform* a = m_Father.Get(); a != nullptr; a = Up(a, steps))
    {
        p = RotateVectorByQuaternion(a->m_LocalRotation, Scale(p, a->m_LocalScale)) + a->m_LocalPosition;
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    // W = ... R(father) S(father) R(this) S(this), built from this transform upwards.
    Matrix3x3f w = RotationAndScale(m_LocalRotation, m_LocalScale);
    int steps = 0;
    for (const Transform* a = m_Father.Get(); a != nullptr; a = Up(a, steps))
    {
        Matrix3x3f above = RotationAndScale(a->m_LocalRotation, a->m_LocalScale);
        above *= w;
        w = above;
    }
    return w;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    Matrix3x3f s;
    QuaternionToMatrix(Conjugate(GetRotation()), s);
    s *= GetWorldRotationAndScale();
    return Vector3f(s.Get(0, 0), s.Get(1, 1), s.Get(2, 2));
}

[[gnu::always_inline]] inline void Transform::UpdateCacheFromFather(const Transform* father,
                                                                    Matrix4x4f* copy) const
{
    int scaleClass = m_ScaleClass;
    Matrix4x4f m;
    if ((scaleClass & kAnyScaleMask) != 0)
        m.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        m.SetTR(m_LocalPosition, m_LocalRotation);
    if (father != nullptr)
    {
        // Straight into the cache (the product never aliases its inputs), and into the copy in the same
        // stores, since reading the cache back right away would wait for them.
        float* cache = m_CachedLocalToWorld.m_Data;
        if (copy != nullptr)
        {
            float* out = copy->m_Data;
            StoreProduct3x4(father->m_CachedLocalToWorld, m,
                            [cache, out](int index, float value)
                            {
                                cache[index] = value;
                                out[index] = value;
                            });
        }
        else
            StoreProduct3x4(father->m_CachedLocalToWorld, m,
                            [cache](int index, float value) { cache[index] = value; });
        scaleClass |= CorrectNegativeScale(*father, father->m_CachedScaleClass);
    }
    else
    {
        m_CachedLocalToWorld = m;
        if (copy != nullptr)
            *copy = m;
    }
    m_CachedScaleClass = scaleClass;
    m_CacheValid = true;
}

void Transform::UpdateInvalidCachesUpwards() const
{
    TransformChain chain;
    int steps = 1;
    for (const Transform* t = this; t != nullptr && !t->m_CacheValid; t = Up(t, steps))
        chain.Push(t);
    for (int i = chain.Size() - 1; i >= 0; i--)
        chain[i]->UpdateCacheFromFather(chain[i]->m_Father.Get(), nullptr);
}

inline int Transform::CalculateCachedLocalToWorldMatrix(Matrix4x4f& matrix) const
{
    if (!m_CacheValid)
    {
        // Callers mostly go from the roots down, so the father's matrix is usually at hand.
        const Transform* father = m_Father.Get();
        if (father != nullptr && !father->m_CacheValid)
            father->UpdateInvalidCachesUpwards();
        UpdateCacheFromFather(father, &matrix);
    }
    else
        matrix = m_CachedLocalToWorld;
    return m_CachedScaleClass;
}

int Transform::GetLocalToWorldMatrixAndScaleClass(Matrix4x4f& matrix) const
{
    return CorrectNegativeScale(*this, CalculateCachedLocalToWorldMatrix(matrix));
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    GetLocalToWorldMatrixAndScaleClass(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // M = L(this) L(father) ... with L the inverse of each local TRS.
    Matrix4x4f m;
    bool first = true;
    int steps = 0;
    for (const Transform* a = this; a != nullptr; a = Up(a, steps))
    {
        Matrix4x4f local;
        local.SetTRInverse(a->m_LocalPosition, a->m_LocalRotation);
        if ((a->m_ScaleClass & kAnyScaleMask) != 0)
        {
            Matrix4x4f scale;
            scale.SetScale(InverseSafe(a->m_LocalScale));
            MultiplyMatrices4x4(scale, local, local);
        }
        if (first)
            m = local;
        else
            MultiplyMatrices4x4(m, local, m);
        first = false;
    }
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTR(p, q);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTRInverse(p, q);
    return m;
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& matrix) const
{
    Matrix4x4f localToWorld;
    const int scaleClass = GetLocalToWorldMatrixAndScaleClass(localToWorld);
    if ((scaleClass & kAnyScaleMask) == 0)
    {
        matrix.SetIdentity();
        return scaleClass;
    }
    MultiplyMatrices4x4(GetWorldToLocalMatrixNoScale(), localToWorld, matrix);
    matrix[12] = 0.0f;
    matrix[13] = 0.0f;
    matrix[14] = 0.0f;
    return scaleClass;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    int steps = 0;
    for (const Transform* a = this; a != nullptr; a = Up(a, steps))
        p = RotateVectorByQuaternion(a->m_LocalRotation, Scale(p, a->m_LocalScale)) + a->m_LocalPosition;
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    TransformChain chain;
    int steps = 0;
    for (const Transform* a = this; a != nullptr; a = Up(a, steps))
        chain.Push(a);
    Vector3f p = point;
    for (int i = chain.Size() - 1; i >= 0; i--)
    {
        const Transform& a = *chain[i];
        p = RotateVectorByQuaternion(Conjugate(a.m_LocalRotation), p - a.m_LocalPosition);
        if (a.m_ScaleClass != kNoScaleTransform)
            p = Scale(p, InverseSafe(a.m_LocalScale));
    }
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuaternion(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuaternion(Conjugate(GetRotation()), direction);
}

// World setters.

Vector3f Transform::LocalPositionFor(const Vector3f& p) const
{
    const Transform* father = m_Father.Get();
    return father != nullptr ? father->InverseTransformPoint(p) : p;
}

Quaternionf Transform::LocalRotationFor(const Quaternionf& q) const
{
    const Transform* father = m_Father.Get();
    return father != nullptr ? Conjugate(father->GetRotation()) * q : q;
}

void Transform::SetPosition(const Vector3f& position)
{
    m_LocalPosition = LocalPositionFor(position);
    SetDirty();
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafeQuaternion(LocalRotationFor(rotation));
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    m_LocalRotation = LocalRotationFor(rotation);
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = LocalPositionFor(position);
    m_LocalRotation = NormalizeSafeQuaternion(LocalRotationFor(rotation));
    SetDirty();
    SendTransformChanged(kPositionAndRotationChanged);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = LocalPositionFor(position);
    InvalidateCachedMatrices();
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position,
                                                          const Quaternionf& rotation)
{
    m_LocalPosition = LocalPositionFor(position);
    m_LocalRotation = NormalizeSafeQuaternion(LocalRotationFor(rotation));
    InvalidateCachedMatrices();
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& m)
{
    m_LocalScale = Vector3f::one;
    // The 3x3 inverse goes through the general 4x4 one: a singular W gives zeros, so the scale collapses
    // instead of becoming infinite.
    Matrix4x4f inverse;
    InvertMatrix4x4(Matrix4x4f(GetWorldRotationAndScale()), inverse);
    Matrix3x3f s(inverse);
    s *= m;
    m_LocalScale = Vector3f(s.Get(0, 0), s.Get(1, 1), s.Get(2, 2));
    RecalculateScaleClass();
    SetDirty();
    SendTransformChanged(kAllChanged);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    const Vector3f axis = InverseTransformDirection(worldAxis);
    if (Dot(axis, axis) <= 0.00001f)
        return;
    m_LocalRotation = NormalizeQuaternion(m_LocalRotation * AxisAngleToQuaternion(Normalize(axis), angle));
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    if (Dot(axis, axis) <= 0.00001f)
        return;
    m_LocalRotation = NormalizeQuaternion(AxisAngleToQuaternion(Normalize(axis), angle) * m_LocalRotation);
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

// Hierarchy.

bool Transform::FitsAtDepth(int depth)
{
    if (depth > kMaxHierarchyDepth)
        return false;
    // The new father's chain and this subtree share no transform, so together they are at most all of them.
    if (gTransformCount.load(std::memory_order_relaxed) <= kMaxHierarchyDepth + 1 || m_Children.empty())
        return true;
    int height = 0;
    WalkHierarchy(true,
                  [&height](Transform&, int below)
                  {
                      height = std::max(height, below);
                      return false;
                  });
    return depth + height <= kMaxHierarchyDepth;
}

bool Transform::SetParent(Transform* newFather, bool worldPositionStays)
{
    // The walk that looks for this transform above the new father also counts the new father's depth.
    int fatherDepth = -1;
    int steps = 0;
    for (const Transform* t = newFather; t != nullptr; t = Up(t, steps))
    {
        if (t == this)
            return false;
        fatherDepth++;
    }
    if (IsPrefab() || (newFather != nullptr && newFather->IsPrefab()))
    {
        LogMessageWithLocation("Setting the parent of a transform which resides in a prefab is disabled to "
                               "prevent data corruption.",
                               0, kTransformLogFile, 158, kLogError, 0, 0);
        return false;
    }
    if (newFather != nullptr && !FitsAtDepth(fatherDepth + 1))
    {
        ErrorString(
            Format("Setting the parent of %s to %s would place a transform deeper than %d levels: the "
                   "parent is not changed",
                   Describe(*this).c_str(), Describe(*newFather).c_str(), kMaxHierarchyDepth));
        return false;
    }

    // The world pose is only needed to keep it; working it out walks every ancestor.
    Vector3f position;
    Quaternionf rotation;
    Matrix3x3f rotationAndScale;
    if (worldPositionStays)
    {
        GetPositionAndRotation(position, rotation);
        rotationAndScale = GetWorldRotationAndScale();
    }

    RemoveFromParent();
    if (newFather != nullptr)
    {
        newFather->m_Children.push_back(this);
        newFather->SetDirty();
    }
    m_Father = newFather;

    if (worldPositionStays)
    {
        SetRotation(rotation);
        SetPosition(position);
        SetWorldRotationAndScale(rotationAndScale);
    }
    else
        SendTransformChanged(kAllChanged);

    SetDirty();
    InvalidateCachedMatrices();
    return true;
}

bool Transform::IsChildOf(const Transform& other) const
{
    int steps = 0;
    for (const Transform* t = this; t != nullptr; t = Up(t, steps))
    {
        if (t == &other)
            return true;
    }
    return false;
}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    for (int steps = 0; steps < kMaxHierarchyDepth; steps++)
    {
        Transform* father = t->m_Father.Get();
        if (father == nullptr)
            break;
        t = father;
    }
    return t;
}

int Transform::GetHierarchyDepth() const
{
    int depth = 0;
    int steps = 0;
    for (const Transform* t = m_Father.Get(); t != nullptr; t = Up(t, steps))
        depth++;
    return depth;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= GetChildrenCount())
        return nullptr;
    return m_Children[index].Get();
}

int Transform::FindChildPosition(const Transform& child) const
{
    for (size_t i = 0; i < m_Children.size(); i++)
    {
        if (RefersTo(m_Children[i], child))
            return static_cast<int>(i);
    }
    return -1;
}

void Transform::RemoveFromParent()
{
    Transform* father = m_Father.Get();
    if (father == nullptr)
        return;
    const int index = father->FindChildPosition(*this);
    if (index != -1)
        father->m_Children.erase(father->m_Children.begin() + index);
    father->SetDirty();
}

Transform* Transform::FindChildByPath(const char* path) const
{
    if (path[0] == '/')
        return FindActiveTransformByPath(path);
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return m_Father.Get();
        if (path[2] == '/')
        {
            Transform* father = m_Father.Get();
            return father != nullptr ? father->FindChildByPath(path + 3) : nullptr;
        }
    }

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (size_t i = 0; i < m_Children.size(); i++)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr)
            continue;
        Zelvo::GameObject* gameObject = child->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        const std::string& name = gameObject->GetName();
        if (name.size() != length || std::memcmp(name.data(), path, length) != 0)
            continue;
        // The first child of that name decides; its namesakes are not tried.
        return slash == nullptr ? child : child->FindChildByPath(slash + 1);
    }
    return nullptr;
}

namespace
{
Transform* FindActiveTransformBelowGameObject(Zelvo::GameObject& gameObject, const char* path, bool absolute)
{
    // The game object's name must be the whole first segment, not merely a prefix of the path.
    const std::string& name = gameObject.GetName();
    if (std::strncmp(path, name.c_str(), name.size()) != 0)
        return nullptr;
    const char* rest = path + name.size();
    if (*rest != '\0' && *rest != '/')
        return nullptr;

    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
        return nullptr;
    if (*rest == '/')
        rest++;
    if (*rest == '\0')
        return transform->IsActive() ? transform : nullptr;
    Transform* found = transform->FindChildByPath(rest);
    return found != nullptr && found->IsActive() ? found : nullptr;
}
} // namespace

Transform* FindActiveTransformByPath(const char* path)
{
    const bool absolute = path[0] == '/';
    if (absolute)
        path++;
    if (*path == '\0')
        return nullptr;

    Transform* found = nullptr;
    Zelvo::ActiveGameObjectLists& lists = Zelvo::GetActiveGameObjectLists();
    for (int list : {Zelvo::ActiveGameObjectLists::kTaggedList, Zelvo::ActiveGameObjectLists::kUntaggedList})
    {
        lists[list].ForEach(
            [&](Zelvo::GameObject& gameObject)
            {
                if (found == nullptr)
                    found = FindActiveTransformBelowGameObject(gameObject, path, absolute);
            });
        if (found != nullptr)
            break;
    }
    return found;
}

// Messages.

void Transform::SendTransformChanged(int mask)
{
    WalkHierarchy(
        true,
        [mask](Transform& transform, int depth)
        {
            transform.m_CacheValid = false;
            const bool resolves = transform.IsGameObjectLinkUnresolved();
            Zelvo::GameObject* gameObject = transform.GetGameObjectPtr();
            if (gameObject == nullptr)
                return resolves;
            // Working the mask out asks the components, which may load them.
            const bool asks = !gameObject->IsSupportedMessagesKnown();
            if ((gameObject->GetSupportedMessages() & Zelvo::GameObject::kSupportsTransformChanged) != 0)
            {
                MessageData data(kMessageParamInt, depth == 0 ? mask : mask | kPositionChanged);
                gameObject->SendMessageToComponents(kTransformChanged, data);
                return true;
            }
            return resolves || asks;
        });
}

void Transform::SendMessageToHierarchy(const MessageIdentifier& messageIdentifier, MessageData& data)
{
    WalkHierarchy(true,
                  [&](Transform& transform, int)
                  {
                      const bool resolves = transform.IsGameObjectLinkUnresolved();
                      Zelvo::GameObject* gameObject = transform.GetGameObjectPtr();
                      if (gameObject == nullptr)
                          return resolves;
                      gameObject->SendMessageToComponents(messageIdentifier, data);
                      return true;
                  });
}

void Transform::InvalidateCachedMatrices()
{
    // A child not in memory yet has no cache to drop; loading it here would make loading recurse as deep as
    // the hierarchy. A cache is filled from the father's, so below a child whose cache is already dropped
    // none is left to drop: the walk enters only valid ones. Each transform is then entered at most once,
    // which also ends the walk over links a load has not repaired yet (a child listed many times, a loop).
    WalkHierarchy(
        false, [](const Transform& child) { return child.m_CacheValid; },
        [](Transform& transform, int)
        {
            transform.m_CacheValid = false;
            return false;
        });
}

// Game-object bounds.

void SetGameObjectBoundsSource(GameObjectBoundsSource* source)
{
    gBoundsSource = source;
}

GameObjectBoundsSource* GetGameObjectBoundsSource()
{
    return gBoundsSource;
}

bool CalculateLocalAABB(Zelvo::GameObject& gameObject, AABB& bounds)
{
    if (gBoundsSource != nullptr && (gBoundsSource->GetVisibleRendererAABB(gameObject, false, bounds) ||
                                     gBoundsSource->GetMeshFilterLocalAABB(gameObject, bounds)))
        return true;
    bounds = AABB(Vector3f::zero, Vector3f::zero);
    return false;
}

bool CalculateWorldAABB(Zelvo::GameObject& gameObject, AABB& bounds)
{
    if (gBoundsSource != nullptr)
    {
        if (gBoundsSource->GetVisibleRendererAABB(gameObject, true, bounds))
            return true;
        AABB meshBounds;
        if (gBoundsSource->GetMeshFilterLocalAABB(gameObject, meshBounds))
        {
            if (Transform* transform = gameObject.QueryComponent<Transform>())
            {
                Matrix4x4f localToWorld;
                const int scaleClass = transform->GetLocalToWorldMatrixAndScaleClass(localToWorld);
                TransformAABB(meshBounds, localToWorld, scaleClass, bounds);
            }
            else
                bounds = meshBounds;
            return true;
        }
    }
    bounds = AABB(Vector3f::zero, Vector3f::zero);
    return false;
}

AABB CalculateWorldAABB(Zelvo::GameObject& gameObject)
{
    AABB bounds;
    CalculateWorldAABB(gameObject, bounds);
    return bounds;
}

// Links of loaded data.

void RepairLoadedHierarchy(const std::vector<Transform*>& transforms)
{
    // Child lists first: an entry stays only when its transform names this one as father, and only once.
    std::unordered_map<const Transform*, const Transform*> listedBy;
    for (Transform* father : transforms)
    {
        Transform::TransformComList& children = father->m_Children;
        size_t kept = 0;
        for (size_t i = 0; i < children.size(); i++)
        {
            if (Transform* child = children[i].Get())
            {
                if (!RefersTo(child->m_Father, *father))
                {
                    Transform* other = child->m_Father.Get();
                    ErrorString(
                        Format("The transform %s lists %s as a child, whose father is %s: the entry is "
                               "dropped",
                               Describe(*father).c_str(), Describe(*child).c_str(),
                               other != nullptr ? Describe(*other).c_str() : "none"));
                    continue;
                }
                if (!listedBy.emplace(child, father).second)
                {
                    ErrorString(
                        Format("The transform %s lists %s as a child twice: the second entry is dropped",
                               Describe(*father).c_str(), Describe(*child).c_str()));
                    continue;
                }
            }
            if (kept != i)
                children[kept] = children[i];
            kept++;
        }
        children.resize(kept);
    }

    // Then the fathers: one that does not list its child loses it.
    const std::unordered_set<const Transform*> loaded(transforms.begin(), transforms.end());
    for (Transform* transform : transforms)
    {
        Transform* father = transform->m_Father.Get();
        if (father == nullptr || listedBy.count(transform) != 0)
            continue;
        if (loaded.count(father) == 0 && father->FindChildPosition(*transform) != -1)
            continue;
        ErrorString(
            Format("The transform %s names %s as its father, which does not list it: it becomes a root",
                   Describe(*transform).c_str(), Describe(*father).c_str()));
        transform->m_Father = nullptr;
    }

    // Now every transform has one father that lists it once; what is left are loops and depth. Each chain
    // is walked up once: depths found stay known for the chains that meet it later.
    const int kOnPath = -1;
    std::unordered_map<const Transform*, int> depthOf;
    std::vector<Transform*> path;
    const auto cut = [](Transform& transform)
    {
        if (Transform* father = transform.m_Father.Get())
        {
            const int index = father->FindChildPosition(transform);
            if (index != -1)
                father->m_Children.erase(father->m_Children.begin() + index);
        }
        transform.m_Father = nullptr;
    };
    for (Transform* start : transforms)
    {
        path.clear();
        int above = -1;
        for (Transform* t = start; t != nullptr; t = t->m_Father.Get())
        {
            const auto known = depthOf.find(t);
            if (known != depthOf.end())
            {
                if (known->second == kOnPath)
                {
                    ErrorString(Format("The transform %s is its own ancestor: it becomes a root",
                                       Describe(*path.back()).c_str()));
                    cut(*path.back());
                }
                else
                    above = known->second;
                break;
            }
            depthOf[t] = kOnPath;
            path.push_back(t);
        }
        int depth = above;
        for (auto t = path.rbegin(); t != path.rend(); ++t)
        {
            if (++depth > kMaxHierarchyDepth)
            {
                ErrorString(Format("The transform %s lies deeper than %d levels: it becomes a root",
                                   Describe(**t).c_str(), kMaxHierarchyDepth));
                cut(**t);
                depth = 0;
            }
            depthOf[*t] = depth;
        }
    }
}

void RepairLoadedObjectLinks(const std::vector<Object*>& objects)
{
    std::vector<Zelvo::GameObject*> gameObjects;
    std::vector<Zelvo::Component*> components;
    std::vector<Transform*> transforms;
    // A file that repeats a local ID lists its object more than once. Each is repaired once: a second pass
    // over a father's children would take each of them for an entry listed twice and drop it, leaving the
    // child naming a father that no longer knows it, and so holding it after that father is destroyed.
    std::unordered_set<const Object*> seen;
    for (Object* object : objects)
    {
        if (object == nullptr || !seen.insert(object).second)
            continue;
        if (Object::DerivesFromClass(object, ClassID(GameObject)))
            gameObjects.push_back(static_cast<Zelvo::GameObject*>(object));
        else if (Object::DerivesFromClass(object, ClassID(Component)))
        {
            components.push_back(static_cast<Zelvo::Component*>(object));
            if (Object::DerivesFromClass(object, ClassID(Transform)))
                transforms.push_back(static_cast<Transform*>(object));
        }
    }
    Zelvo::RepairLoadedComponentLinks(gameObjects, components);
    RepairLoadedHierarchy(transforms);
}

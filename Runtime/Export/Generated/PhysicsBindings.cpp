// Internal calls of ZelvoEngine.Physics, Rigidbody, Collider and its shape classes, and ConstantForce, and
// the managed forms of RaycastHit and Collision. Managed records are filled field by field at offsets
// looked up once; references go in through the collector's write barrier.

#include <cmath>
#include <cstring>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Generated/KitPropertyBindings.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// The image is asked for on every call rather than kept, because Hit() compares it with the one
// its cached offsets came from to notice a change. Without a MonoManager the answer is null, which
// EngineClass passes on as a null class.
MonoImage* EngineImage()
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->GetEngineImage() : nullptr;
}

// Looks only in the ZelvoEngine namespace. A null result is passed on quietly: FieldOffset turns a
// null class into -1, and the callers test for that before they write anything.
MonoClass* EngineClass(const char* name)
{
    MonoImage* image = EngineImage();
    return image != nullptr ? mono_class_from_name(image, "ZelvoEngine", name) : nullptr;
}

/// Offset of a field inside the value (value types) or the object (classes); -1 when missing.
int FieldOffset(MonoClass* klass, const char* name, bool valueType)
{
    // A null class is caught here, so a caller can look up a class and its fields in one go and
    // test the results once at the end.
    MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, name) : nullptr;
    if (field == nullptr)
        return -1;
    // Mono counts this offset from the start of the object, header included, even for the fields
    // of a value type.
    const int offset = (int)mono_field_get_offset(field);
    // A struct inside an array or passed by reference has no object header, so the header size
    // comes off. With a 16-byte header, as on 64-bit platforms, the first field of a struct is
    // reported at 16 and gives 0 here, while the same field in a class stays at 16.
    return valueType ? offset - (int)sizeof(MonoObject) : offset;
}

// Cached class and field offsets of the managed RaycastHit, valid for one engine image only. Hit()
// fills it, and Valid() must hold before an offset is used, since -1 would address memory in front
// of the struct.
struct HitLayout
{
    // The image the other members were looked up in. It is the cache key that Hit() compares.
    MonoImage* image = nullptr;
    // Also the element class of the array that Physics_RaycastAll returns.
    MonoClass* klass = nullptr;
    // Offsets from the start of the unboxed struct; -1 means not found.
    int point = -1, normal = -1, faceID = -1, distance = -1, uv = -1, collider = -1;
    bool Valid() const
    {
        // Zero counts as found, because the first field of an unboxed struct lies at offset 0. One
        // missing field makes the whole layout unusable, so no hit is ever filled in part.
        return klass != nullptr && point >= 0 && normal >= 0 && faceID >= 0 && distance >= 0 && uv >= 0 &&
               collider >= 0;
    }
};

// Returns the RaycastHit layout for the current engine image and looks it up again only when that
// image changes. The result may be invalid, so callers test Valid() before they write.
const HitLayout& Hit()
{
    static HitLayout layout;
    // Both sides are null before the engine image is loaded, so the layout then stays empty and
    // invalid. Once an image appears, or a different one replaces it, the pointers differ and the
    // lookup runs.
    if (layout.image != EngineImage())
    {
        layout = HitLayout();
        // Stored even if the class or a field turns out to be missing, so a failed lookup is not
        // repeated on every ray, only after the next change of image.
        layout.image = EngineImage();
        layout.klass = EngineClass("RaycastHit");
        // All six fields are looked up as value type fields, because FillHit writes into bare
        // structs, either the caller's variable or an array element, and not into boxed objects.
        layout.point = FieldOffset(layout.klass, "m_Point", true);
        layout.normal = FieldOffset(layout.klass, "m_Normal", true);
        layout.faceID = FieldOffset(layout.klass, "m_FaceID", true);
        layout.distance = FieldOffset(layout.klass, "m_Distance", true);
        layout.uv = FieldOffset(layout.klass, "m_UV", true);
        layout.collider = FieldOffset(layout.klass, "m_Collider", true);
    }
    return layout;
}

// Every reference written at a raw offset has to come through here: a plain store would hide it
// from a generational collector, which could then free or move the target while the slot still
// points at it.
void StoreReference(void* slot, MonoObject* value)
{
    mono_gc_wbarrier_generic_store(slot, value);
}

// Copies a plain value to a byte offset. The number of bytes is that of the native type T, so T
// has to match the managed field in size and layout. It is not for object references, which need
// StoreReference.
template <class T>
void StoreValue(char* base, int offset, const T& value)
{
    std::memcpy(base + offset, &value, sizeof(T));
}

// Writes one native hit into an unboxed managed RaycastHit. The layout is not tested here, so the
// caller must have seen Hit().Valid() return true. The wrapper is passed in because
// Collider_Internal_Raycast already has it as self.
void FillHit(char* managed, const RaycastHit& hit, MonoObject* colliderWrapper)
{
    const HitLayout& layout = Hit();
    StoreValue(managed, layout.point, hit.point);
    StoreValue(managed, layout.normal, hit.normal);
    StoreValue(managed, layout.faceID, hit.faceIndex);
    StoreValue(managed, layout.distance, hit.distance);
    // The managed UV field holds barycentric weights, not a texture coordinate.
    // RaycastHit_CalculateRaycastTexCoord takes such weights and turns them into one.
    StoreValue(managed, layout.uv, hit.barycentricCoordinate);
    StoreReference(managed + layout.collider, colliderWrapper);
}

// Sets only the collider of the caller's struct to null, so a ray that misses or fails cannot
// leave an earlier collider behind. The other fields keep their old values. A null struct or an
// invalid layout is skipped.
void ClearHitCollider(char* managed)
{
    if (managed != nullptr && Hit().Valid())
        StoreReference(managed + Hit().collider, nullptr);
}

// Fetches the physics manager and raises a managed NullReferenceException if there is none. The
// callers still test the result, so they hold even where the raise returns to them.
PhysicsManager* Manager()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        RaiseNullReferenceException();
    return manager;
}

// Normalises a ray direction, so the distance passed to the manager counts in world units and not
// in multiples of the direction. For (0, 0, 5) the length is 5 and unit becomes (0, 0, 1). Returns
// false and leaves unit alone when the direction is too short to divide by.
bool PrepareRay(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    // Written as a negated comparison so that a NaN length is refused too: every comparison with
    // NaN is false, and length <= 0.00001f would let it through.
    if (!(length > 0.00001f))
        return false;
    unit = direction / length;
    return true;
}

// The managed Collision, seen from the receiver of the message.
MonoObject* ConvertCollisionToMono(const void* record)
{
    // The converter hook passes an untyped pointer, so the record must really be a Collision;
    // nothing here can check it.
    const Collision& collision = *static_cast<const Collision*>(record);
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().collision : nullptr;
    MonoClass* pointClass = manager != nullptr ? manager->GetCommonClasses().contactPoint : nullptr;
    if (klass == nullptr || pointClass == nullptr)
        return nullptr;
    // Collision is a class, so its offsets include the object header; ContactPoint is a struct, so
    // its offsets do not. The two kinds go with different base addresses below, the object itself
    // and an array element.
    const int velocityOffset = FieldOffset(klass, "m_RelativeVelocity", false);
    const int bodyOffset = FieldOffset(klass, "m_Rigidbody", false);
    const int colliderOffset = FieldOffset(klass, "m_Collider", false);
    const int contactsOffset = FieldOffset(klass, "m_Contacts", false);
    const int pointOffset = FieldOffset(pointClass, "m_Point", true);
    const int normalOffset = FieldOffset(pointClass, "m_Normal", true);
    const int thisOffset = FieldOffset(pointClass, "m_ThisCollider", true);
    const int otherOffset = FieldOffset(pointClass, "m_OtherCollider", true);
    // Tested before anything is allocated, so a mismatch with the managed classes gives null
    // instead of a half-filled object.
    if (velocityOffset < 0 || bodyOffset < 0 || colliderOffset < 0 || contactsOffset < 0 || pointOffset < 0 ||
        normalOffset < 0 || thisOffset < 0 || otherOffset < 0)
        return nullptr;

    // mono_object_new runs no constructor; the fields start out zeroed and are set below one by
    // one.
    MonoObject* managed = mono_object_new(mono_domain_get(), klass);
    char* base = reinterpret_cast<char*>(managed);
    // One native record serves both bodies of a collision. When flipped is set, the receiver is
    // side B and the other party is side A; otherwise it is the reverse. Each sign and each pair
    // below follows from this flag.
    const bool second = collision.flipped;
    // The two receivers get opposite vectors. With a stored velocity of (0, -3, 0), the flipped
    // receiver reads (0, -3, 0) and the other one (0, 3, 0).
    StoreValue(base, velocityOffset, second ? collision.relativeVelocity : -collision.relativeVelocity);
    // The managed object names the other party, so the receiver on side A gets the body of side B,
    // and the next line picks the collider the same way.
    StoreReference(base + bodyOffset, GetMonoWrapper(second ? collision.rigidbodyA : collision.rigidbodyB));
    StoreReference(base + colliderOffset, GetMonoWrapper(second ? collision.colliderA : collision.colliderB));
    // A collision without contacts gets an array of length 0 rather than null, so scripts can loop
    // over it without a test.
    MonoArray* contacts = mono_array_new(mono_domain_get(), pointClass, collision.contacts.size());
    // The contact points lie in the array as inline structs, so the step from one to the next is
    // the size of a whole struct and not that of a pointer.
    const int elementSize =
        mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(contacts)));
    for (size_t i = 0; i < collision.contacts.size(); ++i)
    {
        const ContactPoint& contact = collision.contacts[i];
        // Points at the first byte of the struct inside the array, which is the base that the
        // header-free offsets need.
        char* element = mono_array_addr_with_size(contacts, elementSize, i);
        StoreValue(element, pointOffset, contact.point);
        // The normal is turned around together with the swap of this and other collider below, so
        // the three stay consistent for either receiver.
        StoreValue(element, normalOffset, second ? -contact.normal : contact.normal);
        StoreReference(element + thisOffset,
                       GetMonoWrapper(second ? contact.otherCollider : contact.thisCollider));
        StoreReference(element + otherOffset,
                       GetMonoWrapper(second ? contact.thisCollider : contact.otherCollider));
    }
    // The array is a reference like the others, so it too goes through the write barrier.
    StoreReference(base + contactsOffset, reinterpret_cast<MonoObject*>(contacts));
    return managed;
}

// The comma expression installs the converter while this file's statics are being initialised and
// then yields true; the constant exists to give that call a place to run.
const bool gConverterInstalled = (SetCollisionMessageConverter(&ConvertCollisionToMono), true);

// Physics ---------------------------------------------------------------------------------------------------

#define PHYSICS_FLOAT_PROPERTY(Name, Getter, Setter)                                                         \
    float Physics_get_##Name()                                                                               \
    {                                                                                                        \
        PhysicsManager* manager = Manager();                                                                 \
        return manager != nullptr ? manager->Getter() : 0.0f;                                                \
    }                                                                                                        \
    void Physics_set_##Name(float value)                                                                     \
    {                                                                                                        \
        if (PhysicsManager* manager = Manager())                                                             \
            manager->Setter(value);                                                                          \
    }

// Each line expands to a getter and a setter, here Physics_get_minPenetrationForPenalty and
// Physics_set_minPenetrationForPenalty. The getter gives 0 without a manager, and the setter hands
// the value on unchanged.
PHYSICS_FLOAT_PROPERTY(minPenetrationForPenalty, GetMinPenetrationForPenalty, SetMinPenetrationForPenalty)
PHYSICS_FLOAT_PROPERTY(bounceThreshold, GetBounceThreshold, SetBounceThreshold)
PHYSICS_FLOAT_PROPERTY(sleepVelocity, GetSleepVelocity, SetSleepVelocity)
PHYSICS_FLOAT_PROPERTY(sleepAngularVelocity, GetSleepAngularVelocity, SetSleepAngularVelocity)
PHYSICS_FLOAT_PROPERTY(maxAngularVelocity, GetMaxAngularVelocity, SetMaxAngularVelocity)
#undef PHYSICS_FLOAT_PROPERTY

Vector3f Physics_get_gravity()
{
    PhysicsManager* manager = Manager();
    return manager != nullptr ? manager->GetGravity() : Vector3f::zero;
}

void Physics_set_gravity(Vector3f gravity)
{
    if (PhysicsManager* manager = Manager())
        manager->SetGravity(gravity);
}

int Physics_get_solverIterationCount()
{
    PhysicsManager* manager = Manager();
    return manager != nullptr ? manager->GetSolverIterationCount() : 0;
}

void Physics_set_solverIterationCount(int count)
{
    if (PhysicsManager* manager = Manager())
        manager->SetSolverIterationCount(count);
}

// This property has no native counterpart: reading gives 0 whatever was written, and it does not
// even need a physics manager.
float Physics_get_penetrationPenaltyForce()
{
    return 0.0f;
}

// Takes the value and drops it, so scripts that set the property still run.
void Physics_set_penetrationPenaltyForce(float) {}

// Finds one hit and writes it to the caller's struct. On false, only the collider field has been
// touched, and it is null.
ScriptingBool Physics_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, char* hit,
                                       float distance, int layerMask)
{
    // Has to come before the early returns below, so that each way of failing leaves a null
    // collider.
    ClearHitCollider(hit);
    Vector3f unit;
    PhysicsManager* manager = Manager();
    // The layout is tested before the ray is cast, because FillHit relies on it. A direction of
    // almost no length counts as a miss and raises no exception.
    if (manager == nullptr || !PrepareRay(*direction, unit) || !Hit().Valid())
        return false;
    RaycastHit native;
    // Scripts hold the mask as a signed int; the cast keeps its bits, so -1 becomes 0xFFFFFFFF
    // with every layer bit set.
    if (!manager->Raycast(*origin, unit, distance, native, (UInt32)layerMask))
        return false;
    FillHit(hit, native, GetMonoWrapper(native.collider));
    return true;
}

// The yes-or-no form of the raycast. It writes no managed struct, so it works without a valid
// RaycastHit layout.
ScriptingBool Physics_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance,
                                           int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = Manager();
    if (manager == nullptr || !PrepareRay(*direction, unit))
        return false;
    return manager->RaycastTest(*origin, unit, distance, (UInt32)layerMask);
}

// Returns every hit as a managed array of structs. Null means that the manager or the layout is
// missing; a direction too short to use gives an empty array instead, as a ray that hits nothing
// does.
MonoArray* Physics_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance,
                              int layerMask)
{
    PhysicsManager* manager = Manager();
    const HitLayout& layout = Hit();
    if (manager == nullptr || !layout.Valid())
        return nullptr;
    Vector3f unit;
    if (!PrepareRay(*direction, unit))
        return mono_array_new(mono_domain_get(), layout.klass, 0);
    const std::vector<RaycastHit>& hits = manager->RaycastAll(*origin, unit, distance, (UInt32)layerMask);
    MonoArray* array = mono_array_new(mono_domain_get(), layout.klass, hits.size());
    // RaycastHit is a struct, so the elements lie inline and the element size is needed to find
    // each one.
    const int elementSize =
        mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    // Each element is filled in place, which avoids a boxed copy per hit.
    for (size_t i = 0; i < hits.size(); ++i)
        FillHit(mono_array_addr_with_size(array, elementSize, i), hits[i], GetMonoWrapper(hits[i].collider));
    return array;
}

// Without a manager the test short-circuits to false, as if nothing were there.
ScriptingBool Physics_CheckSphere(const Vector3f* position, float radius, int layerMask)
{
    PhysicsManager* manager = Manager();
    return manager != nullptr && manager->CheckSphere(*position, radius, (UInt32)layerMask);
}

ScriptingBool Physics_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
{
    PhysicsManager* manager = Manager();
    return manager != nullptr && manager->CheckCapsule(*start, *end, radius, (UInt32)layerMask);
}

// Returns the colliders found as a managed Collider array. Null means that the manager or the
// managed class is missing; finding nothing gives an empty array.
MonoArray* Physics_OverlapSphere(const Vector3f* position, float radius, int layerMask)
{
    PhysicsManager* manager = Manager();
    MonoManager* mono = GetMonoManagerOrNull();
    // The array is typed by the base class, so it can hold wrappers of any collider shape.
    MonoClass* element = mono != nullptr ? mono->GetClassForClassID(ClassID(Collider)) : nullptr;
    if (manager == nullptr || element == nullptr)
        return nullptr;
    const std::vector<Collider*>& found = manager->OverlapSphere(*position, radius, (UInt32)layerMask);
    MonoArray* array = mono_array_new(mono_domain_get(), element, found.size());
    // The elements are object references, unlike the inline structs of Physics_RaycastAll, so
    // mono_array_setref does both the addressing and the write barrier.
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, GetMonoWrapper(found[i]));
    return array;
}

// The wrappers are converted one after the other, and a bad first one ends the call before the
// second is looked at. The manager takes references, so both pointers must be known to be set by
// then.
void Physics_IgnoreCollision(MonoObject* first, MonoObject* second, ScriptingBool ignore)
{
    PhysicsManager* manager = Manager();
    if (manager == nullptr)
        return;
    Collider* a = WrapperToNativeOrThrow<Collider>(first);
    if (a == nullptr)
        return;
    Collider* b = WrapperToNativeOrThrow<Collider>(second);
    if (b == nullptr)
        return;
    manager->IgnoreCollision(*a, *b, ignore != 0);
}

// Collider --------------------------------------------------------------------------------------------------

ScriptingBool Collider_get_isTrigger(MonoObject* self)
{
    // The pattern of the instance calls here: the conversion raises the managed exception, and the
    // null test after it keeps the native side from using a missing object.
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    return collider != nullptr && collider->GetIsTrigger();
}

void Collider_set_isTrigger(MonoObject* self, ScriptingBool value)
{
    if (Collider* collider = WrapperToNativeOrThrow<Collider>(self))
        collider->SetIsTrigger(value != 0);
}

MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    return collider != nullptr ? GetMonoWrapper(collider->GetRigidbody()) : nullptr;
}

// Casts a ray against this one collider only. The ray arrives as two vectors in a row, origin
// first and direction second.
ScriptingBool Collider_Internal_Raycast(MonoObject* self, const Vector3f* ray, char* hit, float distance)
{
    // Done before the conversion that may raise, so the caller's struct holds no stale collider in
    // that case either.
    ClearHitCollider(hit);
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    if (collider == nullptr || !Hit().Valid())
        return false;
    RaycastHit native;
    if (!collider->Raycast(ray[0], ray[1], distance, native))
        return false;
    // Only this collider can have been hit, so self serves as the wrapper and no lookup is needed.
    FillHit(hit, native, self);
    return true;
}

Vector3f Collider_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    if (collider == nullptr)
        return Vector3f::zero;
    Vector3f closest;
    // The native call insists on returning the squared distance as well; it is not passed on to
    // scripts.
    float squaredDistance;
    collider->ClosestPointOnBounds(*position, closest, squaredDistance);
    return closest;
}

// Each line names the class, the value type, the script property and the native getter and setter
// behind it. A property added here also needs its PROPERTY_ENTRIES line in kPhysicsBindings before
// scripts can reach it.
KIT_PROPERTY(BoxCollider, Vector3f, center, GetCenter, SetCenter)
KIT_PROPERTY(BoxCollider, Vector3f, size, GetSize, SetSize)
KIT_PROPERTY(SphereCollider, Vector3f, center, GetCenter, SetCenter)
KIT_PROPERTY(SphereCollider, float, radius, GetRadius, SetRadius)
KIT_PROPERTY(CapsuleCollider, Vector3f, center, GetCenter, SetCenter)
KIT_PROPERTY(CapsuleCollider, float, radius, GetRadius, SetRadius)
KIT_PROPERTY(CapsuleCollider, float, height, GetHeight, SetHeight)
KIT_PROPERTY(CapsuleCollider, int, direction, GetDirection, SetDirection)
KIT_PROPERTY(RaycastCollider, Vector3f, center, GetCenter, SetCenter)
KIT_PROPERTY(RaycastCollider, float, length, GetLength, SetLength)

int InstanceIDOf(MonoObject* wrapper)
{
    // Setters pass references on as instance IDs, with 0 standing for a null argument, so
    // assigning null to a material or mesh is an ordinary call and raises nothing here.
    return wrapper != nullptr ? GetWrapperInstanceID(wrapper) : 0;
}

MonoObject* Collider_get_sharedMaterial(MonoObject* self)
{
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    return collider != nullptr ? GetMonoWrapper(collider->GetMaterialPtr()) : nullptr;
}

// Also bound as the setter of Collider.material, so both properties assign the given material
// itself and make no copy.
void Collider_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    if (Collider* collider = WrapperToNativeOrThrow<Collider>(self))
        collider->SetMaterial(InstanceIDOf(material));
}

// The collider's own material: the first read gives it a private copy.
MonoObject* Collider_get_material(MonoObject* self)
{
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    if (collider == nullptr)
        return nullptr;
    PhysicMaterial* current = collider->GetMaterialPtr();
    // GetInstance receives the collider along with its material, so it can tell whether the
    // material already belongs to this collider.
    PhysicMaterial* instance = PhysicMaterial::GetInstance(current, collider);
    // Writes back only when a different material came out. Later reads that get the current one
    // back leave the collider unchanged.
    if (instance != current && instance != nullptr)
        collider->SetMaterial(instance->GetInstanceID());
    return GetMonoWrapper(instance);
}

AABB Collider_get_bounds(MonoObject* self)
{
    Collider* collider = WrapperToNativeOrThrow<Collider>(self);
    // Without a collider the result is a box of no size at the origin.
    return collider != nullptr ? collider->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
}

// The bool counterpart of KIT_PROPERTY, with the same order of names but no value type.
COMPONENT_BOOL_PROPERTY(MeshCollider, convex, GetConvex, SetConvex)
COMPONENT_BOOL_PROPERTY(MeshCollider, smoothSphereCollisions, GetSmoothSphereCollisions,
                        SetSmoothSphereCollisions)

MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    MeshCollider* collider = WrapperToNativeOrThrow<MeshCollider>(self);
    return collider != nullptr ? GetMonoWrapper(collider->GetSharedMeshPtr()) : nullptr;
}

void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    if (MeshCollider* collider = WrapperToNativeOrThrow<MeshCollider>(self))
        collider->SetSharedMesh(InstanceIDOf(mesh));
}

// The texture coordinate at a hit: the hit triangle's coordinates of the chosen set, weighted by the
// barycentric coordinate; (0, 0) whenever there is no mesh triangle to read.
void RaycastHit_CalculateRaycastTexCoord(Vector2f* result, MonoObject* colliderWrapper, const Vector2f* uv,
                                         const Vector3f*, int faceIndex, int textureCoord)
{
    *result = Vector2f(0.0f, 0.0f);
    // A missing collider raises nothing here, unlike in the other calls, and a collider of another
    // shape becomes null through the cast. Both end with the (0, 0) already stored in the result.
    MeshCollider* collider = dynamic_cast<MeshCollider*>(WrapperToNativeOrNull(colliderWrapper));
    Mesh* mesh = collider != nullptr ? collider->GetSharedMeshPtr() : nullptr;
    UInt32 corners[3];
    // The order matters: the mesh and the sign of the index are tested before GetTriangle uses
    // them, and corners is read only after that call has succeeded.
    if (mesh == nullptr || faceIndex < 0 || !mesh->GetTriangle(faceIndex, corners))
        return;
    // The second set is used only when it is asked for and not empty. Asking for set 1 on a mesh
    // that lacks it, or for any other number, gives the first set.
    const std::vector<Vector2f>& set =
        textureCoord == 1 && !mesh->GetUV1().empty() ? mesh->GetUV1() : mesh->GetUV();
    // The corner indices are tested against the chosen set, which may be shorter than the mesh
    // needs. The weights that follow add up to 1: for uv (0.25, 0.5), corner 1 counts 0.25, corner
    // 2 counts 0.5 and corner 0 the remaining 0.25.
    if (set.empty() || corners[0] >= set.size() || corners[1] >= set.size() || corners[2] >= set.size())
        return;
    *result = set[corners[1]] * uv->x + set[corners[2]] * uv->y + set[corners[0]] * (1.0f - uv->x - uv->y);
}

// Rigidbody -------------------------------------------------------------------------------------------------

KIT_PROPERTY(Rigidbody, Vector3f, velocity, GetVelocity, SetVelocity)
KIT_PROPERTY(Rigidbody, Vector3f, angularVelocity, GetAngularVelocity, SetAngularVelocity)
KIT_PROPERTY(Rigidbody, Vector3f, centerOfMass, GetCenterOfMass, SetCenterOfMass)
KIT_PROPERTY(Rigidbody, Vector3f, inertiaTensor, GetInertiaTensor, SetInertiaTensor)
KIT_PROPERTY(Rigidbody, Vector3f, position, GetPosition, SetPosition)
KIT_PROPERTY(Rigidbody, Quaternionf, rotation, GetRotation, SetRotation)
KIT_PROPERTY(Rigidbody, float, drag, GetDrag, SetDrag)
KIT_PROPERTY(Rigidbody, float, angularDrag, GetAngularDrag, SetAngularDrag)
KIT_PROPERTY(Rigidbody, float, mass, GetMass, SetMass)
KIT_PROPERTY(Rigidbody, int, interpolation, GetInterpolation, SetInterpolation)
KIT_PROPERTY(Rigidbody, Quaternionf, inertiaTensorRotation, GetInertiaTensorRotation,
             SetInertiaTensorRotation)

COMPONENT_BOOL_PROPERTY(Rigidbody, useGravity, GetUseGravity, SetUseGravity)
COMPONENT_BOOL_PROPERTY(Rigidbody, isKinematic, GetIsKinematic, SetIsKinematic)
COMPONENT_BOOL_PROPERTY(Rigidbody, freezeRotation, GetFreezeRotation, SetFreezeRotation)
COMPONENT_BOOL_PROPERTY(Rigidbody, detectCollisions, GetDetectCollisions, SetDetectCollisions)
COMPONENT_BOOL_PROPERTY(Rigidbody, useConeFriction, GetUseConeFriction, SetUseConeFriction)

// Settings the kit keeps: read and written straight through the actor.
#define ACTOR_FLOAT_PROPERTY(Name, Getter, Setter)                                                           \
    float Rigidbody_get_##Name(MonoObject* self)                                                             \
    {                                                                                                        \
        Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);                                           \
        return body != nullptr && body->GetActor() != nullptr ? body->GetActor()->Getter() : 0.0f;           \
    }                                                                                                        \
    void Rigidbody_set_##Name(MonoObject* self, float value)                                                 \
    {                                                                                                        \
        Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);                                           \
        if (body != nullptr && body->GetActor() != nullptr &&                                                \
            CHECK_KIT_VALUE(value, "Rigidbody." #Name, body->GetInstanceID()))                               \
            body->GetActor()->Setter(value);                                                                 \
    }

ACTOR_FLOAT_PROPERTY(sleepVelocity, GetSleepLinearVelocity, SetSleepLinearVelocity)
ACTOR_FLOAT_PROPERTY(sleepAngularVelocity, GetSleepAngularVelocity, SetSleepAngularVelocity)
ACTOR_FLOAT_PROPERTY(maxAngularVelocity, GetMaxAngularVelocity, SetMaxAngularVelocity)
#undef ACTOR_FLOAT_PROPERTY

int Rigidbody_get_solverIterationCount(MonoObject* self)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    // The count lives in the actor and not in the Rigidbody, so a body that has no actor reads as
    // 0.
    return body != nullptr && body->GetActor() != nullptr ? body->GetActor()->GetSolverIterationCount() : 0;
}

void Rigidbody_set_solverIterationCount(MonoObject* self, int count)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    // Without an actor there is nowhere to keep the count, so the assignment is dropped silently.
    if (body != nullptr && body->GetActor() != nullptr)
        body->GetActor()->SetSolverIterationCount(count);
}

// Read from the actor and converted from the kit's vector type by FromKit; a body without an actor
// gives the zero vector.
Vector3f Rigidbody_get_worldCenterOfMass(MonoObject* self)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    return body != nullptr && body->GetActor() != nullptr
               ? FromKit(body->GetActor()->GetCMassGlobalPosition())
               : Vector3f::zero;
}

// Name is used three times: in the binding's name, as the Rigidbody method to call, and in the
// message text. Noun has to be a string literal, since it is joined to its neighbours at compile
// time, giving for example "the force of Rigidbody.AddForce". A value that fails the check never
// reaches the body.
#define BODY_FORCE(Name, Noun)                                                                               \
    void Rigidbody_##Name(MonoObject* self, const Vector3f* value, int mode)                                 \
    {                                                                                                        \
        Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);                                           \
        if (body != nullptr &&                                                                               \
            CHECK_KIT_VALUE(*value, "the " Noun " of Rigidbody." #Name, body->GetInstanceID()))              \
            body->Name(*value, mode);                                                                        \
    }

// The mode is passed through as a plain int in all four, without a check here.
BODY_FORCE(AddForce, "force")
BODY_FORCE(AddRelativeForce, "force")
BODY_FORCE(AddTorque, "torque")
BODY_FORCE(AddRelativeTorque, "torque")
#undef BODY_FORCE

void Rigidbody_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    // The checks run from left to right and stop at the first failure, so a bad force is the one
    // reported even if the position is bad too. The body is pushed only when both pass.
    if (body != nullptr &&
        CHECK_KIT_VALUE(*force, "the force of Rigidbody.AddForceAtPosition", body->GetInstanceID()) &&
        CHECK_KIT_VALUE(*position, "the position of Rigidbody.AddForceAtPosition", body->GetInstanceID()))
        body->AddForceAtPosition(*force, *position, mode);
}

// The radius only weakens the force: one that is no finite number leaves it whole, which is finite.
void Rigidbody_AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius,
                                 float upwardsModifier, int mode)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    // The force, the position and the upwards modifier must each pass before the body is touched;
    // every check has its own text, so a message tells which argument was refused.
    if (body != nullptr &&
        CHECK_KIT_VALUE(force, "the force of Rigidbody.AddExplosionForce", body->GetInstanceID()) &&
        CHECK_KIT_VALUE(*position, "the position of Rigidbody.AddExplosionForce", body->GetInstanceID()) &&
        CHECK_KIT_VALUE(upwardsModifier, "the upwards modifier of Rigidbody.AddExplosionForce",
                        body->GetInstanceID()))
        body->AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}

Vector3f Rigidbody_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    if (body == nullptr)
        return Vector3f::zero;
    Vector3f point;
    // Filled by the native call and dropped, as in Collider_ClosestPointOnBounds.
    float squaredDistance;
    body->ClosestPointOnBounds(*position, point, squaredDistance);
    return point;
}

// A query that changes nothing, so the point goes in without the value check that the moving calls
// make.
Vector3f Rigidbody_GetPointVelocity(MonoObject* self, const Vector3f* point)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    return body != nullptr ? body->GetPointVelocity(*point) : Vector3f::zero;
}

Vector3f Rigidbody_GetRelativePointVelocity(MonoObject* self, const Vector3f* point)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    return body != nullptr ? body->GetRelativePointVelocity(*point) : Vector3f::zero;
}

// A position that fails the check is not passed on, so the body keeps the target it had.
void Rigidbody_MovePosition(MonoObject* self, const Vector3f* position)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    if (body != nullptr && CHECK_KIT_VALUE(*position, "Rigidbody.MovePosition", body->GetInstanceID()))
        body->MovePosition(*position);
}

void Rigidbody_MoveRotation(MonoObject* self, const Quaternionf* rotation)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    // The check takes the whole quaternion, as it takes vectors and single floats elsewhere.
    if (body != nullptr && CHECK_KIT_VALUE(*rotation, "Rigidbody.MoveRotation", body->GetInstanceID()))
        body->MoveRotation(*rotation);
}

void Rigidbody_SetDensity(MonoObject* self, float density)
{
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    // A density that fails the check leaves the body's mass as it was.
    if (body != nullptr && CHECK_KIT_VALUE(density, "Rigidbody.SetDensity", body->GetInstanceID()))
        body->SetDensity(density);
}

void Rigidbody_Sleep(MonoObject* self)
{
    if (Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self))
        body->Sleep();
}

ScriptingBool Rigidbody_IsSleeping(MonoObject* self)
{
    // A missing body answers false, that is, not sleeping.
    Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self);
    return body != nullptr && body->IsSleeping();
}

void Rigidbody_WakeUp(MonoObject* self)
{
    if (Rigidbody* body = WrapperToNativeOrThrow<Rigidbody>(self))
        body->WakeUp();
}

// ConstantForce ---------------------------------------------------------------------------------------------

#define FORCE_FIELD(Name, Field)                                                                             \
    Vector3f ConstantForce_get_##Name(MonoObject* self)                                                      \
    {                                                                                                        \
        ConstantForce* force = WrapperToNativeOrThrow<ConstantForce>(self);                                  \
        return force != nullptr ? force->Field : Vector3f::zero;                                             \
    }                                                                                                        \
    void ConstantForce_set_##Name(MonoObject* self, Vector3f value)                                          \
    {                                                                                                        \
        ConstantForce* force = WrapperToNativeOrThrow<ConstantForce>(self);                                  \
        if (force != nullptr && CHECK_KIT_VALUE(value, "ConstantForce." #Name, force->GetInstanceID()))      \
            force->Field = value;                                                                            \
    }

// These properties read and write the component's members directly, with no setter in between. A
// value that fails the check leaves the member as it was, and the message names the script
// property, here ConstantForce.force.
FORCE_FIELD(force, m_Force)
FORCE_FIELD(relativeForce, m_RelativeForce)
FORCE_FIELD(torque, m_Torque)
FORCE_FIELD(relativeTorque, m_RelativeTorque)
#undef FORCE_FIELD

const InternalCallEntry kPhysicsBindings[] = {
    PROPERTY_ENTRIES(Physics, gravity),
    PROPERTY_ENTRIES(Physics, minPenetrationForPenalty),
    PROPERTY_ENTRIES(Physics, bounceThreshold),
    PROPERTY_ENTRIES(Physics, sleepVelocity),
    PROPERTY_ENTRIES(Physics, sleepAngularVelocity),
    PROPERTY_ENTRIES(Physics, maxAngularVelocity),
    PROPERTY_ENTRIES(Physics, solverIterationCount),
    PROPERTY_ENTRIES(Physics, penetrationPenaltyForce),
    ZELVO_ICALL("Physics::INTERNAL_CALL_Internal_Raycast", Physics_Internal_Raycast),
    ZELVO_ICALL("Physics::INTERNAL_CALL_Internal_RaycastTest", Physics_Internal_RaycastTest),
    ZELVO_ICALL("Physics::INTERNAL_CALL_RaycastAll", Physics_RaycastAll),
    ZELVO_ICALL("Physics::INTERNAL_CALL_CheckSphere", Physics_CheckSphere),
    ZELVO_ICALL("Physics::INTERNAL_CALL_CheckCapsule", Physics_CheckCapsule),
    ZELVO_ICALL("Physics::INTERNAL_CALL_OverlapSphere", Physics_OverlapSphere),
    ZELVO_ICALL("Physics::INTERNAL_CALL_IgnoreCollision", Physics_IgnoreCollision),
    PROPERTY_ENTRIES(Collider, isTrigger),
    ZELVO_ICALL("Collider::get_attachedRigidbody", Collider_get_attachedRigidbody),
    ZELVO_ICALL("Collider::INTERNAL_CALL_Internal_Raycast", Collider_Internal_Raycast),
    ZELVO_ICALL("Collider::INTERNAL_CALL_ClosestPointOnBounds", Collider_ClosestPointOnBounds),
    PROPERTY_ENTRIES(BoxCollider, center),
    PROPERTY_ENTRIES(BoxCollider, size),
    PROPERTY_ENTRIES(SphereCollider, center),
    PROPERTY_ENTRIES(SphereCollider, radius),
    PROPERTY_ENTRIES(CapsuleCollider, center),
    PROPERTY_ENTRIES(CapsuleCollider, radius),
    PROPERTY_ENTRIES(CapsuleCollider, height),
    PROPERTY_ENTRIES(CapsuleCollider, direction),
    PROPERTY_ENTRIES(RaycastCollider, center),
    PROPERTY_ENTRIES(RaycastCollider, length),
    PROPERTY_ENTRIES(MeshCollider, convex),
    PROPERTY_ENTRIES(MeshCollider, smoothSphereCollisions),
    PROPERTY_ENTRIES(MeshCollider, sharedMesh),
    ZELVO_ICALL("Collider::get_sharedMaterial", Collider_get_sharedMaterial),
    ZELVO_ICALL("Collider::set_sharedMaterial", Collider_set_sharedMaterial),
    ZELVO_ICALL("Collider::get_material", Collider_get_material),
    ZELVO_ICALL("Collider::set_material", Collider_set_sharedMaterial),
    ZELVO_ICALL("Collider::get_bounds", Collider_get_bounds),
    ZELVO_ICALL("RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", RaycastHit_CalculateRaycastTexCoord),
    PROPERTY_ENTRIES(Rigidbody, velocity),
    PROPERTY_ENTRIES(Rigidbody, angularVelocity),
    PROPERTY_ENTRIES(Rigidbody, centerOfMass),
    PROPERTY_ENTRIES(Rigidbody, inertiaTensor),
    PROPERTY_ENTRIES(Rigidbody, position),
    PROPERTY_ENTRIES(Rigidbody, rotation),
    PROPERTY_ENTRIES(Rigidbody, drag),
    PROPERTY_ENTRIES(Rigidbody, angularDrag),
    PROPERTY_ENTRIES(Rigidbody, mass),
    PROPERTY_ENTRIES(Rigidbody, interpolation),
    PROPERTY_ENTRIES(Rigidbody, inertiaTensorRotation),
    PROPERTY_ENTRIES(Rigidbody, useConeFriction),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_GetPointVelocity", Rigidbody_GetPointVelocity),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_GetRelativePointVelocity", Rigidbody_GetRelativePointVelocity),
    PROPERTY_ENTRIES(Rigidbody, useGravity),
    PROPERTY_ENTRIES(Rigidbody, isKinematic),
    PROPERTY_ENTRIES(Rigidbody, freezeRotation),
    PROPERTY_ENTRIES(Rigidbody, detectCollisions),
    PROPERTY_ENTRIES(Rigidbody, sleepVelocity),
    PROPERTY_ENTRIES(Rigidbody, sleepAngularVelocity),
    PROPERTY_ENTRIES(Rigidbody, maxAngularVelocity),
    PROPERTY_ENTRIES(Rigidbody, solverIterationCount),
    ZELVO_ICALL("Rigidbody::get_worldCenterOfMass", Rigidbody_get_worldCenterOfMass),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_AddForce", Rigidbody_AddForce),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_AddRelativeForce", Rigidbody_AddRelativeForce),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_AddTorque", Rigidbody_AddTorque),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_AddRelativeTorque", Rigidbody_AddRelativeTorque),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_AddForceAtPosition", Rigidbody_AddForceAtPosition),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_AddExplosionForce", Rigidbody_AddExplosionForce),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_ClosestPointOnBounds", Rigidbody_ClosestPointOnBounds),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_MovePosition", Rigidbody_MovePosition),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_MoveRotation", Rigidbody_MoveRotation),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_SetDensity", Rigidbody_SetDensity),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_Sleep", Rigidbody_Sleep),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_IsSleeping", Rigidbody_IsSleeping),
    ZELVO_ICALL("Rigidbody::INTERNAL_CALL_WakeUp", Rigidbody_WakeUp),
    PROPERTY_ENTRIES(ConstantForce, force),
    PROPERTY_ENTRIES(ConstantForce, relativeForce),
    PROPERTY_ENTRIES(ConstantForce, torque),
    PROPERTY_ENTRIES(ConstantForce, relativeTorque),
};
} // namespace

// Hands the table over under the physics slot. Mono finds an internal call by its name and does
// not compare the native parameters with the managed declaration, so a changed signature above
// must be changed in the managed class as well. A function with no entry in the table cannot be
// called from scripts.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotPhysics, kPhysicsBindings);

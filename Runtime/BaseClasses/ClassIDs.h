/*
 * Turns one macro list into both an enum and a constant array, so the numbers the code compiles
 * with and the rows it searches cannot drift apart. ZELVO_CLASS_TABLE applies the macro it is
 * given to every row: the first expansion makes the constants that ClassID(name) picks, the second
 * makes kClassTable. Lookups start from a class ID and go through FindClassTableIndex, which gives
 * an array position, not an ID. FindClassTableRow turns that position into a row for run-time
 * callers, and ClassMatchesTableRow uses it to compare a declaration with its row, also at compile
 * time.
 */
#pragma once
// The fixed class IDs of the engine and the class table they come from. Class IDs are stored in data
// files, so a row never changes its number. The table answers names and derivation for every class of the
// program, also for those whose code is not linked in; a class that is written registers its factory and
// size through IMPLEMENT_OBJECT_CLASS, and that registration must agree with its row.

#include <cstddef>

// X(class ID, name, base class ID, abstract, hands initialize and cleanup functions, in namespace Zelvo)
#define ZELVO_CLASS_TABLE(X)                                                                                 \
    X(0, Object, -1, true, false, false)                                                                     \
    X(1, GameObject, 18, false, false, true)                                                                 \
    X(2, Component, 18, false, false, true)                                                                  \
    X(3, LevelGameManager, 9, true, false, false)                                                            \
    X(4, Transform, 2, false, false, false)                                                                  \
    X(5, TimeManager, 6, false, false, false)                                                                \
    X(6, GlobalGameManager, 9, true, false, false)                                                           \
    X(7, BehaviourManager, 34, false, false, false)                                                          \
    X(8, Behaviour, 2, true, false, false)                                                                   \
    X(9, GameManager, 18, true, false, false)                                                                \
    X(11, AudioManager, 6, false, true, false)                                                               \
    X(12, ParticleAnimator, 2, false, false, false)                                                          \
    X(13, InputManager, 6, false, false, false)                                                              \
    X(15, EllipsoidParticleEmitter, 88, false, false, false)                                                 \
    X(16, Filter, 2, true, false, false)                                                                     \
    X(17, Pipeline, 2, false, false, false)                                                                  \
    X(18, EditorExtension, 0, false, false, false)                                                           \
    X(20, Camera, 8, false, true, false)                                                                     \
    X(21, Material, 130, false, false, true)                                                                 \
    X(23, MeshRenderer, 25, false, true, false)                                                              \
    X(25, Renderer, 2, true, true, false)                                                                    \
    X(26, ParticleRenderer, 25, false, false, false)                                                         \
    X(27, Texture, 130, true, false, false)                                                                  \
    X(28, Texture2D, 27, false, false, false)                                                                \
    X(29, Scene, 3, false, false, true)                                                                      \
    X(30, RenderManager, 6, false, false, false)                                                             \
    X(31, PipelineManager, 3, false, false, false)                                                           \
    X(33, MeshFilter, 2, false, true, false)                                                                 \
    X(34, BaseBehaviourManager, 3, true, false, false)                                                       \
    X(35, LateBehaviourManager, 34, false, false, false)                                                     \
    X(43, Mesh, 130, false, false, false)                                                                    \
    X(45, Skybox, 67, false, false, false)                                                                   \
    X(46, FixedBehaviourManager, 34, false, false, false)                                                    \
    X(47, QualitySettings, 6, false, true, false)                                                            \
    X(48, Shader, 49, false, false, false)                                                                   \
    X(49, TextAsset, 130, false, false, false)                                                               \
    X(52, NotificationManager, 6, false, false, false)                                                       \
    X(54, Rigidbody, 2, false, true, false)                                                                  \
    X(55, PhysicsManager, 6, false, true, false)                                                             \
    X(56, Collider, 2, true, true, false)                                                                    \
    X(57, Joint, 2, true, false, true)                                                                       \
    X(59, HingeJoint, 57, false, false, true)                                                                \
    X(63, UpdateManager, 34, false, false, false)                                                            \
    X(64, MeshCollider, 56, false, true, false)                                                              \
    X(65, BoxCollider, 56, false, true, false)                                                               \
    X(67, RenderLayer, 8, true, false, false)                                                                \
    X(71, AnimationManager, 6, false, false, false)                                                          \
    X(74, AnimationClip, 130, false, false, false)                                                           \
    X(75, ConstantForce, 8, false, false, false)                                                             \
    X(76, WorldParticleCollider, 2, false, false, false)                                                     \
    X(78, TagManager, 6, false, false, false)                                                                \
    X(81, AudioListener, 8, false, false, false)                                                             \
    X(82, AudioSource, 8, false, false, false)                                                               \
    X(83, AudioClip, 130, false, true, false)                                                                \
    X(84, RenderTexture, 27, false, false, false)                                                            \
    X(87, MeshParticleEmitter, 88, false, false, false)                                                      \
    X(88, ParticleEmitter, 2, true, false, false)                                                            \
    X(89, Cubemap, 28, false, false, false)                                                                  \
    X(92, GUILayer, 67, false, false, false)                                                                 \
    X(93, TextureRect, 28, false, false, false)                                                              \
    X(94, ScriptMapper, 6, false, false, false)                                                              \
    X(96, TrailRenderer, 25, false, true, false)                                                             \
    X(98, DelayedCallManager, 6, false, false, false)                                                        \
    X(102, TextMesh, 2, false, true, false)                                                                  \
    X(104, RenderSettings, 3, false, true, false)                                                            \
    X(108, Light, 8, false, true, false)                                                                     \
    X(109, CGProgram, 49, false, false, false)                                                               \
    X(111, Animation, 8, false, true, false)                                                                 \
    X(114, MonoBehaviour, 8, false, true, false)                                                             \
    X(115, MonoScript, 49, false, false, false)                                                              \
    X(116, MonoManager, 6, false, false, false)                                                              \
    X(117, Texture3D, 28, false, false, false)                                                               \
    X(119, Projector, 8, false, true, false)                                                                 \
    X(120, LineRenderer, 25, false, true, false)                                                             \
    X(121, Flare, 130, false, false, false)                                                                  \
    X(122, Halo, 8, false, true, false)                                                                      \
    X(123, LensFlare, 8, false, true, false)                                                                 \
    X(124, FlareLayer, 67, false, false, false)                                                              \
    X(125, HaloLayer, 67, false, false, false)                                                               \
    X(127, HaloManager, 3, false, false, false)                                                              \
    X(128, Font, 130, false, false, false)                                                                   \
    X(129, PlayerSettings, 6, false, false, false)                                                           \
    X(130, NamedObject, 18, true, false, false)                                                              \
    X(131, GUITexture, 133, false, true, false)                                                              \
    X(132, GUIText, 133, false, false, false)                                                                \
    X(133, GUIElement, 8, true, false, false)                                                                \
    X(134, PhysicMaterial, 130, false, false, false)                                                         \
    X(135, SphereCollider, 56, false, true, false)                                                           \
    X(136, CapsuleCollider, 56, false, true, false)                                                          \
    X(137, SkinnedMeshRenderer, 25, false, true, false)                                                      \
    X(138, FixedJoint, 57, false, false, true)                                                               \
    X(140, RaycastCollider, 56, false, true, false)                                                          \
    X(141, BuildSettings, 6, false, false, false)                                                            \
    X(142, AssetBundle, 130, false, false, false)                                                            \
    X(143, CharacterController, 56, false, true, false)                                                      \
    X(144, CharacterJoint, 57, false, false, true)                                                           \
    X(145, SpringJoint, 57, false, false, true)                                                              \
    X(146, WheelCollider, 56, false, true, false)                                                            \
    X(147, ResourceManager, 6, false, false, false)                                                          \
    X(148, NetworkView, 8, false, true, false)                                                               \
    X(149, NetworkManager, 6, false, true, false)                                                            \
    X(153, ConfigurableJoint, 57, false, true, true)                                                         \
    X(155, MasterServerInterface, 6, false, false, false)                                                    \
    X(157, LightmapSettings, 3, false, false, false)

// A new class gets its constant from a new row in ZELVO_CLASS_TABLE, not from a line here. Two
// rows with the same name would not compile, because their constants would clash. Two rows with
// the same number would compile, since enumerators may share a value, and a lookup by ID would
// then find only the first of them.
enum ClassIDType
{
// The macro has to accept all six columns although it uses only the ID and the name. The Camera
// row yields CLASS_Camera = 20 and a comma; the other four arguments are dropped.
#define ZELVO_CLASS_ENUM(id, name, base, isAbstract, hasInitCleanup, inZelvo) CLASS_##name = id,
    // Every expanded row brings its own trailing comma, so no separator is needed here and
    // CLASS_Undefined can follow directly. The value -1 of CLASS_Undefined lies below every ID in
    // the table and equals the base ID in the row of Object, which has no base.
    ZELVO_CLASS_TABLE(ZELVO_CLASS_ENUM)
#undef ZELVO_CLASS_ENUM
        CLASS_Undefined = -1,
};

/// The class ID of a class named in the table: ClassID(Transform) is 4.
#define ClassID(name) CLASS_##name

/// One row of the class table.
struct ClassTableRow
{
    // The key of the row. The IDs have gaps (10 and 14 are absent), so an ID must not be used as
    // an index into kClassTable.
    int classID;
    // The bare class name without a namespace, made by the # operator. It is a string literal, so
    // the pointer stays valid for the whole run and nobody frees it.
    const char* name;
    // The ID of the direct base, or -1 for Object, the root. The row of the base may come later in
    // the table: GameObject in the second row names 18. Code that needs the base first has to look
    // it up and not rely on row order.
    int baseClassID;
    // RegisterObjectClassInfo treats a class as abstract when either this flag or its own argument
    // says so. A true here, as for Behaviour, is therefore enough to replace the factory.
    bool isAbstract;
    // True for Camera, for example. ClassMatchesTableRow does not compare this column, so a
    // mismatch would not show up there.
    bool hasInitializeAndCleanup;
    // Selects the form of the RTTI name that the registry builds for a row no code registered:
    // GameObject (true) gives PN5Zelvo10GameObjectE, Transform (false) gives P9Transform. With the
    // wrong value, a lookup by RTTI name would miss the class.
    bool inZelvoNamespace;
};

// As an inline variable this is a single array shared by all files that include the header, so a
// pointer to a row is the same everywhere. As a constexpr one it can be read while the compiler
// evaluates the functions below. The Camera row becomes {20, "Camera", 8, false, true, false}; the
// values are matched to the fields of ClassTableRow by position, so both must keep the same order.
inline constexpr ClassTableRow kClassTable[] = {
#define ZELVO_CLASS_ROW(id, name, base, isAbstract, hasInitCleanup, inZelvo)                                 \
    {id, #name, base, isAbstract, hasInitCleanup, inZelvo},
    ZELVO_CLASS_TABLE(ZELVO_CLASS_ROW)
#undef ZELVO_CLASS_ROW
};
// The number of rows, not the highest ID plus one: the last row has ID 157, but because of the
// gaps there are fewer than 158 rows. The cast to int matches the signed index, which needs -1 for
// a missing row.
inline constexpr int kClassTableSize = static_cast<int>(sizeof(kClassTable) / sizeof(kClassTable[0]));

/// The index of a class ID's row, or -1 when the table has none (classes made only for tests).
constexpr int FindClassTableIndex(int classID)
{
    // Searches from the first row and does not depend on the rows being sorted. ID 11 is found at
    // index 10, because there is no row for 10; a search for 10 itself compares every row and
    // leaves the loop.
    for (int i = 0; i < kClassTableSize; ++i)
        if (kClassTable[i].classID == classID)
            return i;
    // No row can have a negative index, so callers test for one before they use the result as a
    // subscript. CLASS_Undefined also ends here, since no row has the ID -1.
    return -1;
}

/// The row of a class ID, or null when the table has none.
inline const ClassTableRow* FindClassTableRow(int classID)
{
    // The position is kept in a local so that it can be tested before it is used; a subscript of
    // -1 would address memory in front of the array.
    const int index = FindClassTableIndex(classID);
    // The pointer leads into the constant table: it stays valid for the whole run, and the caller
    // does not own it. A caller that may pass an ID without a row has to handle null.
    return index < 0 ? nullptr : &kClassTable[index];
}

// Compares two zero-terminated names in a form the compiler can evaluate, which std::strcmp does
// not offer because it is not constexpr. Both pointers must be non-null, as their first characters
// are read at once.
constexpr bool ClassNamesEqual(const char* a, const char* b)
{
    int i = 0;
    // Only the end of a is tested. A shorter b has its terminator where a still has a letter, and
    // that difference stops the loop, so neither string is read past its end.
    while (a[i] != '\0' && a[i] == b[i])
        ++i;
    // The index now stands at the first difference or at the shared terminator. "Mesh" against
    // "MeshFilter" stops at 4 and compares a terminator with F, which gives false; "Mesh" against
    // "Mesh" also stops at 4 but finds two terminators, which gives true.
    return a[i] == b[i];
}

/// True when a class declared with this ID, name and base agrees with the table (or has no row).
constexpr bool ClassMatchesTableRow(int classID, const char* name, int baseClassID)
{
    // For the ID 4, the name "Transform" and the base 2 this finds index 4 and the result is true;
    // with the base 18 it would be false. ID 10 has no row, so any name and base pass.
    const int index = FindClassTableIndex(classID);
    // The test for a missing row must stay first: it short-circuits the subscripts, and an index
    // of -1 would make a constant expression fail to compile. The abstract flag and the last two
    // columns take no part in the comparison.
    return index < 0 ||
           (ClassNamesEqual(kClassTable[index].name, name) && kClassTable[index].baseClassID == baseClassID);
}

#pragma once
// Curve binding: a clip names its targets by path below the animated object, class ID, attribute and (for
// script fields) script. Binding turns each distinct name into a direct target once, so that sampling only
// evaluates curves and writes. Script fields are bound by their offset in the script instance and found
// through the behaviour at every write, so that a moving garbage collector cannot leave a stale address.

#include <map>
#include <string>
#include <vector>

class MonoScript;
class Object;
class Renderer;
class Transform;

enum BoundCurveType
{
    kBindNone = 0,
    kBindFloat = 1,
    kBindTransformRotation = 2,
    kBindTransformPosition = 3,
    kBindTransformScale = 4,
    kBindFloatToBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColor = 7,
    kBindMaterialUVRotation = 8,
    kBindMaterialUVScaleOffset = 9,
};

struct CurveKey
{
    std::string path;
    int classID = 0;
    std::string attribute;
    MonoScript* script = nullptr;

    friend bool operator<(const CurveKey& a, const CurveKey& b);
};

struct BoundCurve
{
    /// Address in the target object; for script fields the offset in the script instance; for material
    /// codes the index of a BoundMaterial.
    void* targetPtr = nullptr;
    /// A BoundCurveType; material codes carry the property ID in bits 4-23 and the component in bits 28-31.
    int targetType = kBindNone;
    /// Bit i: entry i of the current active list has a curve for this target.
    int stateMask = 0;
    Object* targetObject = nullptr;
    /// True when targetPtr is an offset into the managed instance of a script.
    bool scriptField = false;

    int Code() const { return targetType & 0xF; }
    /// The address a float or bool write goes to now, or null when the target has no memory any more.
    void* ResolveTarget() const;
};

struct BoundMaterial
{
    int materialIndex = 0;
    Renderer* renderer = nullptr;
    friend bool operator==(const BoundMaterial& a, const BoundMaterial& b)
    {
        return a.materialIndex == b.materialIndex && a.renderer == b.renderer;
    }
};

using CurveBindingMap = std::map<CurveKey, int>;

namespace AnimationBinder
{
/// Binds every key of the map below root; keys that do not bind leave the map and the rest are renumbered.
void BindCurves(CurveBindingMap& map, Transform& root, std::vector<BoundCurve>& boundCurves,
                std::vector<BoundMaterial>& boundMaterials, std::vector<Transform*>& animatedTransforms,
                int& transformMask);
/// One attribute of one object; false when it names nothing animatable.
bool BindAttribute(int classID, Object& target, const std::string& attribute, BoundCurve& bound);
/// One key, for sampling without a component: no script match and no material curves.
bool BindCurve(const CurveKey& key, Transform& root, BoundCurve& bound);
/// Parses a material attribute ("[1]._Color.a") into its type code with property and component.
bool BindMaterialAttribute(const std::string& attribute, int& materialIndex, int& typeCode);
/// Frees the cached type trees (at exit).
void Cleanup();
} // namespace AnimationBinder

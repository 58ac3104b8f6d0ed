#pragma once
// The functors a reference walk (PPtrRemapTransfer) hands every referenced instance ID to. Each answers the
// ID to store in place of the one it was given.
//
// Meta flags of a reference, as the functors read them (other bits are type-tree flags and are ignored):
//   0x02 never rewritten by a RemapFunctor (a behaviour's script, a material's shader)
//   0x04 cleared by a RemapFunctor whose options have 0x04
//   0x40 an owning link, followed by the IDCollectorFunctor
//   0x80 cleared by a RemapFunctor when its target is not remapped (a transform's father)
#include "Runtime/Serialize/SerializationTypes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class Object;

enum ReferenceMetaFlags : UInt32
{
    kMetaKeepReference = 0x02,
    kMetaClearableReference = 0x04,
    kMetaOwningReference = 0x40,
    kMetaClearWhenNotRemapped = 0x80,
};

class GenerateIDFunctor
{
public:
    /// The ID to store in place of instanceID, for a reference with the accumulated metaFlags.
    virtual SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

/// Old instance ID -> new instance ID.
typedef std::map<SInt32, SInt32> InstanceIDMap;

/// Options of a RemapFunctor.
enum RemapOptions : UInt32
{
    /// References outside the map are kept only when their target lives in a data file.
    kRemapKeepOnlyFileReferences = 0x01,
    /// References flagged 0x04 are cleared.
    kRemapClearClearableReferences = 0x04,
    /// What cloning passes.
    kRemapCloneOptions = 0x06,
};

/// Rewrites references through a map of old to new IDs (copies point at copies).
class RemapFunctor : public GenerateIDFunctor
{
public:
    RemapFunctor(const InstanceIDMap& map, UInt32 options) : m_Map(&map), m_Options(options) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

private:
    const InstanceIDMap* m_Map;
    UInt32 m_Options;
};

/// Collects an object with everything it owns (references flagged 0x40), loading targets as needed. Never
/// changes a reference.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<SInt32>& ids) : m_IDs(&ids) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

private:
    std::set<SInt32>* m_IDs;
    // Objects collected but not walked yet. Walking them from the outermost call rather than by recursion
    // keeps the stack flat however deep a (possibly corrupt) hierarchy goes.
    std::vector<Object*> m_Pending;
    bool m_Walking = false;
};

/*
 * These small classes give the serializer a list of references, a pair of objects pointing at each
 * other, and an asset mixing arrays, a map, raw bytes and a reference to its own kind. The
 * resolver converts between instance IDs and file and path IDs by arithmetic alone, so a test can
 * compute the reference it expects.
 */
#pragma once
// Object classes for the serialized-file tests, registered under IDs outside the engine's class table.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/InstanceIDResolver.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kSerializeTestGameObjectID = 1001;
inline constexpr int kSerializeTestComponentID = 1002;
inline constexpr int kSerializeTestAssetID = 1003;

/// The fields of a game object, in its stored order.
class SerializeTestGameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(SerializeTestGameObject, EditorExtension, kSerializeTestGameObjectID)
    DECLARE_OBJECT_SERIALIZE(SerializeTestGameObject)

public:
    explicit SerializeTestGameObject(int mode) : EditorExtension(mode) {}

    // The tests put the component's class ID first in each pair and the reference to it second.
    std::vector<std::pair<SInt32, PPtr<EditorExtension>>> m_Component;
    UInt32 m_Layer = 0;
    std::string m_Name;
    UInt16 m_Tag = 0;
    bool m_IsActive = true;
};

class SerializeTestComponent : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(SerializeTestComponent, EditorExtension, kSerializeTestComponentID)
    DECLARE_OBJECT_SERIALIZE(SerializeTestComponent)

public:
    explicit SerializeTestComponent(int mode) : EditorExtension(mode) {}

    PPtr<SerializeTestGameObject> m_GameObject;
    SInt32 m_Value = 0;
};

class SerializeTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(SerializeTestAsset, NamedObject, kSerializeTestAssetID)
    DECLARE_OBJECT_SERIALIZE(SerializeTestAsset)

public:
    explicit SerializeTestAsset(int mode) : NamedObject(mode) {}

    std::vector<float> m_Curve;
    std::map<std::string, SInt16> m_Table;
    double m_Weight = 0;
    bool m_Enabled = false;
    std::vector<UInt8> m_Blob;
    PPtr<SerializeTestAsset> m_Other;
};

void EnsureSerializeTestClasses();

/// Answers the references of files being read: instance ID = 2 * (fileID * 100000 + pathID).
class TestInstanceIDResolver : public InstanceIDResolver
{
public:
    void InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override
    {
        // The split works for path IDs from 0 to 99999. File 1 with path 40 gives 200080; half of
        // that is 100040, which divides into file 1 and leaves path 40.
        fileID = instanceID / 2 / 100000;
        pathID = instanceID / 2 % 100000;
    }
    SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override
    {
        return 2 * (fileID * 100000 + pathID);
    }
};

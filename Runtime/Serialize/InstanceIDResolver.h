#pragma once
// Maps between instance IDs and the (m_FileID, m_PathID) form references take inside a serialized file.
// The owner of the file being read or written answers; visitors under kTransferFileReferences ask it.
#include "Runtime/Serialize/SerializationTypes.h"

class InstanceIDResolver
{
public:
    virtual ~InstanceIDResolver() = default;
    /// (0, 0) for an ID that belongs to no file.
    virtual void InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) = 0;
    /// 0 when the reference names no object.
    virtual SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) = 0;
    /// True while the object being read has followed a reference into a file that does not open: what it
    /// would have read with the object it names stays unread, and that file is named where it is loaded.
    virtual bool ReadReachedUnreadableFile() const { return false; }
};

/// The resolver new visitors start with (the persistent manager installs itself); null by default.
InstanceIDResolver* GetDefaultInstanceIDResolver();
void SetDefaultInstanceIDResolver(InstanceIDResolver* resolver);

/// The conversions a visitor applies to one reference; without a resolver every reference is null.
inline SInt32 ResolveStoredReference(InstanceIDResolver* resolver, SInt32 fileID, SInt32 pathID)
{
    if (pathID == 0 || resolver == nullptr)
        return 0;
    return resolver->FileIDAndPathIDToInstanceID(fileID, pathID);
}
inline void MakeStoredReference(InstanceIDResolver* resolver, SInt32 instanceID, SInt32& fileID,
                                SInt32& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID != 0 && resolver != nullptr)
        resolver->InstanceIDToFileIDAndPathID(instanceID, fileID, pathID);
}

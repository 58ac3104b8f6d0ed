#pragma once
// Writes serialized files in exactly the layout SerializedFile reads, for every version it accepts (2 to 6)
// and both byte orders. Objects are written through their own transfer (BinaryWrite); their type trees come
// from the same transfer. References are stored as (m_FileID, m_PathID): objects of this file by their local
// IDs, objects of other files through the writer's own list of external files.
#include "Runtime/Serialize/InstanceIDResolver.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <map>
#include <string>
#include <vector>

class Object;

class SerializedFileWriter final : public InstanceIDResolver
{
public:
    explicit SerializedFileWriter(int version = kCurrentSerializedFileVersion, bool bigEndian = false);

    /// Adds an object under the local ID the caller chooses (objects wake in ascending local ID). The object
    /// is written when the file is, so references between objects of the file may go either way.
    bool AddObject(Object& object, SInt32 localID);
    /// References to instanceID are written as localID of file.
    void AddExternalObject(SInt32 instanceID, const FileIdentifier& file, SInt32 localID);
    /// Appends file to the externals unless a file of that path is there; returns its m_FileID.
    SInt32 AddExternalFile(const FileIdentifier& file);
    void SetTrailingText(const std::string& text) { m_TrailingText = text; }

    /// The whole file; false (with a logged reason) when it cannot be written.
    bool WriteToMemory(std::vector<UInt8>& file);
    bool WriteToFile(const std::string& path);

    const std::vector<FileIdentifier>& GetExternals() const { return m_Externals; }

    void InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override;
    SInt32 FileIDAndPathIDToInstanceID(SInt32, SInt32) override { return 0; }

private:
    struct ExternalObject
    {
        FileIdentifier file;
        SInt32 localID;
    };

    int m_Version;
    bool m_BigEndian;
    std::map<SInt32, Object*> m_Objects;
    std::map<SInt32, SInt32> m_LocalIDOfInstance;
    std::map<SInt32, ExternalObject> m_ExternalObjects;
    std::vector<FileIdentifier> m_Externals;
    std::string m_TrailingText;
};

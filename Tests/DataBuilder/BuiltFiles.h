#pragma once
// Reads files the builder wrote the way the player does: every object of every opened file is produced
// under the instance ID 2 * (file index * 100000 + local ID), and references resolve through each file's
// externals to those IDs, so that following a reference gives the live object of the other file.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/InstanceIDResolver.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BuiltFiles final : public InstanceIDResolver
{
public:
    BuiltFiles() = default;
    BuiltFiles(const BuiltFiles&) = delete;
    BuiltFiles& operator=(const BuiltFiles&) = delete;
    ~BuiltFiles() override;

    static SInt32 IDOf(int fileIndex, SInt32 localID) { return 2 * (fileIndex * 100000 + localID); }

    /// Opens the file at path as the next file index; other files name it pathName. False when it does not
    /// open.
    bool Open(const std::string& path, const std::string& pathName);
    /// Reads every object of every opened file; afterRead (when given) runs on each right after its read.
    void ReadAll(const std::function<void(Object&)>& afterRead = nullptr);
    SerializedFile& File(int fileIndex) { return *m_Files[static_cast<size_t>(fileIndex)].file; }

    template <class T>
    T* Get(int fileIndex, SInt32 localID) const
    {
        return dynamic_cast<T*>(Object::LookupInstanceID(IDOf(fileIndex, localID)));
    }

    SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override;
    void InstanceIDToFileIDAndPathID(SInt32, SInt32& fileID, SInt32& pathID) override
    {
        fileID = 0;
        pathID = 0;
    }

private:
    int IndexOfPath(const std::string& pathName);

    struct Entry
    {
        std::unique_ptr<SerializedFile> file;
        std::string pathName;
    };
    std::vector<Entry> m_Files;
    std::map<std::string, int> m_IndexOfPath;
    int m_Current = 0;
    std::vector<SInt32> m_Read;
};

/*
 * Loads built files and turns their references into instance IDs computed from file index and
 * local ID. Open assigns the indices, ReadAll produces the objects, and during each read the
 * resolver callback interprets references relative to m_Current. The destructor deletes what was
 * read, in reverse order.
 */
#include "Tests/DataBuilder/BuiltFiles.h"

#include "Runtime/Utilities/Word.h"

BuiltFiles::~BuiltFiles()
{
    for (auto read = m_Read.rbegin(); read != m_Read.rend(); ++read)
        DeleteObject(Object::LookupInstanceID(*read));
}

int BuiltFiles::IndexOfPath(const std::string& pathName)
{
    // The map keys are lower case, so "Clip" and "clip" share an index. The size is taken before
    // the push_back, so it equals the new entry's position.
    auto [entry, isNew] = m_IndexOfPath.emplace(ToLower(pathName), static_cast<int>(m_Files.size()));
    if (isNew)
        m_Files.push_back(Entry{nullptr, pathName});
    return entry->second;
}

bool BuiltFiles::Open(const std::string& path, const std::string& pathName)
{
    auto file = std::make_unique<SerializedFile>();
    if (!file->InitializeRead(path, 16384, 2, true, 0))
        return false;
    file->SetInstanceIDResolver(this);
    // If an external has already named this path, the file fills the entry reserved then, and IDs
    // handed out earlier stay right.
    m_Files[static_cast<size_t>(IndexOfPath(pathName))].file = std::move(file);
    return true;
}

void BuiltFiles::ReadAll(const std::function<void(Object&)>& afterRead)
{
    // Resolving a reference during a read can append entries and move the vector, hence the index
    // loop and the raw file pointer. Entries that were only named have no file and are skipped.
    for (size_t index = 0; index < m_Files.size(); ++index)
    {
        SerializedFile* file = m_Files[index].file.get();
        if (file == nullptr)
            continue;
        std::vector<SInt32> localIDs;
        file->GetAllObjectLocalIDs(localIDs);
        // Must be set before ReadObject, which resolves references against this file.
        m_Current = static_cast<int>(index);
        for (SInt32 localID : localIDs)
        {
            Object* object = file->ReadObject(localID, IDOf(m_Current, localID), 0, nullptr, nullptr);
            if (object == nullptr)
                continue;
            m_Read.push_back(IDOf(m_Current, localID));
            if (afterRead)
                afterRead(*object);
        }
    }
}

SInt32 BuiltFiles::FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID)
{
    if (fileID == 0)
        return IDOf(m_Current, pathID);
    const std::vector<FileIdentifier>& externals =
        m_Files[static_cast<size_t>(m_Current)].file->GetExternalRefs();
    // External references count from 1: fileID 1 means externals[0]. One out of range resolves to
    // 0.
    if (fileID < 0 || static_cast<size_t>(fileID) > externals.size())
        return 0;
    // Local ID 3 in file index 1 becomes 2 * (100000 + 3) = 200006, whether or not that object has
    // been read yet.
    return IDOf(IndexOfPath(externals[static_cast<size_t>(fileID - 1)].pathName), pathID);
}

#include "Runtime/Misc/AssetBundle.h"

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <set>
#include <type_traits>

namespace
{
// The bundle's references are asset links that the player keeps hold of.
constexpr UInt32 kBundleMetaFlags = 0x20000;
} // namespace

AssetBundle::~AssetBundle()
{
    // A bundle destroyed without UnloadAssetBundle (a level change, the end of the player) may hold the
    // stream's last reference: the memory files reading its buffer close first.
    if (m_WebStream != nullptr)
    {
        m_WebStream->CloseInnerFiles();
        m_WebStream->Release();
    }
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersion(1))
        {
            // The first layout named the assets directly and had no preload table.
            std::map<std::string, PPtr<Object>> assets;
            PPtr<Object> mainAsset;
            transfer.Transfer(assets, "m_Container", kBundleMetaFlags);
            transfer.Transfer(mainAsset, "m_MainAsset", kBundleMetaFlags);
            m_Container.clear();
            for (const auto& [name, asset] : assets)
            {
                AssetInfo info;
                info.asset = asset;
                m_Container.insert(Container::value_type(name, info));
            }
            m_MainAsset = AssetInfo();
            m_MainAsset.asset = mainAsset;
            return;
        }
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable", kBundleMetaFlags);
    transfer.Transfer(m_Container, "m_Container", kBundleMetaFlags);
    transfer.Transfer(m_MainAsset, "m_MainAsset", kBundleMetaFlags);
}

IMPLEMENT_OBJECT_CLASS(AssetBundle);
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::Range AssetBundle::GetAssetRange(const std::string& name) const
{
    return m_Container.equal_range(ToLower(name));
}

void AssetBundle::AddAsset(const std::string& name, const AssetInfo& info)
{
    m_Container.insert(m_Container.upper_bound(name), Container::value_type(name, info));
}

void AssetBundle::SetWebStream(ZelvoWebStream* stream)
{
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    ZelvoWebStream* stream = bundle.GetWebStream();
    DecompressedLZMAFile* files = stream != nullptr ? stream->GetDecompressedFile() : nullptr;
    if (files == nullptr)
    {
        LogMessageWithLocation("Resource file has already been unloaded.", 0,
                               "Runtime/Misc/SaveAndLoadHelper", __LINE__, kLogError, 0, 0);
        return;
    }
    // Only the files this stream registered: an inner file named like one that was open before (the
    // player's own "mainData") was never read from the stream, and what is loaded from it is not the
    // bundle's to destroy or close.
    const std::set<std::string> paths = stream->GetRegisteredFiles();

    // The memory files read the stream's buffer in place: keep it until they are closed.
    stream->Retain();
    const int bundleID = bundle.GetInstanceID();
    PersistentManager* manager = GetPersistentManager();
    if (unloadAllLoadedObjects && manager != nullptr)
    {
        for (const std::string& path : paths)
        {
            std::set<int> ids;
            manager->GetLoadedInstanceIDsAtPath(path, ids);
            // The bundle goes last, after its files' objects.
            ids.erase(bundleID);
            for (int id : ids)
            {
                Object* object = Object::IDToPointer(id);
                if (object != nullptr && object->GetClassID() == ClassID(GameObject))
                    DeleteObject(object);
            }
            for (int id : ids)
                if (Object* object = Object::IDToPointer(id))
                    DeleteObject(object);
        }
    }
    DeleteObject(&bundle);
    stream->CloseInnerFiles();
    stream->Release();
}

#pragma once
// AssetBundle: a named asset that lists the assets its files offer under which names, which one is the main
// asset, and for each asset a range of a preload table naming the objects that belong with it. A bundle made
// from a downloaded web stream keeps the stream alive: its files are read from the stream's decompressed
// memory.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class ZelvoWebStream;

/// A 32-bit integer stored under the type name "int".
enum class AssetBundleInt : SInt32
{
};
template <>
struct SerializeTraits<AssetBundleInt>
{
    static constexpr bool kIsBasicType = true;
    static constexpr int kMinStreamSize = 4;
    static const char* GetTypeString() { return "int"; }
};

struct AssetInfo
{
    /// First index into the preload table of the objects that belong with the asset.
    SInt32 preloadIndex = 0;
    /// Number of preload table entries from preloadIndex on.
    SInt32 preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        AssetBundleInt index = static_cast<AssetBundleInt>(preloadIndex);
        AssetBundleInt size = static_cast<AssetBundleInt>(preloadSize);
        transfer.Transfer(index, "preloadIndex");
        transfer.Transfer(size, "preloadSize");
        transfer.Transfer(asset, "asset");
        preloadIndex = static_cast<SInt32>(index);
        preloadSize = static_cast<SInt32>(size);
    }
};

class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE(AssetBundle)

public:
    using Container = std::multimap<std::string, AssetInfo>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    explicit AssetBundle(int mode) : NamedObject(mode) {}
    ~AssetBundle() override;

    /// The entries stored under the lower-cased name, in stored order.
    Range GetAssetRange(const std::string& name) const;
    /// Every entry, in key order.
    Range GetAllAssets() const { return Range(m_Container.begin(), m_Container.end()); }
    /// The main asset, loaded on demand; null when there is none.
    Object* GetMainAsset() const { return m_MainAsset.asset; }

    const std::vector<PPtr<Object>>& GetPreloadTable() const { return m_PreloadTable; }
    const AssetInfo& GetMainAssetInfo() const { return m_MainAsset; }
    /// Adds an entry after those of the same name; the name is stored as given.
    void AddAsset(const std::string& name, const AssetInfo& info);
    void SetMainAsset(const AssetInfo& info) { m_MainAsset = info; }
    void SetPreloadTable(const std::vector<PPtr<Object>>& table) { m_PreloadTable = table; }

    /// Takes one reference on the stream and gives back the one held before, if any.
    void SetWebStream(ZelvoWebStream* stream);
    ZelvoWebStream* GetWebStream() const { return m_WebStream; }

private:
    std::vector<PPtr<Object>> m_PreloadTable;
    AssetInfo m_MainAsset;
    Container m_Container;
    ZelvoWebStream* m_WebStream = nullptr;
};

/// Closes the files that came with the bundle's web stream and destroys the bundle; with
/// unloadAllLoadedObjects, first destroys every object loaded from those files (game objects first).
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);

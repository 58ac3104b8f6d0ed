/*
 * Serializes the tag and layer names, which live in tables outside the object. Transfer copies
 * them into locals, passes the locals through the visitor and, only when reading, registers them
 * back into the tables.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
enum : UInt32
{
    kTagsMetaFlags = 0x800,
    kBuiltinLayerMetaFlags = 0x810,
    kUserLayerMetaFlags = 0x800,
};
} // namespace

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);

    // Start from the current tables, so that a tolerant read keeps what the file does not hold.
    std::vector<std::string> tags;
    GetUserTagNames(tags);
    std::string layers[kNumLayers];
    for (int layer = 0; layer < kNumLayers; layer++)
        layers[layer] = LayerToName(layer);

    transfer.Transfer(tags, "tags", kTagsMetaFlags);
    for (int layer = 0; layer < kNumLayers; layer++)
    {
        char name[32];
        // The number is the layer's index over the whole range, so user layers count on from
        // kFirstUserLayer rather than from 0.
        std::snprintf(name, sizeof(name), layer < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d",
                      layer);
        transfer.Transfer(layers[layer], name,
                          layer < kFirstUserLayer ? kBuiltinLayerMetaFlags : kUserLayerMetaFlags);
        transfer.Align();
    }

    if (TransferFunction::IsReading())
    {
        ::RegisterDefaultTagsAndLayers();
        // A tag's ID comes from its position: the third name gets kFirstUserTag + 2, so reordering
        // the stored list changes the IDs.
        for (size_t i = 0; i < tags.size(); i++)
            RegisterTag(kFirstUserTag + (uint32_t)i, tags[i]);
        // Built-in layers always keep their built-in names.
        for (int layer = kFirstUserLayer; layer < kNumLayers; layer++)
            RegisterLayer(layer, layers[layer]);
    }
}

IMPLEMENT_OBJECT_CLASS(TagManager);
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

void TagManager::RegisterDefaultTagsAndLayers()
{
    ::RegisterDefaultTagsAndLayers();
}

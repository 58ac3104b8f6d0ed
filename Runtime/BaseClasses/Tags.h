#pragma once
// The process-wide tag and layer name tables. Built-in tags use numbers 0..7 and built-in layers 0..7;
// the project's tags are numbered from 20000 and its layers are 8..31. The TagManager reads and writes
// the project's part.

#include <cstdint>
#include <string>
#include <vector>

enum BuiltinTag
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
};

enum
{
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
    kNumLayers = 32,
    kFirstUserLayer = 8,
};

enum BuiltinLayer
{
    kDefaultLayer = 0,
    kTransparentFXLayer = 1,
    kIgnoreRaycastLayer = 2,
    kWaterLayer = 4,
};

/// Empties the tables, then registers the built-in tags and layers.
void RegisterDefaultTagsAndLayers();

/// Name and number pairs; a duplicate keeps the earlier entry of that half and logs a notice.
void RegisterTag(uint32_t tag, const std::string& name);
/// Layers outside 0..31 are refused with an error.
void RegisterLayer(uint32_t layer, const std::string& name);

/// The tag's name, or a shared empty string when the number has none.
const std::string& TagToName(uint32_t tag);
/// The tag number, -1 when no tag has that name.
int StringToTag(const std::string& name);
/// The layer number, -1 when no layer has that name.
int NameToLayer(const std::string& name);
/// The layer's name; the empty string for unnamed layers and for numbers outside 0..31.
const std::string& LayerToName(int layer);
/// The layer a reset game object takes.
inline int GetDefaultLayer()
{
    return kDefaultLayer;
}

/// Index of the highest set bit, -1 for 0.
int HighestBitIndex(uint32_t value);

/// The project's tag names (numbers 20000..30000, ascending) as the TagManager writes them: always ending
/// with one empty name.
void GetUserTagNames(std::vector<std::string>& names);

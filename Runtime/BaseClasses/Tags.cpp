/*
 * Keeps tag and layer names in one set of tables, created on first use, and answers lookups from
 * name to number and back. Registration fills both directions separately, so a clash in one half
 * does not undo the other. The defaults have to be registered before any project names, because
 * that step wipes everything registered earlier. The lookups leave the tables unchanged, and the
 * bit search does not use them at all.
 */
#include "Runtime/BaseClasses/Tags.h"

#include "Runtime/Utilities/LogAssert.h"

#include <map>

namespace
{
struct TagTables
{
    std::string layerNames[kNumLayers];
    std::map<std::string, uint32_t> layerByName;
    std::map<uint32_t, std::string> tagNameByNumber;
    std::map<std::string, uint32_t> tagByName;
};

TagTables& GetTables()
{
    static TagTables tables;
    return tables;
}

// Lookups return references, so a miss needs a string that outlives the call.
const std::string& EmptyString()
{
    static const std::string empty;
    return empty;
}

const char* const kTagsFile = "Runtime/BaseClasses/Tags";

// Callers pass fixed line numbers, so the logged location stays the same when code here moves.
void LogTagNotice(const std::string& message, int line)
{
    LogStdStringWithLocation(message, 0, kTagsFile, line, kLogWarning, 0, 0);
}
} // namespace

void RegisterDefaultTagsAndLayers()
{
    TagTables& tables = GetTables();
    tables.layerByName.clear();
    tables.tagNameByNumber.clear();
    tables.tagByName.clear();
    // The layer names sit in a fixed array and are emptied in place; a leftover name would make
    // its slot count as taken below.
    for (std::string& name : tables.layerNames)
        name.clear();

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    RegisterLayer(kDefaultLayer, "Default");
    RegisterLayer(kTransparentFXLayer, "TransparentFX");
    RegisterLayer(kIgnoreRaycastLayer, "Ignore Raycast");
    RegisterLayer(kWaterLayer, "Water");
}

void RegisterTag(uint32_t tag, const std::string& name)
{
    TagTables& tables = GetTables();
    // If a name comes again with a new number, the name still gives the first number, while the
    // new number also gets the name.
    if (!tables.tagByName.insert(std::make_pair(name, tag)).second && !name.empty())
        LogTagNotice("Default GameObject Tag: " + name + " already registered", 120);
    if (!tables.tagNameByNumber.insert(std::make_pair(tag, name)).second)
        LogTagNotice("Default GameObject Tag for name: " + name + " already registered", 123);
}

void RegisterLayer(uint32_t layer, const std::string& name)
{
    // The number is unsigned, so a negative value converted by a caller becomes huge and is
    // refused here too, before either table changes.
    if (layer >= kNumLayers)
    {
        ErrorString(Format("Layer %u is out of range [0...31]", layer));
        return;
    }
    TagTables& tables = GetTables();
    if (!tables.layerByName.insert(std::make_pair(name, layer)).second && !name.empty())
        LogTagNotice("Default GameObject BitMask: " + name + " already registered", 129);
    if (!tables.layerNames[layer].empty())
    {
        LogTagNotice("Default GameObject BitMask for name: " + name + " already registered", 134);
        return;
    }
    tables.layerNames[layer] = name;
}

// The reference points into the table and ends when the defaults are registered again; copy the
// name to keep it longer.
const std::string& TagToName(uint32_t tag)
{
    const TagTables& tables = GetTables();
    auto found = tables.tagNameByNumber.find(tag);
    return found == tables.tagNameByNumber.end() ? EmptyString() : found->second;
}

int StringToTag(const std::string& name)
{
    const TagTables& tables = GetTables();
    auto found = tables.tagByName.find(name);
    return found == tables.tagByName.end() ? -1 : (int)found->second;
}

int NameToLayer(const std::string& name)
{
    const TagTables& tables = GetTables();
    auto found = tables.layerByName.find(name);
    return found == tables.layerByName.end() ? -1 : (int)found->second;
}

const std::string& LayerToName(int layer)
{
    // Scripts pass their integer straight through; anything outside the table has no name.
    if (layer < 0 || layer >= kNumLayers)
        return EmptyString();
    return GetTables().layerNames[layer];
}

int HighestBitIndex(uint32_t value)
{
    // Highest set bit of each four-bit value. For 0x5000 the steps shift by 8 and then 4, leaving
    // 5, so the result is 12 + 2 = 14. Only an input of 0 reaches the -1 entry, with nothing
    // added.
    static const int8_t kLowBits[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int result = 0;
    if (value & 0xFFFF0000u)
    {
        value >>= 16;
        result += 16;
    }
    if (value & 0xFF00u)
    {
        value >>= 8;
        result += 8;
    }
    if (value & 0xF0u)
    {
        value >>= 4;
        result += 4;
    }
    return result + kLowBits[value & 0xF];
}

void GetUserTagNames(std::vector<std::string>& names)
{
    names.clear();
    const TagTables& tables = GetTables();
    // The map is ordered by number, so starting at the lower bound skips the built-in tags and
    // yields ascending order.
    for (auto it = tables.tagNameByNumber.lower_bound(kFirstUserTag);
         it != tables.tagNameByNumber.end() && it->first <= (uint32_t)kLastUserTag; ++it)
        names.push_back(it->second);
    // The written list always ends with an empty name.
    if (names.empty() || !names.back().empty())
        names.push_back(std::string());
}

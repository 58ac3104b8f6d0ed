#pragma once
// A self-describing archive of a list of typed values (32-bit integers, floats, texts): "ZVL1", the element
// count (32-bit little-endian), then per element its type byte ('i', 'f' or 's'), the length of its text
// (32-bit little-endian) and the text. Numbers travel as their decimal text, so a value reads back exactly.
#include <string>
#include <vector>

#include "Runtime/Preferences/PreferenceStore.h"

std::string ArchiveValueList(const std::vector<PreferenceValue>& values);
/// False for anything but one whole archive (bad magic, unknown type, a length past the end, bytes left
/// over); values is then empty.
bool UnarchiveValueList(const std::string& data, std::vector<PreferenceValue>& values);

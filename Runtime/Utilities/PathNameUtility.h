#pragma once
// Path helpers on '/'-separated paths, used wherever the engine builds or splits file names.
#include <string>

/// Joins a and b with one separator: none is added or doubled where either side already has one.
std::string AppendPathNameWithSeparator(const std::string& a, const std::string& b, char separator);
std::string AppendPathComponent(const std::string& a, const std::string& b);

/// The text after the last '/', or the whole path when it has none.
std::string GetLastPathComponent(const std::string& path);
/// The path without the extension of its last component; a '.' in a folder name is not an extension.
std::string DeletePathExtension(const std::string& path);
/// True when prefix names path itself or one of its leading folders, ignoring ASCII letter case.
bool IsPathPrefixIgnoringCase(const std::string& path, const std::string& prefix);
/// True for a name that stays inside the folder it is joined to: not empty, not "." or "..", no separator
/// ("/" or "\\") and no zero byte.
bool IsPlainFileName(const std::string& name);

/// The longest name of one path component the engine makes.
constexpr size_t kMaxPathComponentLength = 255;
/// name when it is a plain file name of at most kMaxPathComponentLength bytes, else fallback with a logged
/// error naming what the name is for.
std::string SafePathComponent(const std::string& name, const std::string& fallback, const char* what);

#pragma once
// ASCII-only case helpers: engine paths and keys are compared this way, bytes outside A-Z/a-z never change.
#include <string>

inline char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

inline char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c & 0xDF) : c;
}

std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
void ToUpperInPlace(std::string& text);

/// Difference of the first unequal lower-cased bytes (as unsigned), 0 when both strings are equal.
int StrICmp(const char* a, const char* b);
inline int StrICmp(const std::string& a, const std::string& b)
{
    return StrICmp(a.c_str(), b.c_str());
}

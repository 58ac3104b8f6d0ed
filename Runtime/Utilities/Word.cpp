/*
 * Folds ASCII case through the header's single-character helpers, on a copy, in place, or during a
 * comparison without allocating.
 */
#include "Runtime/Utilities/Word.h"

std::string ToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLower(c);
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result(text);
    ToUpperInPlace(result);
    return result;
}

void ToUpperInPlace(std::string& text)
{
    for (char& c : text)
        c = ToUpper(c);
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned char ca = static_cast<unsigned char>(ToLower(*a));
        const unsigned char cb = static_cast<unsigned char>(ToLower(*b));
        // Testing one byte for 0 suffices, as both are equal by then; "ab" against "ABC" ends with
        // 0 - 99 = -99.
        if (ca != cb || ca == 0)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

/*
 * Passes typed reads and writes to the one shared preference store, which is created, and its file
 * read, on first use. Setters change the values in memory and leave the disk to a later write;
 * getters fetch the stored text and run it through the two parsers here. The parsers accept a
 * number at the front of the text and ignore what follows it.
 */
#include "Runtime/Preferences/PlayerPrefs.h"

#include "Runtime/Preferences/PreferenceStore.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace
{
size_t SkipBlanks(const std::string& text)
{
    size_t position = 0;
    // The cast matters: isspace is undefined for negative values, which bytes above 0x7F can be as
    // plain char.
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        position++;
    return position;
}

// Answers false past the end, so the scanning loops need no bounds test of their own.
bool IsDigit(const std::string& text, size_t position)
{
    return position < text.size() && text[position] >= '0' && text[position] <= '9';
}
} // namespace

int ParseLeadingInt(const std::string& text)
{
    size_t position = SkipBlanks(text);
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+'))
        negative = text[position++] == '-';
    long long value = 0;
    for (; IsDigit(text, position); position++)
    {
        value = value * 10 + (text[position] - '0');
        // Capped after each digit, so any number of digits fits in long long. The cap is INT_MAX +
        // 1 because INT_MIN needs that magnitude: "-2147483648" comes out exact, while
        // "2147483648" becomes INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

float ParseLeadingFloat(const std::string& text)
{
    const size_t start = SkipBlanks(text);
    size_t position = start;
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+'))
        negative = text[position++] == '-';
    // The sign is kept out of the range handed to from_chars, which does not accept a leading
    // plus.
    const size_t numberStart = position;
    bool digits = false;
    while (IsDigit(text, position))
        position++, digits = true;
    if (position < text.size() && text[position] == '.')
    {
        position++;
        while (IsDigit(text, position))
            position++, digits = true;
    }
    // Text such as "-", "." or "inf" ends here, before from_chars, which would take "inf" as a
    // number.
    if (!digits)
        return 0.0f;
    // An exponent counts only when digits follow it ("12e" is 12).
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E'))
    {
        size_t exponent = position + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
            exponent++;
        if (IsDigit(text, exponent))
        {
            position = exponent;
            while (IsDigit(text, position))
                position++;
        }
    }
    double value = 0.0;
    const char* begin = text.data() + numberStart;
    const auto [end, error] = std::from_chars(begin, text.data() + position, value);
    if (error == std::errc::result_out_of_range)
    {
        // Out of double's range: the exponent's sign tells overflow from underflow.
        const size_t mark = text.find_first_of("eE", numberStart);
        // from_chars leaves value untouched in this case, so it is set here: "1e-400" gives 0 and
        // "1e400" infinity. The test against position skips an "e" beyond the number, and npos as
        // well.
        value = mark < position && text[mark + 1] == '-' ? 0.0 : HUGE_VAL;
    }
    const float result = static_cast<float>(value);
    return negative ? -result : result;
}

bool PlayerPrefsSetInt(const std::string& key, int value)
{
    // Observers of the key run inside this call, before it returns.
    GetPreferenceStore().SetInt(key, value);
    return true;
}

bool PlayerPrefsSetFloat(const std::string& key, float value)
{
    GetPreferenceStore().SetFloat(key, value);
    return true;
}

bool PlayerPrefsSetString(const std::string& key, const std::string& value)
{
    GetPreferenceStore().SetString(key, value);
    return true;
}

int PlayerPrefsGetInt(const std::string& key, int defaultValue)
{
    std::string text;
    // The default covers only an absent key: a stored "abc" gives 0, and a stored float 2.75 gives
    // 2.
    return GetPreferenceStore().GetText(key, text) ? ParseLeadingInt(text) : defaultValue;
}

float PlayerPrefsGetFloat(const std::string& key, float defaultValue)
{
    std::string text;
    return GetPreferenceStore().GetText(key, text) ? ParseLeadingFloat(text) : defaultValue;
}

std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue)
{
    std::string text;
    return GetPreferenceStore().GetText(key, text) ? text : defaultValue;
}

bool PlayerPrefsHasKey(const std::string& key)
{
    return GetPreferenceStore().HasKey(key);
}

void PlayerPrefsDeleteKey(const std::string& key)
{
    // Removing an absent key neither marks the store as changed nor notifies anyone.
    GetPreferenceStore().Remove(key);
}

void PlayerPrefsDeleteAll()
{
    PreferenceStore& store = GetPreferenceStore();
    // GetKeys returns a copy, so erasing during the loop is possible; a key that an observer adds
    // meanwhile is not in it and stays.
    for (const std::string& key : store.GetKeys())
        store.Remove(key);
}

void PlayerPrefsSave()
{
    // Blocks until the writer thread is idle. The result is dropped here, as the store logs a
    // failed write itself.
    GetPreferenceStore().Synchronize();
}

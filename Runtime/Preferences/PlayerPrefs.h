#pragma once
// The player's preference functions: typed values under text keys, kept across runs in the platform's
// preference store (PreferenceStore.h). They keep nothing of their own: every read goes through the
// store's text view of the value, so an integer reads back as a float and as text, and a text that
// begins with digits reads as that number.
#include <string>

/// The setters always answer true.
bool PlayerPrefsSetInt(const std::string& key, int value);
bool PlayerPrefsSetFloat(const std::string& key, float value);
bool PlayerPrefsSetString(const std::string& key, const std::string& value);
/// The default when the key is absent; otherwise the text's leading decimal integer (0 when there is none).
int PlayerPrefsGetInt(const std::string& key, int defaultValue = 0);
/// The default when the key is absent; otherwise the text's leading decimal number (0 when there is none).
float PlayerPrefsGetFloat(const std::string& key, float defaultValue = 0.0f);
std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue = std::string());
bool PlayerPrefsHasKey(const std::string& key);
void PlayerPrefsDeleteKey(const std::string& key);
void PlayerPrefsDeleteAll();
/// Writes the store to disk (the player's shutdown).
void PlayerPrefsSave();

/// The leading decimal integer of text after blanks, saturated to the int range; 0 when there is none.
int ParseLeadingInt(const std::string& text);
/// The leading decimal number of text after blanks (sign, digits, fraction, exponent); 0 when there is none.
float ParseLeadingFloat(const std::string& text);

#pragma once
// UTF-8 to UTF-16 conversion (and back) for text that reaches fonts and managed strings, and a UTF-16 view
// that reads managed strings in place.
#include <cstdint>
#include <string>
#include <vector>

/// Converts byteCount bytes into output, which must hold byteCount units (UTF-16 never needs more).
/// An illegal sequence (a stray continuation byte, an overlong form, a surrogate, a value above
/// U+10FFFF, a lead byte no sequence starts with), wherever it lies, logs an error, sets unitCount to 0 and
/// gives false. A sequence cut off by the end of the input, whose bytes so far could begin a character, is
/// dropped and the conversion still succeeds. For text from outside use ConvertOutsideTextToUTF16.
bool ConvertUTF8ToUTF16(const char* source, int byteCount, std::uint16_t* output, int& unitCount);
/// The same into a vector, which ends up holding exactly the converted units (none on failure).
bool ConvertUTF8ToUTF16Vector(const std::string& utf8, std::vector<std::uint16_t>& utf16);

/// Converts UTF-8 that may be damaged (text read back from outside) into utf16, keeping what is well formed:
/// each ill-formed part (a byte no sequence starts with, a sequence broken off by a wrong byte or by the end
/// of the input, an overlong form, a surrogate, a value above U+10FFFF) becomes one U+FFFD, the replacement
/// character, for as many bytes as a well-formed sequence could have begun with. A NUL byte is a character
/// like any other. Logs nothing; returns how many replacement characters it wrote.
int ConvertUTF8ToUTF16Replacing(const std::string& utf8, std::vector<std::uint16_t>& utf16);

/// Converts text that came from a data file or a download (a text asset, an object's name, a GUI or mesh
/// text, a download's text) as ConvertUTF8ToUTF16Replacing does: what is valid is kept and each bad part
/// reads as U+FFFD. The first time a text of one owner is damaged a warning says so, naming it as what
/// followed by the owner's name (what "The text of the text asset", owner "notes"). Valid text converts as
/// ConvertUTF8ToUTF16Vector converts it.
void ConvertOutsideTextToUTF16(const std::string& utf8, std::vector<std::uint16_t>& utf16, const char* what,
                               const std::string& owner);
/// The warning of ConvertOutsideTextToUTF16 for a text whose conversion replaced that many parts, for
/// owners named only after the text is read; nothing when none was replaced or the owner was named before.
void ReportDamagedOutsideText(int replaced, const char* what, const std::string& owner);

/// Converts count UTF-16 units to UTF-8. A surrogate that pairs with no neighbour becomes U+FFFD, the
/// replacement character, so that the rest of the text survives it.
std::string ConvertUTF16ToUTF8(const std::uint16_t* units, int count);

/// UTF-16 text, either viewed in place (a managed string's characters) or owned after a copy.
class UTF16String
{
public:
    UTF16String();
    /// A view of characters that stays valid for as long as the view is used; does not copy.
    UTF16String(const std::uint16_t* characters, int length);
    /// An owned copy of other's characters.
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String&) = delete;
    ~UTF16String();

    const std::uint16_t* GetCharacters() const { return m_Characters; }
    int GetLength() const { return m_Length; }
    bool OwnsCharacters() const { return m_Owns; }

private:
    const std::uint16_t* m_Characters;
    int m_Length;
    bool m_Owns;
};

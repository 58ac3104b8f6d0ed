#pragma once
#include <string>

namespace Tintvault
{
class ParsedShader;

/// Turns a shader text into a finalised parsed shader (owned by the caller), or null with the problems
/// reported through ReportError. Not re-entrant, except from inside the finalisation of a parse.
ParsedShader* ParseShader(const std::string& text);
bool IsParsingShader();
} // namespace Tintvault

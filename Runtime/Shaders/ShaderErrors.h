#pragma once
// Every problem found in shader text ends up here: one log line per report, one record per distinct
// (line, message), and the flag that makes the running parse fail.
#include <set>
#include <string>

namespace Tintvault
{
struct ShaderError
{
    std::string message;
    int line;
    int kind;

    bool operator<(const ShaderError& other) const
    {
        return line != other.line ? line < other.line : message < other.message;
    }
};

/// Kind 6 is the no-subshaders report; everything else is 0.
enum
{
    kShaderErrorGeneral = 0,
    kShaderErrorNoSubShaders = 6
};

using ErrorSet = std::set<ShaderError>;

void ReportError(const std::string& message, int line, int kind = kShaderErrorGeneral);

/// While one lives, each report's line ends by naming what is being parsed (`owner`, when not empty), and a
/// quiet scope logs nothing: a text whose faults were told once is parsed again without telling them again.
/// The reports are still recorded and still fail the parse.
class ErrorReportScope
{
public:
    ErrorReportScope(std::string owner, bool quiet);
    ~ErrorReportScope();
    ErrorReportScope(const ErrorReportScope&) = delete;
    ErrorReportScope& operator=(const ErrorReportScope&) = delete;

private:
    std::string m_PreviousOwner;
    bool m_PreviousQuiet;
};
const ErrorSet& GetErrors();
bool GetErrorsOccurred();
void ClearErrorsOccurred();
/// The engine keeps the records for the whole run; tools that parse texts without end empty them.
void ClearErrorSet();
} // namespace Tintvault

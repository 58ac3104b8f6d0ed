/*
 * Collects problems in shader text in one process-wide set and logs them. ReportError records
 * first and logs afterwards, so a quiet scope silences only the log. The set and the failure flag
 * are cleared separately.
 */
#include "Runtime/Shaders/ShaderErrors.h"

#include "Runtime/Utilities/LogAssert.h"

namespace Tintvault
{
namespace
{
ErrorSet& Errors()
{
    static ErrorSet errors;
    return errors;
}
bool gErrorsOccurred = false;
std::string gOwner;
bool gQuiet = false;
} // namespace

void ReportError(const std::string& message, int line, int kind)
{
    // A repeated line and message is dropped by the set, keeping the first kind, yet is still
    // logged.
    Errors().insert(ShaderError{message, line, kind});
    gErrorsOccurred = true;
    if (gQuiet)
        return;
    std::string text = "Tintvault error: " + message;
    if (!gOwner.empty())
        text += " (" + gOwner + ")";
    LogMessageWithLocation(text.c_str(), 0, "External/tintvault/Library/TintvaultErrors", 33, kLogError, 0,
                           0);
}

ErrorReportScope::ErrorReportScope(std::string owner, bool quiet)
    : m_PreviousOwner(std::move(gOwner)), m_PreviousQuiet(gQuiet)
{
    gOwner = std::move(owner);
    gQuiet = quiet;
}

// Restores the outer scope's values, so scopes must end in reverse order.
ErrorReportScope::~ErrorReportScope()
{
    gOwner = std::move(m_PreviousOwner);
    gQuiet = m_PreviousQuiet;
}

const ErrorSet& GetErrors()
{
    return Errors();
}

bool GetErrorsOccurred()
{
    return gErrorsOccurred;
}

void ClearErrorsOccurred()
{
    gErrorsOccurred = false;
}

void ClearErrorSet()
{
    Errors().clear();
}
} // namespace Tintvault

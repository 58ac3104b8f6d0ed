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
} // namespace

void ReportError(const std::string& message, int line, int kind)
{
    Errors().insert(ShaderError{message, line, kind});
    std::string text = "Tintvault error: " + message;
    LogMessageWithLocation(text.c_str(), 0, "External/tintvault/Library/TintvaultErrors", 33, kLogError, 0,
                           0);
    gErrorsOccurred = true;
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

#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

std::string AppendPathNameWithSeparator(const std::string& a, const std::string& b, char separator)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEnds = a.back() == separator;
    const bool bStarts = b.front() == separator;
    if (aEnds && bStarts)
        return a + b.substr(1);
    if (aEnds || bStarts)
        return a + b;
    std::string result;
    result.reserve(a.size() + 1 + b.size());
    result += a;
    result += separator;
    result += b;
    return result;
}

std::string AppendPathComponent(const std::string& a, const std::string& b)
{
    return AppendPathNameWithSeparator(a, b, '/');
}

std::string GetLastPathComponent(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

std::string DeletePathExtension(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

bool IsPathPrefixIgnoringCase(const std::string& path, const std::string& prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (std::string::size_type i = 0; i < prefix.size(); ++i)
    {
        if (ToLower(path[i]) != ToLower(prefix[i]))
            return false;
    }
    return path.size() == prefix.size() || prefix.empty() || path[prefix.size()] == '/';
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string SafePathComponent(const std::string& name, const std::string& fallback, const char* what)
{
    if (name.size() <= kMaxPathComponentLength && IsPlainFileName(name))
        return name;
    std::string shown;
    for (char c : name.substr(0, 64))
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    ErrorString(Format("The %s '%s' cannot name a file or folder; '%s' is used instead", what, shown.c_str(),
                       fallback.c_str()));
    return fallback;
}

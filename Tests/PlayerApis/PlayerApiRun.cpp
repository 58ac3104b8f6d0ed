#include "Tests/PlayerApis/PlayerApiRun.h"

#include <sstream>

RunResult PlayFixture(const std::string& data, int frames, const TemporaryFolder& folder,
                      const std::string& extra)
{
    return RunPlayer("--headless --data '" + data + "' --frames " + std::to_string(frames) +
                         " --fixed-fps 30 " + extra,
                     PreferencesIn(folder));
}

std::vector<std::string> LinesStartingWith(const std::string& output,
                                           const std::vector<std::string>& prefixes)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line))
    {
        bool wanted = false;
        for (const std::string& prefix : prefixes)
            wanted = wanted || line.compare(0, prefix.size(), prefix) == 0;
        if (!wanted)
            continue;
        const size_t location = line.find(" (Filename:");
        lines.push_back(location == std::string::npos ? line : line.substr(0, location));
    }
    return lines;
}

size_t CountOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

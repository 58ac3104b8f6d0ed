#pragma once
// Captures what the engine prints on standard output while it is alive (log lines, console output).
#include <string>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Ends the capture and returns everything printed since it began.
    std::string Take();
    /// True when the captured text holds needle (ends the capture).
    bool Contains(const std::string& needle);

private:
    bool m_Active;
    std::string m_Text;
};

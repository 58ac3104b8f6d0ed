#pragma once
// An X server of a test's own (Xvfb) for tests that drive a real window with xdotool. It picks a free display
// itself and writes its number, so that runs side by side never share one; it is stopped at the end of the
// scope.
#include <string>

class TemporaryFolder;

/// Whether a program is on the PATH.
bool HaveProgram(const char* name);

class XServer
{
public:
    /// screen: the screen's geometry, "WIDTHxHEIGHT".
    XServer(const TemporaryFolder& folder, const std::string& screen);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    /// Empty when the server did not start.
    const std::string& Display() const { return m_Display; }

private:
    int m_Pid = 0;
    std::string m_Display;
};

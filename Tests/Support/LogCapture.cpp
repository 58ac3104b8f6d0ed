/*
 * GoogleTest's capture runs from construction to the first Take; the text is kept, so that later
 * calls return the same.
 */
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

LogCapture::LogCapture() : m_Active(true)
{
    testing::internal::CaptureStdout();
}

LogCapture::~LogCapture()
{
    Take();
}

std::string LogCapture::Take()
{
    if (m_Active)
    {
        m_Text = testing::internal::GetCapturedStdout();
        m_Active = false;
    }
    return m_Text;
}

bool LogCapture::Contains(const std::string& needle)
{
    return Take().find(needle) != std::string::npos;
}

#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct LogCase
{
    const char* name;
    const char* message;
    int errorNum;
    int mode;
    const char* expected;
};

// Keeps the test names readable in the test list.
void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogFormat : public testing::TestWithParam<LogCase>
{
};

TEST_P(LogFormat, PrintsTheFixedLayout)
{
    const LogCase& c = GetParam();
    LogCapture capture;
    LogMessageWithLocation(c.message, c.errorNum, "Foo", 12, c.mode, 0, 0);
    EXPECT_EQ(capture.Take(), c.expected);
}

// The mode never changes the text; a line feed anywhere in the message moves the location to a line of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFormat,
    testing::Values(
        LogCase{"Error", "Bad thing", 0, kLogError, "Bad thing (Filename: Foo Line: 12)\n"},
        LogCase{"Warning", "Bad thing", 0, kLogWarning, "Bad thing (Filename: Foo Line: 12)\n"},
        LogCase{"Assert", "Bad thing", 0, kLogAssert, "Bad thing (Filename: Foo Line: 12)\n"},
        LogCase{"ScriptLog", "Bad thing", 0, kLogScriptLog, "Bad thing (Filename: Foo Line: 12)\n"},
        LogCase{"ErrorNumber", "Bad thing", 5, kLogError, "Bad thing (Error: 5 Filename: Foo Line: 12)\n"},
        LogCase{"NegativeErrorNumber", "Bad thing", -3, kLogError,
                "Bad thing (Error: -3 Filename: Foo Line: 12)\n"},
        LogCase{"LineFeed", "a\nb", 0, kLogError, "a\nb \n(Filename: Foo Line: 12)\n\n"},
        LogCase{"LineFeedWithErrorNumber", "a\n", 7, kLogError,
                "a\n \n(Error: 7 Filename: Foo Line: 12)\n\n"},
        LogCase{"EmptyMessage", "", 0, kLogError, " (Filename: Foo Line: 12)\n"}),
    [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

int gHookCalls = 0;

void ReportingHook(std::string& message, int, std::string& file, int* line, int, int)
{
    gHookCalls++;
    // A report from inside a report is dropped.
    LogMessageWithLocation("nested", 0, "Hook", 1, kLogError, 0, 0);
    message = "rewritten";
    file = "Elsewhere";
    *line = 99;
}

TEST(LogMessage, HookRewritesAndNestedReportIsDropped)
{
    gHookCalls = 0;
    SetLogPreprocessCallback(ReportingHook);
    LogCapture capture;
    LogMessageWithLocation("original", 0, "Foo", 12, kLogError, 0, 0);
    // Mode bit 0x20 keeps the hook out.
    LogMessageWithLocation("plain", 0, "Foo", 13, kLogError | kLogDontPreprocess, 0, 0);
    SetLogPreprocessCallback(nullptr);
    EXPECT_EQ(capture.Take(), "rewritten (Filename: Elsewhere Line: 99)\nplain (Filename: Foo Line: 13)\n");
    EXPECT_EQ(gHookCalls, 1);
}

TEST(LogMessage, MacrosNameTheSourceFileRelativeToTheTree)
{
    LogCapture capture;
    ErrorString("Something failed");
    const std::string text = capture.Take();
    EXPECT_EQ(text.rfind("Something failed (Filename: Tests/Utilities/LogAssertTests.cpp Line: ", 0), 0u)
        << text;
}

TEST(ConsolePrintf, FormatsLikePrintf)
{
    LogCapture capture;
    ConsolePrintf("%s: %d\n", "alGenSources", 40963);
    EXPECT_EQ(capture.Take(), "alGenSources: 40963\n");
    EXPECT_EQ(Format("%05.1f|%x", 3.14159, 255), "003.1|ff");
}

// One object's settings, handed in turn: a refusal is said the first time for the object, the setting and
// the kind of value, and again only after that setting took a sound value; other objects and settings are
// told apart. The IDs are forgotten before and after, so that the test runs again in the same process.
TEST(LogRefusedSetting, IsSaidOncePerObjectSettingAndKindUntilASoundValueIsTaken)
{
    const int first = 900001, second = 900003;
    ForgetQuietSettings(first);
    ForgetQuietSettings(second);
    const float nan = std::nanf("");
    struct Call
    {
        int instanceID;
        const char* setting;
        float value;
        bool said;
    };
    const Call calls[] = {
        {first, "Probe.a", nan, true},      {first, "Probe.a", nan, false},
        {first, "Probe.a", INFINITY, true}, {first, "Probe.a", INFINITY, false},
        {first, "Probe.b", nan, true},      {second, "Probe.a", nan, true},
        {first, "Probe.b", 1.0f, false},    {first, "Probe.a", nan, false},
        {first, "Probe.b", nan, true},      {first, "Probe.a", 2.0f, false},
        {first, "Probe.a", nan, true},      {first, "Probe.a", INFINITY, true},
    };
    for (const Call& call : calls)
    {
        LogCapture capture;
        EXPECT_EQ(CHECK_FINITE_SETTING(call.value, call.setting, call.instanceID), std::isfinite(call.value));
        EXPECT_EQ(!capture.Take().empty(), call.said)
            << call.instanceID << " " << call.setting << " " << call.value;
    }
    // A value of several numbers is taken or refused whole: its sound first number takes nothing.
    const float partly[] = {1.0f, nan};
    {
        LogCapture capture;
        EXPECT_FALSE(CHECK_FINITE_SETTINGS(partly, 2, "Probe.c", first));
        EXPECT_FALSE(CHECK_FINITE_SETTINGS(partly, 2, "Probe.c", first));
        const std::string text = capture.Take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    EXPECT_TRUE(HasQuietSettings(first));
    ForgetQuietSettings(first);
    ForgetQuietSettings(second);
    EXPECT_FALSE(HasQuietSettings(first));
    LogCapture capture;
    LogRefusedSetting(nan, "Probe.a", first, "Foo", 1);
    EXPECT_EQ(
        capture.Take(),
        "Setting Probe.a to NaN is refused: the value must be a finite number. (Filename: Foo Line: 1)\n");
    ForgetQuietSettings(first);
}
} // namespace

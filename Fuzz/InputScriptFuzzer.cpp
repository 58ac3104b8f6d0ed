// Feeds arbitrary bytes to the input-script reader (the file of --input-script). A script that reads is
// written back the way the recorder writes it and read again: the second reading must succeed and give the
// same events, or a recorded session would not replay as it was played. Seeds: Fuzz/corpus/InputScriptFuzzer.
#include "PlatformShell/Linux/InputScript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool SameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool SameEvent(const ScriptedInputEvent& a, const ScriptedInputEvent& b)
{
    bool same = a.frame == b.frame && a.kind == b.kind && a.touchId == b.touchId && a.phase == b.phase &&
                SameFloat(a.position.x, b.position.x) && SameFloat(a.position.y, b.position.y) &&
                a.orientation == b.orientation && a.text == b.text && a.messageObject == b.messageObject &&
                a.messageMethod == b.messageMethod && a.messageValueKind == b.messageValueKind &&
                a.messageInt == b.messageInt && SameFloat(a.messageFloat, b.messageFloat);
    for (int i = 0; i < 3; ++i)
        same = same && SameFloat(a.acceleration[i], b.acceleration[i]);
    for (int i = 0; i < 5; ++i)
        same = same && SameFloat(a.location[i], b.location[i]);
    return same;
}
// The problem and the script it concerns (which may hold any byte), then a crash for libFuzzer.
[[noreturn]] void Fail(const std::string& problem, const std::string& script)
{
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::fwrite(script.data(), 1, script.size(), stderr);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The seeds are the checked-in corpus alone: --write-seeds writes none (and must not start a run).
    for (int i = 1; i < *argc; ++i)
    {
        if (std::strcmp((*argv)[i], "--write-seeds") == 0)
            std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptedInputEvent> events;
    std::string error;
    if (!ParseInputScript(text, events, error))
    {
        if (error.empty())
            Fail("a script was refused without a reason", text);
        return 0;
    }
    // As InputRecorder writes it.
    std::string written = "# Input recorded from a window session; replay with --input-script.\n";
    for (const ScriptedInputEvent& event : events)
        written += FormatInputEvent(event) + "\n";
    std::vector<ScriptedInputEvent> again;
    if (!ParseInputScript(written, again, error))
        Fail("the written script does not read: " + error, written);
    if (again.size() != events.size())
        Fail("the written script reads as " + std::to_string(again.size()) + " events, not " +
                 std::to_string(events.size()),
             written);
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (!SameEvent(events[i], again[i]))
            Fail("event " + std::to_string(i) + " reads back as another: " + FormatInputEvent(again[i]),
                 written);
    }
    return 0;
}

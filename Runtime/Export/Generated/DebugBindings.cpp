// Internal calls of ZelvoEngine.Debug: script log lines with their level and the object they refer to.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSourceFile = "Runtime/Export/Generated/BaseClass";

int ModeOfLevel(int level)
{
    if (level == 0)
        return kLogScriptLog;
    if (level == 1)
        return kLogScriptWarning;
    return kLogScriptError;
}

void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    // A destroyed context is no context: the line still reaches the log.
    Object* object = WrapperToNativeOrNull(context);
    LogStdStringWithLocation(MonoStringToStdString(message), 0, kSourceFile, __LINE__, ModeOfLevel(level),
                             object != nullptr ? object->GetInstanceID() : 0, 0);
}

// Lines and breaks belong to the authoring tool.
void Debug_DrawLine(const Vector3f*, const Vector3f*, const ColorRGBAf*) {}

void Debug_Break() {}

ScriptingBool Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr && settings->IsDebugBuild() ? 1 : 0;
}

const InternalCallEntry kDebugBindings[] = {
    ZELVO_ICALL("Debug::INTERNAL_CALL_Internal_Log", Debug_Internal_Log),
    ZELVO_ICALL_RAW("Debug::INTERNAL_CALL_DrawLine", Debug_DrawLine),
    ZELVO_ICALL_RAW("Debug::INTERNAL_CALL_Break", Debug_Break),
    ZELVO_ICALL("Debug::get_isDebugBuild", Debug_get_isDebugBuild),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kDebugBindings);

// Internal calls of ZelvoEngine.SystemInfo: constant facts of the device class and the graphics device's
// capability record.

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/SystemInfo.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Answers questions about the machine from two sources: free functions for the system, processor
// and memory, and the global gDeviceCapabilities record for the graphics side. The record is read
// afresh at each call and nothing is cached here, so an answer reflects what the record holds at
// that moment. The feature queries are built from two small tests, one for render textures as a
// whole and one for a single format, and a format counts only when both hold.
bool RenderTexturesUsable()
{
    return gDeviceCapabilities.renderTexturesSupported != 0;
}

bool RenderTextureFormatFlag(int format)
{
    // sizeof gives bytes, so this equals the number of entries only while each entry is one byte
    // wide.
    const int count = static_cast<int>(sizeof(gDeviceCapabilities.renderTextureFormats));
    // The format may come straight from a script, so both bounds are tested before the array is
    // indexed; -1 or a value equal to count answers false without a read.
    return format >= 0 && format < count && gDeviceCapabilities.renderTextureFormats[format] != 0;
}

MonoString* SystemInfo_get_operatingSystem()
{
    return CreateMonoStringFromStdString(GetOperatingSystem());
}

MonoString* SystemInfo_get_processorType()
{
    return CreateMonoStringFromStdString(GetProcessorType());
}

int SystemInfo_get_processorCount()
{
    return GetProcessorCount();
}

int SystemInfo_get_systemMemorySize()
{
    return GetSystemMemorySize();
}

int SystemInfo_get_graphicsMemorySize()
{
    // The figure is in megabytes, as the record stores it; only the type changes.
    return static_cast<int>(gDeviceCapabilities.videoMemoryMB);
}

MonoString* SystemInfo_get_graphicsDeviceName()
{
    return CreateMonoStringFromStdString(gDeviceCapabilities.deviceName);
}

MonoString* SystemInfo_get_graphicsDeviceVendor()
{
    return CreateMonoStringFromStdString(gDeviceCapabilities.deviceVendor);
}

MonoString* SystemInfo_get_graphicsDeviceVersion()
{
    return CreateMonoStringFromStdString(gDeviceCapabilities.deviceVersion);
}

ScriptingBool SystemInfo_get_supportsRenderTextures()
{
    return RenderTexturesUsable() ? 1 : 0;
}

ScriptingBool SystemInfo_SupportsRenderTextureFormat(int format)
{
    // The && chain binds tighter than the ?:, so the whole chain is the condition. With render
    // textures off the answer is 0 even for a format whose entry is set.
    return RenderTexturesUsable() && RenderTextureFormatFlag(format) ? 1 : 0;
}

ScriptingBool SystemInfo_get_supportsImageEffects()
{
    // Both format entries are needed; one of them alone still answers 0.
    return RenderTexturesUsable() && RenderTextureFormatFlag(6) && RenderTextureFormatFlag(4) ? 1 : 0;
}

// Shadows need fragment programs (the record's shadow flag) and render into the depth format (entry 1).
ScriptingBool SystemInfo_get_supportsShadows()
{
    const bool shadowFlag = gDeviceCapabilities.hasFragmentPrograms != 0;
    return RenderTexturesUsable() && shadowFlag && RenderTextureFormatFlag(1) ? 1 : 0;
}

ScriptingBool SystemInfo_get_supportsVertexPrograms()
{
    return gDeviceCapabilities.hasVertexPrograms != 0 ? 1 : 0;
}

// Functions that return a managed string are entered with ZELVO_ICALL, while those that return a
// plain number or flag use ZELVO_ICALL_RAW.
const InternalCallEntry kSystemInfoBindings[] = {
    ZELVO_ICALL("SystemInfo::get_operatingSystem", SystemInfo_get_operatingSystem),
    ZELVO_ICALL("SystemInfo::get_processorType", SystemInfo_get_processorType),
    ZELVO_ICALL_RAW("SystemInfo::get_processorCount", SystemInfo_get_processorCount),
    ZELVO_ICALL_RAW("SystemInfo::get_systemMemorySize", SystemInfo_get_systemMemorySize),
    ZELVO_ICALL_RAW("SystemInfo::get_graphicsMemorySize", SystemInfo_get_graphicsMemorySize),
    ZELVO_ICALL("SystemInfo::get_graphicsDeviceName", SystemInfo_get_graphicsDeviceName),
    ZELVO_ICALL("SystemInfo::get_graphicsDeviceVendor", SystemInfo_get_graphicsDeviceVendor),
    ZELVO_ICALL("SystemInfo::get_graphicsDeviceVersion", SystemInfo_get_graphicsDeviceVersion),
    ZELVO_ICALL_RAW("SystemInfo::get_supportsRenderTextures", SystemInfo_get_supportsRenderTextures),
    ZELVO_ICALL_RAW("SystemInfo::INTERNAL_CALL_SupportsRenderTextureFormat",
                    SystemInfo_SupportsRenderTextureFormat),
    ZELVO_ICALL_RAW("SystemInfo::get_supportsImageEffects", SystemInfo_get_supportsImageEffects),
    ZELVO_ICALL_RAW("SystemInfo::get_supportsShadows", SystemInfo_get_supportsShadows),
    ZELVO_ICALL_RAW("SystemInfo::get_supportsVertexPrograms", SystemInfo_get_supportsVertexPrograms),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kSystemInfoBindings);

// Internal calls of ZelvoEngine.TextAsset: its content as text (up to the first zero byte) and as bytes.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstring>

namespace
{
// Both calls resolve the wrapper, return null if that fails, and then read the same content string
// in two ways. For the five bytes 'a', 'b', 0, 'c', 'd' the text is "ab", while the byte array has
// all five.
MonoString* TextAsset_get_text(MonoObject* self)
{
    TextAsset* asset = WrapperToNativeOrThrow<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const std::string& content = asset->GetText();
    return CreateMonoStringFromOutsideText(std::string(content.c_str(), std::strlen(content.c_str())),
                                           "The text of the text asset", asset->GetName());
}

MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    TextAsset* asset = WrapperToNativeOrThrow<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const std::string& content = asset->GetText();
    // The length comes from size() and not from a search for a terminator, so zero bytes inside
    // the content are kept.
    return CreateMonoArrayFromBuffer(content.data(), static_cast<int>(content.size()),
                                     GetMonoManager().GetCommonClasses().byte);
}

const InternalCallEntry kTextAssetBindings[] = {
    ZELVO_ICALL("TextAsset::get_text", TextAsset_get_text),
    ZELVO_ICALL("TextAsset::get_bytes", TextAsset_get_bytes),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotTextAsset, kTextAssetBindings);

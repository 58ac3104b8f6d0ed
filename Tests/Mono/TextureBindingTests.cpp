// What scripts may do with a texture whose pixels are not readable: every pixel call raises the readable
// exception and leaves the texture alone; resizing with a format and loading an image still work.
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Mono/MonoTestFixture.h"

#include <cstring>
#include <functional>

namespace
{
class TextureBindings : public ScriptTest
{
protected:
    /// Calls a public method of the managed Texture2D on the texture; the exception's message, "" for none.
    std::string Invoke(Texture2D& texture, const char* method, int parameterCount, void** arguments)
    {
        MonoClass* klass =
            mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", "Texture2D");
        MonoMethod* found =
            klass != nullptr ? mono_class_get_method_from_name(klass, method, parameterCount) : nullptr;
        if (found == nullptr)
            return std::string("no method ") + method;
        MonoObject* exception = nullptr;
        mono_runtime_invoke(found, GetMonoWrapper(&texture), arguments, &exception);
        if (exception == nullptr)
            return std::string();
        MonoProperty* message =
            mono_class_get_property_from_name(mono_object_get_class(exception), "Message");
        MonoObject* text = mono_property_get_value(message, exception, nullptr, nullptr);
        return MonoStringToStdString(reinterpret_cast<MonoString*>(text));
    }
};

TEST_F(TextureBindings, PixelCallsOnAnUnreadableTextureRaiseAndChangeNothing)
{
    const std::string kNotReadable =
        "Texture is not readable, the texture memory can not be accessed from "
        "scripts. You can make the texture readable in the Texture Import Settings.";
    auto* texture = static_cast<Texture2D*>(Object::Produce(CLASS_Texture2D));
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1));
    std::memset(texture->GetRawImageData(), 0x40, 4 * 4 * 4);
    texture->SetIsReadable(false);

    int zero = 0, two = 2, format = kTexFormatRGB24;
    float half = 0.5f;
    float color[4] = {1, 0, 0, 1};
    float rect[4] = {0, 0, 2, 2};
    uint8_t yes = 1;
    MonoArray* colors = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().color, 16);
    MonoArray* junk = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().byte, 3);
    struct Case
    {
        const char* method;
        int count;
        std::vector<void*> arguments;
        bool raises;
    } cases[] = {
        {"GetPixel", 2, {&zero, &zero}, true},
        {"SetPixel", 3, {&zero, &zero, color}, true},
        {"GetPixelBilinear", 2, {&half, &half}, true},
        {"GetPixels", 0, {}, true},
        {"GetPixels", 4, {&zero, &zero, &two, &two}, true},
        {"SetPixels", 1, {colors}, true},
        {"Apply", 1, {&yes}, true},
        {"EncodeToPNG", 0, {}, true},
        {"ReadPixels", 3, {rect, &zero, &zero}, true},
        {"Resize", 2, {&two, &two}, true},
        {"Resize", 4, {&two, &two, &format, &yes}, false},
        {"LoadImage", 1, {junk}, false},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + "/" + std::to_string(c.count));
        const int width = texture->GetDataWidth();
        LogCapture quiet;
        EXPECT_EQ(Invoke(*texture, c.method, c.count, c.arguments.data()), c.raises ? kNotReadable : "");
        if (c.raises)
        {
            EXPECT_EQ(texture->GetDataWidth(), width);
            EXPECT_EQ(texture->GetRawImageData()[0], 0x40);
        }
    }
    // Resize with a format went through, then the unreadable image load left the placeholder.
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    DeleteObject(texture);
}
} // namespace

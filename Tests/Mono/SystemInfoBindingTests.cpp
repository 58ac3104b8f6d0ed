// What scripts read of the graphics device's capability record through SystemInfo.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Mono/MonoTestFixture.h"

namespace
{
class SystemInfoBindings : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_Saved = gDeviceCapabilities;
    }

    void TearDown() override
    {
        gDeviceCapabilities = m_Saved;
        ScriptTest::TearDown();
    }

    bool Read(const char* property)
    {
        MonoClass* klass =
            mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", "SystemInfo");
        MonoProperty* found = mono_class_get_property_from_name(klass, property);
        EXPECT_NE(found, nullptr) << property;
        if (found == nullptr)
            return false;
        MonoObject* value = mono_property_get_value(found, nullptr, nullptr, nullptr);
        return *static_cast<uint8_t*>(mono_object_unbox(value)) != 0;
    }

    DeviceCapabilities m_Saved;
};

// Shadows need all three: usable render textures, the shadow flag (fragment programs) and the depth format.
TEST_F(SystemInfoBindings, ShadowsNeedRenderTexturesTheShadowFlagAndTheDepthFormat)
{
    const struct
    {
        uint8_t renderTextures, shadowFlag, depthFormat;
        bool expected;
    } cases[] = {
        {1, 1, 1, true},
        {1, 0, 1, false},
        {0, 1, 1, false},
        {1, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        gDeviceCapabilities.renderTexturesSupported = c.renderTextures;
        gDeviceCapabilities.hasFragmentPrograms = c.shadowFlag;
        gDeviceCapabilities.renderTextureFormats[1] = c.depthFormat;
        EXPECT_EQ(Read("supportsShadows"), c.expected)
            << "render textures " << int(c.renderTextures) << " shadow flag " << int(c.shadowFlag)
            << " depth format " << int(c.depthFormat);
    }
}
} // namespace

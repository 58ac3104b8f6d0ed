/*
 * Checks the device's capability record, its start and its present step, with the harness
 * supplying a working GL context. The record is compared with fixed values except for the texture
 * units, which follow the number GL reports, held to 1 through 8. The last two tests play the
 * shell: one hook decides whether a window exists, another receives the frame statistics. The GL
 * function table and the shell hooks are global, so the tests that replace them put the saved or
 * default ones back at the end.
 */
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

TEST(DeviceCapabilitiesRecord, FixedValuesAndTextureUnitsFromGL)
{
    GLTestHarness harness;
    ASSERT_TRUE(harness.IsValid());
    const DeviceCapabilities& caps = gDeviceCapabilities;
    EXPECT_EQ(caps.deviceName, "OpenGLES");
    EXPECT_EQ(caps.deviceVendor, "POWERVR");
    EXPECT_EQ(caps.rendererName, "MBXlite");
    EXPECT_EQ(caps.deviceVersion, "MBXlite");
    EXPECT_EQ(caps.extraDescription, "");
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_EQ(caps.hasAnisoFilter, 1);
    EXPECT_EQ(caps.maxAnisoLevel, 1);
    EXPECT_EQ(caps.hasAlphaToCoverage, 0);
    EXPECT_EQ(caps.hasAttenuationTextures, 1);
    EXPECT_EQ(caps.maxTextureSize, 1024);
    EXPECT_EQ(caps.maxRenderTextureSize, 0);
    EXPECT_FLOAT_EQ(caps.videoMemoryMB, 24.0f);
    EXPECT_EQ(caps.hasCubeMaps, 0);
    EXPECT_EQ(caps.has3DTextures, 0);
    EXPECT_EQ(caps.hasRectTextures, 0);
    EXPECT_EQ(caps.renderTexturesSupported, 1);
    EXPECT_EQ(caps.hasRenderToTexture, 1);
    EXPECT_EQ(caps.hasVertexPrograms, 0);
    EXPECT_EQ(caps.hasFragmentPrograms, 0);

    GLint units = 0;
    gGL.GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    EXPECT_EQ(caps.maxTextureUnits, std::clamp<int>(units, 1, 8));
}

TEST(DeviceCapabilitiesRecord, TextureUnitsAreClampedToTheCache)
{
    GLTestHarness harness;
    ASSERT_TRUE(harness.IsValid());
    // Static, because the function table takes a plain function pointer and a lambda with captures
    // would not convert to one.
    static GLint reported = 0;
    GLFunctionTable saved = gGL;
    gGL.GetIntegerv = [](GLenum, GLint* value) { *value = reported; };
    DeviceCapabilities caps;
    // Counts below, inside and above the range: 0 becomes 1, 2 stays 2 and 32 becomes 8.
    for (GLint units : {0, 1, 2, 8, 32})
    {
        reported = units;
        InitCapabilities(caps);
        EXPECT_EQ(caps.maxTextureUnits, std::clamp<int>(units, 1, 8)) << units;
    }
    gGL = saved;
}

TEST(GfxDeviceLifetime, InitializeAsksTheShellForItsWindow)
{
    GLTestHarness harness;
    ASSERT_TRUE(harness.IsValid());
    GfxDeviceShellHooks hooks;
    hooks.createWindow = [] { return false; };
    SetGfxDeviceShellHooks(hooks);
    // A shell that gives no window makes initialization report failure; the same call succeeds
    // once the hook answers true.
    EXPECT_FALSE(InitializeGfxDevice());
    hooks.createWindow = [] { return true; };
    SetGfxDeviceShellHooks(hooks);
    EXPECT_TRUE(InitializeGfxDevice());
    EXPECT_NE(gGfxDevice, nullptr);
    EXPECT_EQ(gGfxDevice->m_RendererType, 3);
    EXPECT_EQ(gGfxDevice->m_RenderTexturesUpright, 1);
    EXPECT_EQ(gGfxDevice->CreateRenderTexture(64, 64, 0, 0), nullptr);
    EXPECT_FALSE(gGfxDevice->ReadPixelsHook());
    SetGfxDeviceShellHooks(GfxDeviceShellHooks());
}

TEST(GfxDeviceLifetime, PresentHandsTheFrameStatisticsToTheShell)
{
    GLTestHarness harness;
    ASSERT_TRUE(harness.IsValid());
    // Starts at -1 so that the 7 set below can only arrive here through the hook.
    static int presentedDrawCalls = -1;
    GfxDeviceShellHooks hooks;
    hooks.presentFrame = [](const DeviceFrameStats& stats) { presentedDrawCalls = stats.drawCalls; };
    SetGfxDeviceShellHooks(hooks);
    harness.Device().GetFrameStats().drawCalls = 7;
    harness.Device().PresentFrame();
    EXPECT_EQ(presentedDrawCalls, 7);
    SetGfxDeviceShellHooks(GfxDeviceShellHooks());
}

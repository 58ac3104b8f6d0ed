/*
 * Checks the setup of a texture projected from screen space, from the border size property to the
 * matrix handed to the texture unit. The functions under test reach the engine through a host
 * interface, so a recording host answers with fixed sizes and matrices and keeps the values it is
 * given. The projection setup also depends on the global gCurrentCullNode, which a test sets
 * around the call and then resets to null.
 */
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/ScreenProjectedTexture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class RecordingHost : public ScreenProjectionHost
{
public:
    // The host is registered for as long as the object lives. The destructor clears the pointer,
    // or later code would call into a dead stack object.
    RecordingHost() { SetScreenProjectionHost(this); }
    ~RecordingHost() override { SetScreenProjectionHost(nullptr); }

    int GetPropertyID(const char* name) override { return std::strcmp(name, "_BorderSize") == 0 ? 77 : -1; }
    void SetGlobalFloat(int property, float value) override
    {
        floatProperty = property;
        floatValue = value;
    }
    void* SetGlobalTextureProperty(RenderTexture*, int property) override
    {
        textureProperty = property;
        return &texEnv;
    }
    void GetTextureSize(RenderTexture*, int& w, int& h) override
    {
        w = 480;
        h = 320;
    }
    void GetCameraMatrices(float p[16], float v[16]) override
    {
        std::memcpy(p, projection, sizeof(projection));
        std::memcpy(v, kIdentity, sizeof(kIdentity));
    }
    void GetCurrentRendererWorldMatrixNoScale(float out[16]) override
    {
        std::memcpy(out, world, sizeof(world));
    }
    void SetTexEnvProjection(void*, float u, float v, const float m[16], int mode) override
    {
        uScale = u;
        vScale = v;
        std::memcpy(matrix, m, sizeof(matrix));
        texGen = mode;
    }

    int texEnv = 0;
    // The -1 defaults mark a setter that was not called, which is what the test without a current
    // node looks for.
    int floatProperty = -1;
    float floatValue = -1;
    int textureProperty = -1;
    float uScale = 0, vScale = 0;
    float matrix[16] = {};
    int texGen = -1;
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Transforms a point by a column-major matrix, with the translation in elements 12 to 14. No w is
// computed or divided by, so it suits only matrices whose last row is 0, 0, 0, 1.
void Apply(const float m[16], float x, float y, float z, float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
}

RenderTexture* FakeTexture()
{
    static int storage;
    return reinterpret_cast<RenderTexture*>(&storage);
}
} // namespace

TEST(ScreenProjectedTexture, BorderSizeScalesWithTheTargetWidth)
{
    RecordingHost host;
    SetBorderSizeProperty(0.0f, 1024);
    EXPECT_EQ(host.floatProperty, 77);
    EXPECT_EQ(host.floatValue, 0.0f);
    // 2 x 256 x 0.1
    SetBorderSizeProperty(2.0f, 256);
    EXPECT_FLOAT_EQ(host.floatValue, 51.2f);
}

TEST(ScreenProjectedTexture, IdentityMatricesGiveTheBiasMatrix)
{
    float m[16];
    BuildScreenProjectionMatrix(kIdentity, kIdentity, kIdentity, m);
    float p[3];
    // Corner -1 maps to -1 * 0.5 + 0.5 = 0 and corner 1 maps to 1, the range of texture
    // coordinates.
    Apply(m, -1, -1, 0, p);
    EXPECT_FLOAT_EQ(p[0], 0.0f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
    Apply(m, 1, 1, 0, p);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 1.0f);
}

TEST(ScreenProjectedTexture, ProjectsThroughTheRendererWorldMatrix)
{
    RecordingHost host;
    // The renderer sits 0.5 to the right; its object-space origin lands at x = 0.5 on screen, which is
    // 0.75 in the texture. The projection halves y.
    host.world[12] = 0.5f;
    host.projection[5] = 0.5f;
    CullNode drawn = {};
    gCurrentCullNode = &drawn;
    SetupScreenProjectedTexture(FakeTexture(), 12);
    // Reset before the checks, since the next test asserts that no node is current.
    gCurrentCullNode = nullptr;
    EXPECT_EQ(host.textureProperty, 12);
    EXPECT_EQ(host.uScale, 480.0f);
    EXPECT_EQ(host.vScale, 320.0f);
    EXPECT_EQ(host.texGen, 2);
    float p[3];
    // y becomes 1 * 0.5 = 0.5 in the projection, then 0.5 * 0.5 + 0.5 = 0.75 in the bias.
    Apply(host.matrix, 0, 1, 0, p);
    EXPECT_FLOAT_EQ(p[0], 0.75f);
    EXPECT_FLOAT_EQ(p[1], 0.75f);
}

TEST(ScreenProjectedTexture, NothingHappensOutsideARendererDraw)
{
    RecordingHost host;
    ASSERT_EQ(gCurrentCullNode, nullptr);
    SetupScreenProjectedTexture(FakeTexture(), 12);
    EXPECT_EQ(host.textureProperty, -1);
    EXPECT_EQ(host.texGen, -1);
}

TEST(ScreenProjectedTexture, ClearPassTexturesEmptiesTheList)
{
    gPassTextures.assign(2, FakeTexture());
    ClearPassTextures();
    EXPECT_TRUE(gPassTextures.empty());
}

// The light component, the render settings and the lightmap list: stored values kept in range, bounds
// and colours at a point, the light set, and the fog and ambient published to shaders.
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/LightTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Objects made by Object::Produce are released through DeleteObject, so a unique_ptr with its
// default delete would be wrong for them.
struct Deleter
{
    void operator()(Object* object) const { DeleteObject(object); }
};
// Declared after the scene in each test, these owners are destroyed before it, while the engine
// set-up the scene holds is still there.
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

// Gives a texture with real dimensions, which the square check on spot cookies needs; the caller
// owns the result.
Owned<Texture2D> MakeTexture(int width, int height)
{
    Owned<Texture2D> texture(static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D))));
    texture->InitTexture(width, height, kTexFormatARGB32, 0, 1);
    return texture;
}

// Reads back what was last published to the shared sheet. The sheet outlives a single test, so a
// test sets the state it depends on before reading.
float GlobalFloat(const char* name)
{
    return Tintvault::GetGlobalPropertySheet(0)->GetFloat(FastPropertyName(name).index);
}
} // namespace

// One cookie assigned to one light type. The type decides which kind of texture is acceptable: a
// cube map for a point light, a flat one for a spot, which must also be square.
struct CookieCase
{
    const char* name;
    int type;
    int width, height; // 0 for a cube map
    // Whether the light still holds a cookie ID after the assignment; a dropped cookie reads back
    // as 0.
    bool kept;
    // Whether the message about square cookies is expected. False is checked as well: the message
    // must then be absent.
    bool logs;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is shown by its name
// instead of a dump of its bytes.
void PrintTo(const CookieCase& c, std::ostream* os)
{
    *os << c.name;
}

class LightCookies : public testing::TestWithParam<CookieCase>
{
};

TEST_P(LightCookies, WrongKindsAreDropped)
{
    const CookieCase& c = GetParam();
    LightTestScene scene;
    Light& light = scene.AddLight(c.type, Vector3f::zero);
    // Width 0 picks a cube map, produced without any InitTexture call, since its kind alone
    // decides the outcome in these cases.
    Owned<Texture2D> cookie =
        c.width == 0 ? Owned<Texture2D>(static_cast<Texture2D*>(Object::Produce(ClassID(Cubemap))))
                     : MakeTexture(c.width, c.height);
    // Capture starts after the light and texture are made, so set-up messages cannot be mistaken
    // for one from SetCookie.
    LogCapture log;
    light.SetCookie(cookie->GetInstanceID());
    EXPECT_EQ(light.GetCookieID() != 0, c.kept);
    EXPECT_EQ(log.Contains("Spotlight cookies must be square (width and height must be equal)"), c.logs);
}

// A 64 x 32 texture on a spot is the right kind with the wrong shape, so it is dropped with the
// message. A texture of the wrong kind is dropped without that message.
INSTANTIATE_TEST_SUITE_P(Cases, LightCookies,
                         testing::Values(CookieCase{"SquareSpot", Light::kLightSpot, 64, 64, true, false},
                                         CookieCase{"WideSpot", Light::kLightSpot, 64, 32, false, true},
                                         CookieCase{"CubeOnSpot", Light::kLightSpot, 0, 0, false, false},
                                         CookieCase{"CubeOnDirectional", Light::kLightDirectional, 0, 0,
                                                    false, false},
                                         CookieCase{"FlatOnPoint", Light::kLightPoint, 32, 32, false, false},
                                         CookieCase{"CubeOnPoint", Light::kLightPoint, 0, 0, true, false}),
                         [](const testing::TestParamInfo<CookieCase>& info)
                         { return std::string(info.param.name); });

TEST(Light, ValuesAreKeptInRange)
{
    LightTestScene scene;
    Light& light = scene.AddLight(Light::kLightSpot, Vector3f::zero);
    // The spot angle is held to 1..179 degrees and the intensity to 0..8 by the setters
    // themselves: 200 reads back as 179, 0.5 as 1, and 12 as 8.
    light.SetSpotAngle(200.0f);
    EXPECT_EQ(light.GetSpotAngle(), 179.0f);
    light.SetSpotAngle(0.5f);
    EXPECT_EQ(light.GetSpotAngle(), 1.0f);
    light.SetIntensity(12.0f);
    EXPECT_EQ(light.GetIntensity(), 8.0f);
    light.SetIntensity(-1.0f);
    EXPECT_EQ(light.GetIntensity(), 0.0f);
    // The range is read back after CheckConsistency, so this pins the value after the consistency
    // pass and not what the setter alone stores.
    light.SetRange(-3.0f);
    light.CheckConsistency();
    EXPECT_EQ(light.GetRange(), 0.0f);
}

// Intensity, range, spot angle and colour that are no finite number would light everything black: each is
// refused with a line and the old value stays, the light unchanged (its change counter too).
TEST(Light, NonFiniteValuesAreRefusedAndTheOldOnesKept)
{
    const float nan = std::nanf(""), inf = INFINITY;
    LightTestScene scene;
    Light& light = scene.AddLight(Light::kLightSpot, Vector3f::zero);
    light.SetIntensity(2.0f);
    light.SetRange(5.0f);
    light.SetSpotAngle(40.0f);
    light.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    // Taken after the four valid assignments, so any later increase can come from the refused ones
    // alone.
    const int changes = light.GetChangeCount();
    for (float value : {nan, inf, -inf})
    {
        // A fresh capture per value: the lines logged for NaN cannot satisfy the search made for
        // an infinity.
        LogCapture log;
        light.SetIntensity(value);
        light.SetRange(value);
        light.SetSpotAngle(value);
        // The bad number sits in alpha here and in red on the next line, since either channel must
        // cause the whole colour to be refused. Both log the same text, so the kept values checked
        // after the loop are what proves that each was refused.
        light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, value));
        light.SetColor(ColorRGBAf(value, 0.5f, 0.5f, 1.0f));
        const std::string text = log.Take();
        // NaN has to be tested first: it compares false with 0 and would otherwise be expected as
        // -Infinity.
        const std::string shown = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        for (const char* setting : {"intensity", "range", "spotAngle", "color"})
            EXPECT_NE(text.find(std::string("Setting Light.") + setting + " to " + shown +
                                " is refused: the value must be a finite number."),
                      std::string::npos)
                << setting << " " << shown << "\n"
                << text;
    }
    EXPECT_EQ(light.GetIntensity(), 2.0f);
    EXPECT_EQ(light.GetRange(), 5.0f);
    EXPECT_EQ(light.GetSpotAngle(), 40.0f);
    EXPECT_EQ(light.GetColor().r, 0.5f);
    EXPECT_EQ(light.GetColor().g, 0.25f);
    EXPECT_EQ(light.GetColor().a, 1.0f);
    EXPECT_EQ(light.GetChangeCount(), changes);
}

TEST(Light, ColourAtAPoint)
{
    LightTestScene scene;
    Light& point = scene.AddLight(Light::kLightPoint, Vector3f(0, 0, 0), 2.0f, 10.0f);
    point.SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
    // At the range: 1 / (1 + 25 / 10² · 10²) = 1/26 of intensity · colour.
    EXPECT_NEAR(point.GetColorForPosition(Vector3f(10, 0, 0)).r, 2.0f / 26.0f, 1e-6f);
    point.SetAttenuate(false);
    // 500 units is far beyond the range of 10, yet without attenuation the full colour arrives:
    // green is 0.5 · 2 = 1. Alpha is scaled by the intensity as well, giving 1 · 2 = 2.
    const ColorRGBAf far = point.GetColorForPosition(Vector3f(500, 0, 0));
    EXPECT_EQ(far.g, 1.0f);
    EXPECT_EQ(far.a, 2.0f);

    // A light without reach contributes nothing anywhere, its own position included.
    Light& none = scene.AddLight(Light::kLightPoint, Vector3f(1, 2, 3), 1.0f, 0.0f);
    // With a range of 0, dividing squared distance by squared range would give 0 / 0 at the
    // light's own position and infinity elsewhere, hence the separate NaN check on alpha.
    for (const Vector3f& at : {Vector3f(1, 2, 3), Vector3f(1, 2, 3.5f), Vector3f(100, 0, 0)})
    {
        const ColorRGBAf c = none.GetColorForPosition(at);
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_FALSE(std::isnan(c.a));
    }

    // Distance and position do not matter to a directional light: the colour far away is still the
    // intensity of 0.5, and the bounds are centred on the origin although the light stands at (5,
    // 5, 5).
    Light& sun = scene.AddLight(Light::kLightDirectional, Vector3f(5, 5, 5), 0.5f);
    EXPECT_EQ(sun.GetColorForPosition(Vector3f(1e5f, 0, 0)).b, 0.5f);
    const AABB bounds = sun.GetWorldAABB();
    EXPECT_EQ(bounds.GetCenter(), Vector3f::zero);
    EXPECT_EQ(bounds.GetExtent(), Vector3f(1000000.0f, 1000000.0f, 1000000.0f));
}

// A colour times intensity beyond a float's range would reach the device as infinity and light everything
// black: the light hands on a bounded colour, a very bright one still far above what a surface shows.
TEST(Light, AColourBeyondAFloatsRangeIsHandedOnBounded)
{
    LightTestScene scene;
    Light& sun = scene.AddLight(Light::kLightDirectional, Vector3f::zero, 8.0f);
    // 1e38 · 8 = 8e38 is above the largest float, about 3.4e38, so a plain product would overflow
    // to infinity in all three colour channels.
    sun.SetColor(ColorRGBAf(1e38f, 1e38f, -1e38f, 1));
    const ColorRGBAf c = sun.GetColorForPosition(Vector3f::zero);
    // Blue is negated to share the lower bound: a negative channel must stay negative and large,
    // not be cut to 0.
    for (float channel : {c.r, c.g, -c.b})
    {
        EXPECT_TRUE(std::isfinite(channel)) << channel;
        EXPECT_GE(channel, 1000.0f);
    }
    // Alpha does not overflow, 1 · 8, and so must come through unchanged.
    EXPECT_EQ(c.a, 8.0f);
}

TEST(Light, ScoreFactors)
{
    LightTestScene scene;
    // Each cookie must be of a kind its light accepts, or it would be dropped and the factor would
    // stay as it was: flat for the sun, a cube map for the point light.
    Owned<Texture2D> flat = MakeTexture(16, 16);
    Owned<Texture2D> cube(static_cast<Texture2D*>(Object::Produce(ClassID(Cubemap))));
    Light& sun = scene.AddLight(Light::kLightDirectional, Vector3f::zero);
    Light& point = scene.AddLight(Light::kLightPoint, Vector3f::zero);
    Light& spot = scene.AddLight(Light::kLightSpot, Vector3f::zero);
    EXPECT_FLOAT_EQ(sun.GetScoreFactor(), 1.4f);
    EXPECT_FLOAT_EQ(point.GetScoreFactor(), 1.0f);
    EXPECT_FLOAT_EQ(spot.GetScoreFactor(), 2.0f);
    // A cookie lifts the sun from 1.4 and the point light from 1 to the same 2 that a spot has
    // without one.
    sun.SetCookie(flat->GetInstanceID());
    point.SetCookie(cube->GetInstanceID());
    EXPECT_FLOAT_EQ(sun.GetScoreFactor(), 2.0f);
    EXPECT_FLOAT_EQ(point.GetScoreFactor(), 2.0f);
}

TEST(Light, LightSetFollowsEnableAndMoves)
{
    LightTestScene scene;
    Light& light = scene.AddLight(Light::kLightPoint, Vector3f(1, 0, 0), 1.0f, 2.0f);
    // A reference to the live set, so each check below sees the latest state without fetching it
    // again.
    const RenderSettings::LightSet& set = scene.Settings().GetLights();
    // Must stop the test on failure, since at() on the next line throws for a light that is not
    // filed.
    ASSERT_EQ(set.count(&light), 1u);
    EXPECT_EQ(set.at(&light).GetCenter(), Vector3f(1, 0, 0));
    const int changes = light.GetChangeCount();
    // Moving the transform is enough to refile the light's bounds and raise its change counter; no
    // call on the light itself is needed.
    LightTestScene::TransformOf(light).SetPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(set.at(&light).GetCenter(), Vector3f(4, 0, 0));
    EXPECT_GT(light.GetChangeCount(), changes);
    light.SetEnabled(false);
    EXPECT_EQ(set.count(&light), 0u);
    light.SetEnabled(true);
    EXPECT_EQ(set.count(&light), 1u);
    // Being in the set takes both an enabled component and an active game object. The light is
    // still enabled here, and deactivating its object alone removes it.
    light.GetGameObject().Deactivate(0);
    EXPECT_EQ(set.count(&light), 0u);
}

TEST(RenderSettings, FogAndAmbientReachTheGlobalProperties)
{
    InitializeTintvaultGlobals();
    LightTestScene scene;
    RenderSettings& settings = scene.Settings();
    // With fog off the factor is 0 whatever the density, so this check must come before fog is
    // switched on.
    EXPECT_EQ(settings.GetFogFactor(100.0f), 0.0f);
    settings.SetUseFog(true);
    EXPECT_EQ(GlobalFloat("_FogMode"), 3.0f);
    // Density 0.01 at distance 100: 1 − e^(−1).
    EXPECT_NEAR(settings.GetFogFactor(100.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    settings.SetUseFog(false);
    EXPECT_EQ(GlobalFloat("_FogMode"), 0.0f);
    EXPECT_EQ(GlobalFloat("_FogEnd"), 1000.0f);

    // The setter keeps what it is given; loading clamps.
    settings.SetFogDensity(1.5f);
    EXPECT_EQ(GlobalFloat("_FogDensity"), 1.5f);
    // The clamp is checked on the stored density alone; the test makes no claim about the
    // published value after this call.
    settings.CheckConsistency();
    EXPECT_EQ(settings.GetFogDensity(), 1.0f);

    settings.SetAmbientLight(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    // Ambient is a built-in vector looked up by ID, not by name; its y component carries green.
    const Tintvault::ShaderVector& ambient = Tintvault::GetGlobalPropertySheet(0)->GetVector(
        Tintvault::GetBuiltinVectorID(Tintvault::kBuiltinSceneAmbient));
    EXPECT_EQ(ambient.y, 0.2f);
}

// Fog colour and density, ambient light and the halo and flare strengths that are no finite number would
// spoil every later frame: each is refused with a line naming the setting and the old value stays.
TEST(RenderSettings, NonFiniteValuesAreRefusedAndTheOldOnesKept)
{
    InitializeTintvaultGlobals();
    LightTestScene scene;
    RenderSettings& settings = scene.Settings();
    // Valid values different from those tried below, so that an assignment wrongly let through
    // would show up in the final checks.
    settings.SetAmbientLight(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    settings.SetFogColor(ColorRGBAf(0.4f, 0.5f, 0.6f, 1));
    settings.SetFogDensity(0.25f);
    settings.SetHaloStrength(0.75f);
    settings.SetFlareStrength(0.5f);
    for (float value : {std::nanf(""), INFINITY, -INFINITY})
    {
        LogCapture log;
        settings.SetAmbientLight(ColorRGBAf(value, 0, 0, 1));
        // Alpha alone is bad here. The other channels are valid and differ from the old ones, so a
        // partial assignment would change red from 0.1 to 1.
        settings.SetAmbientLight(ColorRGBAf(1, 1, 1, value));
        settings.SetFogColor(ColorRGBAf(1, value, 1, 1));
        settings.SetFogDensity(value);
        settings.SetHaloStrength(value);
        settings.SetFlareStrength(value);
        const std::string text = log.Take();
        const std::string shown = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        for (const char* setting :
             {"ambientLight", "fogColor", "fogDensity", "haloStrength", "flareStrength"})
            EXPECT_NE(text.find(std::string("Setting RenderSettings.") + setting + " to " + shown +
                                " is refused: the value must be a finite number."),
                      std::string::npos)
                << setting << " " << shown << "\n"
                << text;
    }
    EXPECT_EQ(settings.GetAmbientLight().r, 0.1f);
    EXPECT_EQ(settings.GetAmbientLight().a, 1.0f);
    EXPECT_EQ(settings.GetFogColor().g, 0.5f);
    EXPECT_EQ(settings.GetFogDensity(), 0.25f);
    EXPECT_EQ(settings.GetHaloStrength(), 0.75f);
    EXPECT_EQ(settings.GetFlareStrength(), 0.5f);
    // The refusal has to happen before publishing: the shared sheet must still hold the old
    // density and ambient, not just the settings object.
    EXPECT_EQ(GlobalFloat("_FogDensity"), 0.25f);
    EXPECT_EQ(Tintvault::GetGlobalPropertySheet(0)
                  ->GetVector(Tintvault::GetBuiltinVectorID(Tintvault::kBuiltinSceneAmbient))
                  .x,
              0.1f);
}

TEST(LightmapSettings, IndicesResolveToTextureIDs)
{
    LightTestScene scene;
    Owned<LightmapSettings> settings(
        static_cast<LightmapSettings*>(Object::Produce(ClassID(LightmapSettings))));
    Owned<Texture2D> first = MakeTexture(4, 4);
    Owned<Texture2D> third = MakeTexture(4, 4);
    std::vector<LightmapData> list(3);
    list[0].m_Lightmap = first.get();
    // The slot is kept although its texture cannot be found: index 1 resolves to 0 and index 2
    // still finds the third texture.
    list[1].m_Lightmap.SetInstanceID(123456); // a texture that is not there
    list[2].m_Lightmap = third.get();
    settings->SetLightmaps(list);
    EXPECT_EQ(settings->GetLightmapTextureID(0), first->GetInstanceID());
    EXPECT_EQ(settings->GetLightmapTextureID(1), 0);
    EXPECT_EQ(settings->GetLightmapTextureID(2), third->GetInstanceID());
    // 255 lies past the end of the three entries and must give 0 rather than read outside the
    // list.
    EXPECT_EQ(settings->GetLightmapTextureID(255), 0) << "no lightmap";
    // Setting a shorter list replaces the old one, so index 2, valid a moment ago, now resolves to
    // 0.
    list.resize(1);
    settings->SetLightmaps(list);
    EXPECT_EQ(settings->GetLightmapTextureID(2), 0);
}

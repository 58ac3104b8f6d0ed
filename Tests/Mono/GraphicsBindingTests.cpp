// What scripts see of lights' flares, renderers' static batches, cube map renders, GUI materials and textures
// and the level's lightmaps, and the immediate-mode matrix stack, through the managed properties and methods.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderLayers/Flare.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Mono/MonoTestFixture.h"
#include "Tests/Support/GLTestHarness.h"

#include <GLES/gl.h>

#include <string>
#include <vector>

namespace
{
// Sets up native objects, works on them through the managed properties and methods, and checks the
// result on both sides. Get and Set look a property up by name in the engine's assembly, so a
// renamed property fails at run time, not when this is compiled.
class GraphicsBindings : public ScriptTest
{
protected:
    // IDs are kept rather than pointers because a test may delete an object itself, as the flare
    // test does; a kept pointer would then dangle.
    void TearDown() override
    {
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        ScriptTest::TearDown();
    }

    // The cast is unchecked, so T must be the class that classID stands for. The object is listed
    // for deletion in TearDown.
    template <class T>
    T* Make(int classID)
    {
        T* object = static_cast<T*>(Object::Produce(classID));
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // The component list must name T's own component, since the result of the query is
    // dereferenced unchecked. The holder's ID goes to the base fixture's list, not to m_Objects.
    template <class T>
    T& AddTo(const std::vector<std::string>& components)
    {
        Zelvo::GameObject* go = CreateGameObjectWithComponents("holder", components);
        m_GameObjectIDs.push_back(go->GetInstanceID());
        return *go->QueryComponent<T>();
    }

    MonoClass* EngineClass(const char* name)
    {
        return mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", name);
    }

    /// The name of the exception raised, "" for none.
    static std::string NameOf(MonoObject* exception)
    {
        return exception != nullptr ? mono_class_get_name(mono_object_get_class(exception)) : "";
    }

    // A null target reads a static property, as LightmapSettings needs. Values such as an int come
    // back boxed. An exception is dropped unless the caller passes raised, which is set to "" when
    // there was none. The lookup is checked with EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    MonoObject* Get(const char* klass, Object* target, const char* property, std::string* raised = nullptr)
    {
        MonoProperty* found = mono_class_get_property_from_name(EngineClass(klass), property);
        EXPECT_NE(found, nullptr) << property;
        MonoObject* exception = nullptr;
        MonoObject* value = mono_property_get_value(
            found, target != nullptr ? GetMonoWrapper(target) : nullptr, nullptr, &exception);
        if (raised != nullptr)
            *raised = NameOf(exception);
        return value;
    }

    // Returns the name of the exception the setter raised, "" on success. The value goes in as the
    // object pointer itself, which suits properties of reference types; one of a value type would
    // need the address of the value.
    std::string Set(const char* klass, Object* target, const char* property, void* value)
    {
        MonoProperty* found = mono_class_get_property_from_name(EngineClass(klass), property);
        EXPECT_NE(found, nullptr) << property;
        void* arguments[] = {value};
        MonoObject* exception = nullptr;
        mono_property_set_value(found, target != nullptr ? GetMonoWrapper(target) : nullptr, arguments,
                                &exception);
        return NameOf(exception);
    }

    // The full signature picks between the overloads for Cubemap and RenderTexture, which a name
    // and an argument count could not tell apart. The cubemap is passed as the object, the mask by
    // its address, and the boxed bool that comes back is read as one byte.
    bool RenderToCubemap(Camera& camera, const char* signature, MonoObject* cubemap, int faceMask)
    {
        MonoMethodDesc* desc = mono_method_desc_new(signature, true);
        MonoMethod* method = mono_method_desc_search_in_class(desc, EngineClass("Camera"));
        mono_method_desc_free(desc);
        EXPECT_NE(method, nullptr) << signature;
        if (method == nullptr)
            return false;
        void* arguments[] = {cubemap, &faceMask};
        MonoObject* result = mono_runtime_invoke(method, GetMonoWrapper(&camera), arguments, nullptr);
        return *static_cast<uint8_t*>(mono_object_unbox(result)) != 0;
    }

    std::vector<int> m_Objects;
};

TEST_F(GraphicsBindings, LightFlareIsReadAndReplacedByReference)
{
    Light& light = AddTo<Light>({"Transform", "Light"});
    Flare* flare = Make<Flare>(ClassID(Flare));
    EXPECT_EQ(Get("Light", &light, "flare"), nullptr);
    EXPECT_EQ(Set("Light", &light, "flare", GetMonoWrapper(flare)), "");
    // Both sides are checked: the light holds the flare by its instance ID, and the getter must
    // give back the very wrapper that was set, not an equal one.
    EXPECT_EQ(light.GetFlareID(), flare->GetInstanceID());
    EXPECT_EQ(Get("Light", &light, "flare"), GetMonoWrapper(flare));
    // A destroyed flare reads as none.
    DeleteObject(flare);
    EXPECT_EQ(Get("Light", &light, "flare"), nullptr);
    EXPECT_EQ(Set("Light", &light, "flare", nullptr), "");
    EXPECT_EQ(light.GetFlareID(), 0);
}

TEST_F(GraphicsBindings, StaticBatchIndexIsTheCombinedMeshOrZero)
{
    MeshRenderer& renderer = AddTo<MeshRenderer>({"Transform", "MeshFilter", "MeshRenderer"});
    Mesh* mesh = Make<Mesh>(ClassID(Mesh));
    renderer.GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    renderer.SetMaterialCount(1);
    auto index = [&]
    { return *static_cast<int*>(mono_object_unbox(Get("Renderer", &renderer, "staticBatchIndex"))); };
    EXPECT_EQ(index(), 0);
    // Subset indices make the renderer part of a combined mesh, keyed by that mesh.
    renderer.SetSubsetIndex(0, 0);
    // The subset index set above is 0, so having one at all is what counts, not its value.
    EXPECT_EQ(index(), mesh->GetInstanceID());
}

TEST_F(GraphicsBindings, RenderToCubemapFailsWithTheReasonLogged)
{
    Camera& camera = AddTo<Camera>({"Transform", "Camera"});
    auto* rgb = Make<Cubemap>(ClassID(Cubemap));
    ASSERT_TRUE(rgb->InitTexture(16, 16, kTexFormatRGB24, 0, 6));
    auto* alpha = Make<Cubemap>(ClassID(Cubemap));
    ASSERT_TRUE(alpha->InitTexture(16, 16, kTexFormatAlpha8, 0, 6));
    auto* flat = Make<RenderTexture>(ClassID(RenderTexture));
    const char* kTexture = "ZelvoEngine.Camera:RenderToCubemap(ZelvoEngine.Cubemap,int)";
    const char* kRenderTexture = "ZelvoEngine.Camera:RenderToCubemap(ZelvoEngine.RenderTexture,int)";
    // The capabilities are global and are changed for each case, then put back after the loop. The
    // loop uses EXPECT, not ASSERT, so that a failing case cannot leave the test before they are
    // restored.
    const DeviceCapabilities saved = gDeviceCapabilities;
    struct Case
    {
        const char* name;
        const char* signature;
        Object* target;
        bool cubeDevice; // the capabilities of a device that renders into cube maps
        const char* logged;
    } cases[] = {
        {"no cubemap", kTexture, nullptr, true, "Cubemap must not be null"},
        {"no render texture", kRenderTexture, nullptr, true, "Cubemap must not be null"},
        {"alpha format", kTexture, alpha, true, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {"flat render texture", kRenderTexture, flat, true, "Render texture must be a cubemap"},
        // This device has no cube maps: nothing to say, only the answer.
        {"no cube maps", kTexture, rgb, false, ""},
        // Render textures are never made here, so the temporary square is of no use.
        {"no render surface", kTexture, rgb, true,
         "Error while rendering to cubemap - failed to get temporary render texture"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gDeviceCapabilities.hasCubeMaps = c.cubeDevice;
        gDeviceCapabilities.hasRenderToTexture = c.cubeDevice;
        LogCapture capture;
        // 63 is 1 + 2 + 4 + 8 + 16 + 32, a bit for each of the cube's six faces.
        EXPECT_FALSE(RenderToCubemap(camera, c.signature, c.target ? GetMonoWrapper(c.target) : nullptr, 63));
        const std::string log = capture.Take();
        // An empty text needs its own branch: searching for "" succeeds in any log, so the silent
        // case has to compare the whole log.
        if (*c.logged != '\0')
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        // A refused render must leave nothing behind: no render buffer still taken and no
        // temporary target left on the camera.
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
        EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    }
    gDeviceCapabilities = saved;
    GetRenderBufferManager().Cleanup();
}

TEST_F(GraphicsBindings, GLPopMatrixWithNothingPushedIsRefusedBeforeTheDriver)
{
    GLTestHarness harness(16, 16);
    ASSERT_TRUE(harness.IsValid());
    harness.ResetView();
    MonoClass* gl = EngineClass("GL");
    // An ASSERT is allowed here because the lambda returns nothing, but it leaves just the lambda;
    // the test goes on after it.
    const auto call = [gl](const char* name)
    {
        MonoMethod* method = mono_class_get_method_from_name(gl, name, 0);
        ASSERT_NE(method, nullptr) << name;
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, nullptr, nullptr, &exception);
        EXPECT_EQ(NameOf(exception), "") << name;
    };
    // Compares the matrix the device remembers and the one the driver holds, so a change that
    // reaches just one of them shows up.
    const auto expectModelView = [&harness](const Matrix4x4f& expected)
    {
        Matrix4x4f cached, driver;
        harness.Device().GetModelViewMatrix(cached.GetPtr());
        glGetFloatv(GL_MODELVIEW_MATRIX, driver.GetPtr());
        for (int i = 0; i < 16; i++)
        {
            EXPECT_FLOAT_EQ(cached[i], expected[i]) << "element " << i;
            EXPECT_FLOAT_EQ(driver[i], expected[i]) << "element " << i;
        }
    };
    Matrix4x4f moved;
    // A translation differs from the identity loaded between push and pop, so the pop has to
    // restore something for the comparison to succeed.
    moved.SetTranslate(Vector3f(1, 2, 3));
    harness.Device().SetModelViewMatrix(moved.GetPtr());
    // Starts from a clear error state, so an error found after a pop below belongs to that pop.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A pair brings the matrices back; each pop beyond the pushes is refused and leaves them.
    LogCapture pair;
    call("PushMatrix");
    harness.Device().LoadIdentity();
    call("PopMatrix");
    EXPECT_EQ(pair.Take(), "");
    expectModelView(moved);
    // The second round shows that the first refused pop did not upset the count of pushes. A pop
    // passed on to a driver with one matrix on its stack would raise a stack underflow, which
    // glGetError would report.
    for (int extra = 0; extra < 2; extra++)
    {
        LogCapture capture;
        call("PopMatrix");
        EXPECT_TRUE(capture.Contains("GL.PopMatrix without a GL.PushMatrix before it: nothing is popped"));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "pop " << extra;
        expectModelView(moved);
    }
}

TEST_F(GraphicsBindings, GUITextGetsItsOwnMaterialOnceAndGUIPartsKeepWhatIsSet)
{
    GUIText& text = AddTo<GUIText>({"Transform", "GUIText"});
    Zelvo::Material* shared =
        Zelvo::Material::CreateMaterialFromShaderText("Shader \"Test/Plain\" { SubShader { Pass { } } }", 0);
    // The material and its shader were not produced by Make, so both are listed by hand for
    // TearDown.
    m_Objects.push_back(shared->GetInstanceID());
    m_Objects.push_back(shared->GetShader()->GetInstanceID());
    Font* font = Make<Font>(ClassID(Font));
    text.SetFont(font);
    EXPECT_EQ(Set("GUIText", &text, "material", GetMonoWrapper(shared)), "");
    EXPECT_EQ(text.GetMaterial(), shared);
    // The first read replaces the shared material with a copy of the text's own, named after it
    // with " (Instance)" added. The second read must return that same copy; making another each
    // time would pile up materials.
    MonoObject* first = Get("GUIText", &text, "material");
    auto* copy = static_cast<Zelvo::Material*>(WrapperToNativeOrNull(first));
    ASSERT_NE(copy, nullptr);
    // The getter made this copy, so the test has to list it for deletion too.
    m_Objects.push_back(copy->GetInstanceID());
    EXPECT_NE(copy, shared);
    EXPECT_EQ(copy->GetName(), shared->GetName() + " (Instance)");
    EXPECT_EQ(text.GetMaterial(), copy);
    EXPECT_EQ(Get("GUIText", &text, "material"), first);

    GUITexture& image = AddTo<GUITexture>({"Transform", "GUITexture"});
    auto* texture = Make<Texture2D>(ClassID(Texture2D));
    // Unlike the text's material, a GUI texture's image and a font's material are not copied on
    // reading: the getter gives back the object that was set.
    EXPECT_EQ(Set("GUITexture", &image, "texture", GetMonoWrapper(texture)), "");
    EXPECT_EQ(image.GetTexture(), texture);
    EXPECT_EQ(Get("GUITexture", &image, "texture"), GetMonoWrapper(texture));

    EXPECT_EQ(Set("Font", font, "material", GetMonoWrapper(shared)), "");
    EXPECT_EQ(font->GetMaterial().GetInstanceID(), shared->GetInstanceID());
    EXPECT_EQ(Get("Font", font, "material"), GetMonoWrapper(shared));
    // Null is a valid value here: it clears the reference, which then reads as instance ID 0, and
    // raises nothing.
    EXPECT_EQ(Set("Font", font, "material", nullptr), "");
    EXPECT_EQ(font->GetMaterial().GetInstanceID(), 0);
}

TEST_F(GraphicsBindings, LightmapsGoInAndOutAsPacks)
{
    auto* settings = Make<LightmapSettings>(ClassID(LightmapSettings));
    // The managed property is static and has no target, so the settings have to be in the manager
    // table to be found. The slot is cleared at the end, before TearDown deletes the object it
    // points to.
    GetManagerTable().m_Managers[kLightmapSettingsSlot] = settings;
    auto* texture = Make<Texture2D>(ClassID(Texture2D));
    MonoClass* packClass = EngineClass("LightmapPack");
    ASSERT_NE(packClass, nullptr);
    MonoClassField* field = mono_class_get_field_from_name(packClass, "lightmap");
    // mono_object_new runs no constructor, so the one field set here is all the pack holds. For a
    // reference field, mono_field_set_value takes the object itself, while mono_field_get_value
    // below takes the address of a pointer to fill.
    auto pack = [&](MonoObject* lightmap)
    {
        MonoObject* made = mono_object_new(mono_domain_get(), packClass);
        mono_field_set_value(made, field, lightmap);
        return made;
    };
    MonoArray* packs = mono_array_new(mono_domain_get(), packClass, 2);
    // References go into a managed array through mono_array_setref, which tells the garbage
    // collector of the store; a plain write would not.
    mono_array_setref(packs, 0, pack(GetMonoWrapper(texture)));
    // A pack without a lightmap is allowed and arrives as instance ID 0; a missing pack, tried
    // further down, is not.
    mono_array_setref(packs, 1, pack(nullptr));
    EXPECT_EQ(Set("LightmapSettings", nullptr, "lightmaps", packs), "");
    ASSERT_EQ(settings->GetLightmaps().size(), 2u);
    EXPECT_EQ(settings->GetLightmaps()[0].m_Lightmap.GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(settings->GetLightmaps()[1].m_Lightmap.GetInstanceID(), 0);

    auto* read = reinterpret_cast<MonoArray*>(Get("LightmapSettings", nullptr, "lightmaps"));
    ASSERT_EQ(mono_array_length(read), 2u);
    MonoObject* lightmap = nullptr;
    mono_field_get_value(mono_array_get(read, MonoObject*, 0), field, &lightmap);
    EXPECT_EQ(lightmap, GetMonoWrapper(texture));
    // The variable still holds the texture from the first read, so finding null after this one
    // proves that the second pack was really read.
    mono_field_get_value(mono_array_get(read, MonoObject*, 1), field, &lightmap);
    EXPECT_EQ(lightmap, nullptr);

    // A null list or a null pack raises and leaves the list as it was.
    MonoArray* holed = mono_array_new(mono_domain_get(), packClass, 1);
    EXPECT_EQ(Set("LightmapSettings", nullptr, "lightmaps", nullptr), "NullReferenceException");
    // A new managed array is filled with nulls, so this list of length 1 holds one missing pack.
    // The count of 2 checked next shows that the setter did not shorten the list before it raised.
    EXPECT_EQ(Set("LightmapSettings", nullptr, "lightmaps", holed), "NullReferenceException");
    EXPECT_EQ(settings->GetLightmaps().size(), 2u);
    GetManagerTable().m_Managers[kLightmapSettingsSlot] = nullptr;
}
} // namespace

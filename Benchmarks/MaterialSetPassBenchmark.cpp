// SetPass for 1,000 materials x 2 passes on a warm cache, beside the bare GL calls those passes need (a
// texture bind, the constant colour, the blend and depth-write state per pass). The counter "ratio" is
// engine time over bare GL time (goal: at most 2).
#include "External/GLContext/GLContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <chrono>
#include <vector>

namespace
{
// Prepares a thousand materials over one two-pass shader and times how long the engine takes to
// apply them, against handwritten GL calls for the same state. GetScene builds the context,
// shader, textures and materials once; EngineSeconds and BareSeconds then walk the same material
// list in the same order. The benchmark makes one untimed engine run, then alternates the two in
// each iteration and gives the library only the engine's time.
const int kMaterials = 1000;

const char* const kShaderText =
    "Shader \"Bench/TwoPass\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _MainTex (\"t\", 2D) = "
    "\"white\" {} }\n"
    " SubShader {\n"
    "  Pass { SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } }\n"
    "  Pass { Blend One One ZWrite Off SetTexture [_MainTex] { constantColor [_Color] combine texture * "
    "constant } }\n"
    " } }";

struct Scene
{
    GLContext* context = nullptr;
    Shader* shader = nullptr;
    std::vector<Zelvo::Material*> materials;
    std::vector<Texture2D*> textures;

    Scene()
    {
        context = CreateGLContext();
        // The device is initialised only once a context exists. Returning here leaves shader null,
        // which IsValid reports, so the benchmark skips before it uses the empty lists.
        if (context == nullptr || !InitializeGfxDevice())
            return;
        Object::InitializeAllClasses();
        InitializeTintvaultGlobals();
        shader = static_cast<Shader*>(Object::Produce(ClassID(Shader)));
        shader->SetScript(kShaderText);
        for (int t = 0; t < 4; ++t)
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
            texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
            texture->Apply();
            textures.push_back(texture);
        }
        const int color = FastPropertyName("_Color").index;
        const int mainTex = FastPropertyName("_MainTex").index;
        for (int i = 0; i < kMaterials; ++i)
        {
            Zelvo::Material* material = Zelvo::Material::CreateMaterial(*shader, 0);
            // Neighbouring materials differ in both colour and texture, so moving to the next one
            // is a real state change. Material 9 gets red 2/7 and texture 1; the same pairing
            // returns after 7 * 4 = 28 materials.
            material->SetColor(color, ColorRGBAf(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1.0f));
            material->SetTexture(mainTex,
                                 textures[static_cast<size_t>(i) % textures.size()]->GetInstanceID());
            materials.push_back(material);
        }
    }
    bool IsValid() const { return shader != nullptr; }
};

Scene& GetScene()
{
    // Function-local, so that repeated calls of the benchmark function reuse one context and one
    // set of materials.
    static Scene scene;
    return scene;
}

double EngineSeconds(Scene& scene)
{
    const auto start = std::chrono::steady_clock::now();
    for (Zelvo::Material* material : scene.materials)
    {
        material->SetPass(0);
        material->SetPass(1);
    }
    // Finish blocks until GL has carried out the commands issued so far, so their cost falls into
    // this measurement and not into the next one.
    gGL.Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BareSeconds(Scene& scene)
{
    const auto start = std::chrono::steady_clock::now();
    int i = 0;
    for (Zelvo::Material* material : scene.materials)
    {
        (void)material;
        // Repeats the constructor's formulas for material i; the two places must change together,
        // or the sides would set different state.
        const GLfloat color[4] = {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1.0f};
        const GLuint name = static_cast<GLuint>(
            scene.textures[static_cast<size_t>(i) % scene.textures.size()]->GetTextureID());
        gGL.BindTexture(GL_TEXTURE_2D, name);
        gGL.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
        gGL.Disable(GL_BLEND);
        gGL.DepthMask(GL_TRUE);
        // Texture and colour are set again although the first pass left them in place, so the bare
        // side pays for a full set of calls in both passes.
        gGL.BindTexture(GL_TEXTURE_2D, name);
        gGL.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
        gGL.Enable(GL_BLEND);
        gGL.BlendFunc(GL_ONE, GL_ONE);
        // The loop ends in the state that the engine's last SetPass(1) also asks for: additive
        // blending on, depth writes off, the last material's texture and colour.
        gGL.DepthMask(GL_FALSE);
        ++i;
    }
    gGL.Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MaterialSetPass(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.IsValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    EngineSeconds(scene); // warm the caches
    double engine = 0, bare = 0;
    for (auto _ : state)
    {
        const double e = EngineSeconds(scene);
        const double b = BareSeconds(scene);
        engine += e;
        bare += b;
        state.SetIterationTime(e);
    }
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
    // A rate over the manual time, hence engine passes per second: 1 ms per iteration gives 2,000
    // / 0.001 = 2,000,000.
    state.counters["passes"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMaterials * 2,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MaterialSetPass)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

// Parsing a library of 50 shader texts: the built-in ones and variations of a typical material shader.
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/Tintvault/ShaderParser.h"
#include "Tests/Shaders/ShaderFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times the shader parser over texts built in memory, against a character scan that sets the
// floor. MakeLibrary joins the fixture texts with generated ones, and both benchmarks build that
// library before their timed loops, so string building is not counted. The parser benchmark
// measures the scan first, then clocks its own parsing passes for the texts_per_ms counter; a text
// that yields no shader ends the run with an error. The second benchmark reports the scan alone.
std::string MakeMaterialShader(int i)
{
    std::string n = std::to_string(i);
    std::string text = "Shader \"Library/Material" + n + "\" {\n Properties {\n";
    // The second component is the last digit of the number, so material 13 gets (1,3,1,1) and the
    // colours repeat every ten texts, while the name, queue and LOD differ for each i.
    text += "  _Color (\"Main Color\", Color) = (1," + std::to_string(i % 10) + ",1,1)\n";
    text += "  _Shininess (\"Shininess\", Range (0.01, 1)) = 0.078125\n";
    text += "  _Cutoff (\"Alpha cutoff\", Float) = 0.5\n";
    text += "  _MainTex (\"Base (RGB)\", 2D) = \"white\" { TexGen ObjectLinear }\n";
    text += "  _Detail (\"Detail\", 2D) = \"gray\" {}\n }\n";
    text +=
        " Category {\n  Tags { \"Queue\" = \"Transparent+" + n + "\" \"RenderType\" = \"Transparent\" }\n";
    text += "  Blend SrcAlpha OneMinusSrcAlpha\n  Fog { Color (0,0,0,0) }\n";
    text += "  SubShader {\n   LOD " + std::to_string(100 + i) + "\n";
    text += "   Material { Diffuse [_Color] Ambient [_Color] Shininess [_Shininess] Specular (1,1,1,1) }\n";
    text += "   Lighting On SeparateSpecular On\n";
    text += "   Pass { Name \"BASE\" Tags { \"LightMode\" = \"Vertex\" } ZWrite Off AlphaTest Greater "
            "[_Cutoff]\n";
    text += "    SetTexture [_MainTex] { constantColor [_Color] combine texture * primary DOUBLE, texture * "
            "constant }\n";
    text += "    SetTexture [_Detail] { combine previous * texture Double, previous }\n   }\n";
    text += "   Pass { Tags { \"LightMode\" = \"Pixel\" } Blend One One ColorMask RGB Cull Front\n";
    text +=
        "    BindChannels { Bind \"Vertex\", vertex Bind \"normal\", normal Bind \"texcoord\", texcoord0 }\n";
    text += "    SetTexture [_MainTex] { combine texture lerp(texture) previous }\n   }\n  }\n";
    text +=
        "  SubShader { Pass { Color [_Color] SetTexture [_MainTex] { combine texture * previous } } }\n }\n";
    text += " Fallback Off\n}\n";
    return text;
}

std::vector<std::string> MakeLibrary()
{
    std::vector<std::string> library(std::begin(ShaderFixtures::kAll), std::end(ShaderFixtures::kAll));
    // The index counts generated texts, not library entries, so the first one added is Material0.
    // With 8 fixtures the loop would add Material0 to Material41; with 50 or more it adds none.
    for (int i = 0; library.size() < 50; ++i)
        library.push_back(MakeMaterialShader(i));
    return library;
}

/// The baseline: one pass over every character of the library that tells letters, digits, spaces and the rest
/// apart, the least a lexer must do.
size_t ScanCharacters(const std::vector<std::string>& library)
{
    size_t classes[4] = {0, 0, 0, 0};
    for (const std::string& text : library)
    {
        for (char c : text)
        {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            classes[letter ? 0 : digit ? 1 : space ? 2 : 3]++;
        }
    }
    // The weights differ and every count enters the sum, so none of the tests above is dead work
    // once the caller uses the result. For "a1 {" each count is 1 and the sum is 3 + 5 + 7 + 1 =
    // 16.
    return classes[0] * 3 + classes[1] * 5 + classes[2] * 7 + classes[3];
}

void BM_ParseShaderLibrary(benchmark::State& state)
{
    const std::vector<std::string> library = MakeLibrary();
    const double scanSeconds =
        BenchmarkSupport::FastestSeconds([&] { benchmark::DoNotOptimize(ScanCharacters(library)); }, 200);
    double milliseconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& text : library)
        {
            // The shader is freed at the end of each pass, before the clock is read below, so the
            // measured time holds destruction as well as parsing.
            std::unique_ptr<Tintvault::ParsedShader> shader(Tintvault::ParseShader(text));
            if (shader == nullptr)
            {
                // The benchmark loop has to be left at once after an error is set, hence the
                // return; no counters are written then.
                state.SkipWithError("a library shader failed to parse");
                return;
            }
            benchmark::DoNotOptimize(shader.get());
        }
        milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Every iteration parses the whole library: 20 iterations over 50 texts are 1,000 texts, and
    // in 40 ms that gives 25 texts per millisecond.
    double texts = static_cast<double>(state.iterations()) * static_cast<double>(library.size());
    state.counters["texts_per_ms"] = milliseconds > 0.0 ? texts / milliseconds : 0.0;
    state.counters["ratio"] = BenchmarkSupport::Ratio(scanSeconds);
}
BENCHMARK(BM_ParseShaderLibrary)->Unit(benchmark::kMillisecond);

void BM_PlainCharacterScan(benchmark::State& state)
{
    const std::vector<std::string> library = MakeLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanCharacters(library));
}
BENCHMARK(BM_PlainCharacterScan)->Unit(benchmark::kMicrosecond);
} // namespace

// Feeds arbitrary bytes to the shader parser, with a small library of shaders that fallbacks and UsePass
// can name. Seeds: the built-in shader texts and a few texts that reach every lexer mode and pass kind.
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/Tintvault/ShaderParser.h"
#include "Tests/Shaders/ShaderFixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses each input as shader text and, if that yields a shader, has it choose a subshader and
// then apply a detail limit. Names met on the way are looked up by FindShader, which parses a few
// fixed texts on demand and keeps the results for the whole process, while errors and cached
// programs are cleared after each input. The finder must be installed before the first parse. The
// texts here are both seeds and, for the first two, members of that library.
const char* const kExtraSeeds[] = {
    "Shader \"Props\" { Properties { _C (\"c\", Color) = (1,1,1,1) _R (\"r\", Range(0,1)) = 0.5\n"
    " _F (\"f\", Float) = 1 _V (\"v\", Vector) = (1,2,3) _S (\"s\", Static Float) = (1,2,3,4)\n"
    " _T (\"t\", 2D) = \"white\" { TexGen SphereMap Matrix { Scale (1,2,3) Translate (4,5,6) } LightmapMode "
    "Cube }\n"
    " _M (\"m\", Rect) = \"\" { Matrix [_Mat] } }\n"
    " SubShader { LOD 200 Tags { \"Queue\" = \"Transparent+1\" } Pass { Name \"base\" Color [_C]\n"
    "  SetTexture [_T] { ConstantColor (1,0,0,1) combine texture * primary + constant Double, previous "
    "Matrix [_X] }\n"
    "  SetTexture [_M] { combine one - previous lerp(texture alpha) constant Quad } } }\n"
    " Fallback \"Default\" }",
    "Shader \"Kinds\" { Category { Cull Off Fog { Mode Exp2 Density [_D] Range 0, 1 Color [_FC] }\n"
    " SubShader { GrabPass { TextureScale 0.5 BorderScale 1 Name \"g\" Tags { a = b } TextureName \"_G\" }\n"
    "  OffScreenPass { TextureSize 64 ClearColor (0,0,0,1) ClearDepth ZTest LEqual ZWrite App SetTexture "
    "[_G] }\n"
    "  ScriptPass { ScriptName \"Glow\" AlphaTest Greater [_Cut] ColorMask RGBA ColorMaterial Emission }\n"
    "  UsePass \"Hidden/BlitCopy/BASE\" UsePass \"Default/\" } } Fallback Off }",
    "Shader \"Prog\" { SubShader { BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord1 }\n"
    " Pass { Program \"\" { SubProgram \"opengl\" { \"!!ARBfp1.0 x\" Keywords { \"SPOT\" \"NEW\" }\n"
    "  Local 0, [_MainTex_ST] Matrix 1, [_Object2World] Bind \"normal\", normal SetTexture [_A] {2D} }\n"
    "  SubProgram { \"!!error\" } } Material { Diffuse (1,1,1,1) Shininess 0.5 } Lighting On\n"
    "  SeparateSpecular On AlphaToMask Off Offset -1, [_U] ShadeModel Flat Blend SrcAlpha OneMinusSrcAlpha } "
    "}\n"
    " SubShader { Pass { /* block\n comment */ Cull Front // line\n } } Fallback \"Props\", 1 }",
    "Shader \"Directives\" {\n#line 40\n SubShader { Pass { ZTest Always AlphaTest Allways 0.5 } } }",
};

// Built on first use and never emptied here. It owns the parsed shaders, so the plain pointers
// FindShader returns stay valid from one input to the next.
std::map<std::string, std::unique_ptr<Tintvault::ParsedShader>>& ParsedLibrary()
{
    static std::map<std::string, std::unique_ptr<Tintvault::ParsedShader>> parsed;
    return parsed;
}

// The named shaders of the seeds; each is parsed once, on first use, like a shader asset.
Tintvault::ParsedShader* FindShader(const std::string& name)
{
    // The last two entries pick seeds by position, so "Props" and "Kinds" must remain the first
    // two texts of kExtraSeeds.
    static const std::map<std::string, const char*> texts = {{"Default", ShaderFixtures::kDefault},
                                                             {"Hidden/BlitCopy", ShaderFixtures::kBlitCopy},
                                                             {"Props", kExtraSeeds[0]},
                                                             {"Kinds", kExtraSeeds[1]}};
    auto& parsed = ParsedLibrary();
    auto found = parsed.find(name);
    // The entry found may hold null, either because its parse failed or because that parse is
    // still running. A shader that reaches its own name again, directly or through another,
    // therefore gets null and does not recurse without end.
    if (found != parsed.end())
        return found->second.get();
    auto text = texts.find(name);
    // An unknown name adds no entry, so names made up by inputs cannot grow the library past its
    // four texts.
    if (text == texts.end())
        return nullptr;
    // Entered before the parse, so that a failed one is not tried again.
    auto& slot = parsed[name];
    // The parse may come back here for other names and insert them. The slot reference survives
    // that, because a std::map does not move its elements.
    slot.reset(Tintvault::ParseShader(text->second));
    return slot.get();
}

void WriteSeeds(const char* directory)
{
    // Built-in texts come first, then the extra ones, and the file numbers run on across both: the
    // first extra seed is numbered with the count of built-in texts.
    std::vector<const char*> seeds(std::begin(ShaderFixtures::kAll), std::end(ShaderFixtures::kAll));
    seeds.insert(seeds.end(), std::begin(kExtraSeeds), std::end(kExtraSeeds));
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        std::string path = std::string(directory) + "/shader-" + std::to_string(i) + ".txt";
        std::ofstream out(path, std::ios::binary);
        out << seeds[i];
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Seeds are written before standard output is silenced and need no finder, as they are copied
    // out without being parsed.
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    Tintvault::SetShaderFinder(&FindShader);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built from pointer and length, since the input has no terminator and may hold zero bytes,
    // which stay part of the text.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Tintvault::ParsedShader> shader(Tintvault::ParseShader(text));
    if (shader != nullptr)
    {
        // Only a successful parse gets this far. The subshader is chosen once without a limit set
        // here, then the limit of 100 is applied; the first extra seed has a subshader of LOD 200,
        // above it.
        shader->ChooseSubShader();
        shader->SetMaximumLOD(100);
    }
    // The engine keeps these for its whole run; here they would grow with every input.
    Tintvault::ClearErrorSet();
    Tintvault::GetGpuProgramCache().Clear();
    // Checked after each input but acted on only past 100000 names, so most runs are spared the
    // cleanup and a single input may overshoot the mark before it happens.
    if (ShaderPropertyIdRegistry::GetCount() > 100000)
        ShaderPropertyIdRegistry::Cleanup();
    return 0;
}

/*
 * Holds complete shader texts as constants, and a list of them so that a test can loop over the
 * whole set. Mixed letter case, tabs and missing line breaks are part of the input the parser has
 * to accept, so tidying a text changes what it tests.
 */
#pragma once
// The shader texts the engine builds in, word for word: the first fixtures of the parser.

namespace ShaderFixtures
{
inline const char* const kGrabCopy =
    "Shader \"_GrabTexture\" {\n  SubShader {\n    Pass {\n\t   ZWrite Off Cull Off "
    "ZTest Always\n      SetTexture [_GrabTexture] { combine texture }\n    }\n  }\n}\n";
// Has the same shader name as kClearColorOnly and differs from it only in ZWrite, so the name
// alone does not tell the two apart.
inline const char* const kClearColorDepth =
    "Shader \"__ClearColorWorkaround\" {\n SubShader { ZWrite On Cull Off ZTest "
    "Always Fog { Mode Off } Pass { } }\n}";
inline const char* const kClearColorOnly =
    "Shader \"__ClearColorWorkaround\" {\n SubShader { ZWrite Off Cull Off ZTest "
    "Always Fog { Mode Off } Pass { } }\n}";
inline const char* const kDefault = "Shader \"Default\" {\t\tSubShader {\t\t\t\tLighting on\t\t\tMaterial "
                                    "{\t\t\t\t\tAmbient (.5,.5,.5,1)\t\t\tDiffuse "
                                    "(.5,.5,.5,1)\t\t\tSpecular (.1,.1,.1)\t\t}\t\tPass {}\t\tPass { "
                                    "Material {Diffuse (.5,0,0)} Cull Front ZWrite On "
                                    "}}}";
// The fog values are property names in brackets, to be resolved when the state is applied rather
// than while parsing.
inline const char* const kBaseState =
    "Shader \"__BaseState__\" { \nSubShader { \n  Fog { \nMode [_FogMode] range [_FogStart], [_FogEnd] "
    "density "
    "[_FogDensity] Color [_FogColor] \n} \n  Cull Back ZTest Lequal Lighting Off \n  Pass {}}}";
inline const char* const kBlitCopy =
    "Shader \"Hidden/BlitCopy\" {\n\tSubShader { Pass {\n \t\tZTest Always Cull Off "
    "ZWrite Off\n\t\tSetTexture [_CopyTex] { combine texture }\t}}\n}";
inline const char* const kFlare =
    "Shader \"__Builtin/Flare\" { SubShader {   Tags {\"RenderType\"=\"Overlay\"}\tZWrite Off ZTest "
    "Always\tFog {Mode "
    "Off}\tCull Off\tBlend One One\tColorMask RGB\tBindChannels { Bind \"vertex\", vertex Bind \"color\", "
    "color Bind "
    "\"texcoord\", texcoord0 }\tPass { SetTexture [_FlareTexture] { combine previous * texture } }}}";
// Channel sources are capitalized here but lower case in kFlare, so their case must not matter.
// The combine has separate colour and alpha parts, split by the comma.
inline const char* const kHalo =
    "Shader \"__Builtin/Halo\" { \tSubShader {\t\tTags {\"RenderType\"=\"Overlay\"}\t\tZWrite off Cull "
    "off\t\tFog { "
    "Color (0,0,0,0) } \t\tBlend OneMinusDstColor One\t\tAlphaTest Greater 0\t\tColorMask RGB\t\tPass "
    "{\t\t\tBindChannels {\n\t\t\t\tBind \"Vertex\", vertex\n\t\t\t\tBind \"Color\", color\n\t\t\t\tBind "
    "\"TexCoord\", "
    "texcoord0\n\t\t\t}\t\t\tSetTexture [_HaloFalloff] { combine primary * texture alpha, texture alpha "
    "}\t\t}\t}}";

// Maintained by hand: a new text must be added here too, or loops over the list miss it.
inline const char* const kAll[] = {kGrabCopy,  kClearColorDepth, kClearColorOnly, kDefault,
                                   kBaseState, kBlitCopy,        kFlare,          kHalo};
} // namespace ShaderFixtures

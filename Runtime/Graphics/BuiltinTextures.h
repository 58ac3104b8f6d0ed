#pragma once
// The textures the engine makes itself: named global textures ("white", "bump", ...), the light falloff
// and attenuation lookups, and the neutral defaults that texture stages without a texture show. All are
// made once, in memory, texel by texel from small formulas, and uploaded.
#include <cstdint>
#include <string>

class Texture2D;
class Cubemap;
class Texture3D;
class TextureRect;

/// Fills one texel (at the texel's first byte) of a w x h texture.
using TexelFunction = void (*)(Texture2D* texture, uint8_t* texel, int x, int y, int width, int height);
using Texel3DFunction = void (*)(uint8_t* texel, int x, int y, int z, int width, int height, int depth);
/// Fills the texel that the unnormalised direction (dx, dy, dz) looks at.
using CubeTexelFunction = void (*)(uint8_t* texel, float dx, float dy, float dz);

Texture2D* CreateBuiltinTexture2D(int width, int height, int format, TexelFunction fill);
TextureRect* CreateBuiltinTextureRect(int width, int height, int format, TexelFunction fill);
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, Texel3DFunction fill);
Cubemap* CreateBuiltinCubemap(int size, int format, CubeTexelFunction fill);

/// Makes every built-in texture; later calls do nothing.
void InitializeBuiltinTextures();

namespace BuiltinTextures
{
/// The GL name of the default texture of a texture dimension (2, 3, 4, 5, 6); 0 when none was made.
int GetDefaultTexture(int dimension);
/// Light textures: 0 the 1D falloff, 1 "_2DFalloff", 2 the attenuation volume (null here), 3 "white".
Texture2D* GetByIndex(int index);
Texture2D* GetWhiteTexture();
/// A named global texture ("white", "grey", "lightmap", ...); null for names not made.
Texture2D* GetNamedTexture(const std::string& name);
} // namespace BuiltinTextures

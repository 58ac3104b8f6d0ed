#pragma once
// The properties a shader declares in its Properties block, with their kinds and defaults.
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TexEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace Tintvault
{
enum PropertyKind
{
    kPropertyColor = 0,
    kPropertyVector = 1,
    kPropertyFloat = 2,
    kPropertyRange = 3,
    kPropertyTexture = 4
};

struct PropertyDefinition
{
    FastPropertyName name;
    std::string description;
    int kind = kPropertyFloat;
    /// Colour and vector: x, y, z, w. Float: value[0]. Range: default, minimum, maximum.
    float value[4] = {0, 0, 0, 0};
    /// Texture properties only.
    std::unique_ptr<TexturePropertyOptions> texture;
};

using PropertyDefinitionList = std::vector<std::unique_ptr<PropertyDefinition>>;
} // namespace Tintvault

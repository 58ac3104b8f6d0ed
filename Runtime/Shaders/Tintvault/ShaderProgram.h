#pragma once
// GPU program texts of Program blocks. This device runs no GPU programs: every text is cached without a
// program, and the scope holding a block is unsupported, so its subshader gives way to the fallback.
#include "Runtime/Shaders/ShaderState.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tintvault
{
/// Program texts met so far; no device program is ever built for them.
class GpuProgramCache
{
public:
    /// Classifies a new text (reporting empty and unrecognised ones) and returns the program: always none.
    void* Lookup(const std::string& text);
    int GetCreatedCount() const { return m_Created; }
    int GetHitCount() const { return m_Hits; }
    /// The engine keeps every text for the whole run; tools that parse texts without end forget them.
    void Clear() { m_Entries.clear(); }

private:
    std::map<std::string, int> m_Entries;
    int m_Created = 0;
    int m_Hits = 0;
};

GpuProgramCache& GetGpuProgramCache();

struct ShaderLocalParameter
{
    int index;
    VectorOrProperty value;
    int componentCount;
    /// The texture whose scale/offset a "<name>_ST" vector carries, -1 when none.
    int scaleOffsetTexture;
};

class ShaderProgramObject
{
public:
    /// Runs the text through the program cache; true when a program came back.
    bool SetProgramText(const std::string& text);
    void AddLocalParameter(int index, const VectorOrProperty& value, const std::string& propertyName);
    void AddMatrixBinding(int index, int matrixProperty)
    {
        matrixBindings.push_back({index, matrixProperty});
    }
    void AddTextureBinding(int textureProperty) { textureBindings.push_back({textureProperty, -1}); }
    void BindChannel(const std::string& sourceName, int target);
    void AddKeyword(const std::string& keyword);

    std::vector<ShaderLocalParameter> localParameters;
    std::vector<std::pair<int, int>> matrixBindings;
    std::vector<std::pair<int, int>> textureBindings;
    VertexChannelBindings channels;
    std::vector<int> keywords;
    void* program = nullptr;
};

/// One Program block.
class ShaderProgramSet
{
public:
    /// Keeps objects that have a working program; everything else only adds its kind to the second mask.
    void Add(std::unique_ptr<ShaderProgramObject> object);

    std::vector<std::unique_ptr<ShaderProgramObject>> programs[3];
    int kindMask = 0;
    int seenKindMask = 0;
};

/// True when a sub-program written for this platform text is skipped on a renderer of that kind.
bool SkipSubProgramForRenderer(const std::string& platform, int rendererKind);
} // namespace Tintvault

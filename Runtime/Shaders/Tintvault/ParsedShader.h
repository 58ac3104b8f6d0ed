#pragma once
// The parsed form of one shader text: subshaders (its own, then its fallback's), declared properties,
// GPU program sets, and what the chosen subshader implies (render queue, flags).
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/Tintvault/PropertyDefinition.h"
#include "Runtime/Shaders/Tintvault/ShaderProgram.h"

#include <memory>
#include <string>
#include <vector>

namespace Tintvault
{
class SubShader;
class TexEnv;
class PropertySheet;

struct TextureInfo
{
    int dimension = -1;
    int texGen = -1;
};

/// Render queues by name.
enum
{
    kQueueBackground = 1000,
    kQueueGeometry = 2000,
    kQueueTransparent = 3000,
    kQueueOverlay = 4000
};

class ParsedShader
{
public:
    ParsedShader();
    ~ParsedShader();
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;

    // Filled by the parser.
    void SetName(const std::string& text) { m_Name = text; }
    void SetFallbackName(const std::string& text) { m_FallbackName = text; }
    void SetFallbackOff() { m_FallbackOff = true; }
    void AddSubShader(std::unique_ptr<SubShader> subShader);
    void AddProgramSet(std::unique_ptr<ShaderProgramSet> programSet);
    void SetPropertyDefinitions(std::unique_ptr<PropertyDefinitionList> definitions,
                                std::unique_ptr<PropertyDefinitionList> staticDefinitions);

    /// Appends the fallback's subshaders, resolves UsePass references, drops what the device cannot run
    /// and collects the vertex-channel needs.
    bool Finalize();
    /// Picks the first subshader whose LOD fits the maximum (the last one when none does).
    void ChooseSubShader();
    void SetMaximumLOD(int lod);

    const std::string& GetName() const { return m_Name; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    bool IsFallbackOff() const { return m_FallbackOff; }
    int GetSubShaderCount() const { return static_cast<int>(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[static_cast<size_t>(index)]; }
    SubShader& GetActiveSubShader() const { return GetSubShader(m_ActiveSubShader); }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    int GetQueue() const { return m_Queue; }
    bool GetNeedsScreenCopy() const { return m_NeedsScreenCopy; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    bool GetHasPixelLitPass() const { return m_HasPixelLitPass; }
    bool GetNeedsVisibilityCallbacks() const { return m_NeedsVisibilityCallbacks; }
    int GetRequirementFlags() const { return m_RequirementFlags; }
    const PropertyDefinitionList* GetPropertyDefinitions() const { return m_Definitions.get(); }
    const PropertyDefinitionList* GetStaticPropertyDefinitions() const { return m_StaticDefinitions.get(); }
    const std::vector<std::unique_ptr<ShaderProgramSet>>& GetProgramSets() const { return m_ProgramSets; }
    /// With firstOnly, only subshader 0 is asked; otherwise the first subshader that has the tag.
    std::string GetTag(const std::string& tagName, bool firstOnly, const std::string& defaultValue) const;

    // Property lookups used while states and stages are applied: the active sheet, then global sheet 1
    // when filled, then global sheet 0.
    float FindFloat(int id) const;
    ShaderVector FindVector(int id) const;
    const Matrix4x4f& FindMatrix(int id) const;
    TextureInfo FindTextureInfo(int id) const;
    /// The environment a stage of that property shows; a shared default one when none is found.
    TexEnv& FindTexEnv(int id) const;
    /// texGen of the property's TexEnv in the active sheet, -1 when the sheet has none.
    int GetActiveSheetTexGen(int id) const;
    PropertySheet* GetActiveSheet() const { return m_ActiveSheet; }
    /// A material's sheet while it is drawn; null falls back to the defaults.
    void SetActiveSheet(PropertySheet* sheet);
    PropertySheet* GetDefaultSheet() const { return m_DefaultSheet.get(); }
    PropertySheet* GetStaticSheet() const { return m_StaticSheet.get(); }
    /// A new sheet copied from the defaults, owned by the caller.
    PropertySheet* MakeDefaultSheetCopy() const;

private:
    void BuildSheets();

    std::unique_ptr<PropertySheet> m_DefaultSheet;
    std::unique_ptr<PropertySheet> m_StaticSheet;
    PropertySheet* m_ActiveSheet = nullptr;
    std::unique_ptr<PropertyDefinitionList> m_Definitions;
    std::unique_ptr<PropertyDefinitionList> m_StaticDefinitions;
    std::vector<std::unique_ptr<SubShader>> m_SubShaders;
    std::string m_Name;
    std::string m_FallbackName;
    std::vector<std::unique_ptr<ShaderProgramSet>> m_ProgramSets;
    int m_MaximumLOD = -1;
    int m_ActiveSubShader = 0;
    int m_RequirementFlags = 0;
    int m_Queue = kQueueGeometry;
    bool m_FallbackOff = false;
    bool m_NeedsScreenCopy = false;
    bool m_IgnoreProjector = false;
    bool m_HasPixelLitPass = false;
    bool m_NeedsVisibilityCallbacks = false;
};

/// Parses a Queue tag value ("Geometry", "Transparent+1", "Overlay-10"); false when no queue name leads.
bool ParseQueueName(const std::string& value, int& queue);

/// Finds a shader by name, parsing it on first use; installed by whoever owns shader assets.
using ShaderFinderFunc = ParsedShader* (*)(const std::string& name);
void SetShaderFinder(ShaderFinderFunc finder);
ShaderFinderFunc GetShaderFinder();

/// The shader a fallback or UsePass names, or null. A shader still being finalised further up (a fallback
/// or UsePass cycle) is not looked up again: that would recurse without end, so it is reported instead.
/// cycle tells the two failures apart.
ParsedShader* FindReferencedShader(const std::string& name, bool& cycle);
} // namespace Tintvault

/*
 * Turns shader text into a ParsedShader by recursive descent with one token of lookahead.
 * ParseShader sets up the globals and a root state, then Run walks the grammar, and each nested
 * block works on its own ShaderState built from the enclosing one. The scope stack decides which
 * state a command changes, so the same command code serves categories, subshaders and passes. The
 * first syntax error is reported and thrown as SyntaxError, which unwinds to Run. The caller gets
 * a shader only if parsing succeeded, no error was recorded and at least one subshader is left
 * after Finalize.
 */
#include "Runtime/Shaders/Tintvault/ShaderParser.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/Tintvault/ShaderLexer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace Tintvault
{
namespace
{
// True only while Parser::Run is working. ParseShader refuses to start when it is set, and
// IsParsingShader exposes it.
bool gParsing = false;

// Thrown at the first syntax error, after it was reported; there is no recovery.
struct SyntaxError
{
};

// Passes are given back through Release, not delete, so a plain unique_ptr would end their life
// the wrong way. With this deleter, passes already parsed are released when a later syntax error
// unwinds the stack.
struct PassReleaser
{
    void operator()(Pass* pass) const { pass->Release(); }
};
using PassHandle = std::unique_ptr<Pass, PassReleaser>;

// Categories nest by recursion; the bound keeps the stack small for any input.
const int kMaxScopeDepth = 2000;

// Converts toward zero and saturates, because casting a float outside the int range is undefined
// in C++. For example 3.7 gives 3, -3.7 gives -3 and 1e20 gives INT_MAX.
int TruncateToInt(float value)
{
    // NaN has to be caught first: both range comparisons below are false for it, so it would reach
    // the cast.
    if (std::isnan(value))
        return 0;
    // 2147483520 is the largest float below 2^31, so this value and everything above it, infinity
    // included, becomes INT_MAX.
    if (value >= 2147483520.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// Packs one byte per field, from the top: scale, first source, operation, second source. Scale 2,
// first 1, operation 2 and second 3 give 0x02010203. Each field must fit in 8 bits or it spills
// into its neighbour.
uint32_t CombineWord(uint32_t scale, uint32_t first, uint32_t operation, uint32_t second)
{
    return (scale << 24) | (first << 16) | (operation << 8) | second;
}

class Parser
{
public:
    // The lexer gets the address of the same string that ParseShaderBlock later fills, so both
    // name the shader in their messages from then on. The string must outlive the parser.
    Parser(ParsedShader& target, std::string& messageName, int rendererKind)
        : m_Target(target), m_MessageName(messageName), m_Lexer(&messageName), m_RendererKind(rendererKind)
    {
    }

    // Parses the whole text with root as the outermost scope and returns false on a syntax error,
    // which has been reported by then. What was parsed before the error stays in the target, so
    // the caller has to discard it.
    bool Run(const std::string& text, ShaderState& root)
    {
        if (!m_Lexer.PushInput(text))
            return false;
        m_Scopes.push_back(&root);
        bool ok = true;
        try
        {
            // Loads the first lookahead token; the parse methods expect m_Token to hold the next
            // unread token on entry.
            Advance();
            ParseText();
        }
        catch (const SyntaxError&)
        {
            ok = false;
        }
        // The scope guards have already popped their entries, on success and during unwinding
        // alike; this drops the pointer to the caller's root. PopInput then pairs with the
        // PushInput above.
        m_Scopes.clear();
        m_Lexer.PopInput();
        return ok;
    }

private:
    // Overwrites m_Token, so anything needed from the current token must be taken out before this
    // call. The lexer picks its mode from the keywords it scans, so the word after a keyword such
    // as ZTest is read here already in that keyword's mode.
    void Advance() { m_Lexer.Next(m_Token); }

    [[noreturn]] void Fail() { Fail(m_Lexer.GetTokenText()); }

    // Reports first and throws afterwards, since SyntaxError carries no data. The line is the
    // lexer's current one, that is, where the lookahead token was scanned. Being noreturn, it lets
    // callers use it as the last branch without a return value.
    [[noreturn]] void Fail(const std::string& message)
    {
        ReportError(Format("Syntax error in %s: %s at line %i", m_MessageName.c_str(), message.c_str(),
                           m_Lexer.GetLine()),
                    m_Lexer.GetLine());
        throw SyntaxError();
    }

    bool Is(int type) const { return m_Token.type == type; }
    bool IsChar(char c) const { return m_Token.IsChar(c); }

    void Expect(int type)
    {
        if (!Is(type))
            Fail();
        Advance();
    }

    // Moves the text out before advancing, because Advance reuses the token's storage. The type is
    // checked first, so a mismatch fails with the token still current and its text in the message.
    std::string ExpectText(int type)
    {
        if (!Is(type))
            Fail();
        std::string text = std::move(m_Token.text);
        Advance();
        return text;
    }

    // For enumerated words, where the lexer has already put the word's code into the token's
    // value.
    int ExpectValue(int type)
    {
        if (!Is(type))
            Fail();
        int value = m_Token.value;
        Advance();
        return value;
    }

    float ExpectNumber()
    {
        if (!Is(kTokNumber))
            Fail();
        float number = m_Token.number;
        Advance();
        return number;
    }

    void ExpectChar(char c)
    {
        if (!IsChar(c))
            Fail();
        Advance();
    }

    // Consumes the token only on a match, so a chain of Accept calls can test alternatives without
    // losing input.
    bool Accept(int type)
    {
        if (!Is(type))
            return false;
        Advance();
        return true;
    }

    bool AcceptChar(char c)
    {
        if (!IsChar(c))
            return false;
        Advance();
        return true;
    }

    ShaderState& Top() { return *m_Scopes.back(); }

    // Makes a state the target of commands for the length of a C++ block. It does not own the
    // state, which must be declared before the guard so that it is still alive when the entry is
    // popped.
    struct ScopeGuard
    {
        ScopeGuard(Parser& parser, ShaderState& state) : m_Parser(parser)
        {
            // The check comes before the push: if Fail throws here the destructor does not run,
            // and nothing has been pushed that would need popping. The stack also holds the root,
            // so up to 2000 scopes can nest inside it.
            if (static_cast<int>(parser.m_Scopes.size()) > kMaxScopeDepth)
                parser.Fail();
            parser.m_Scopes.push_back(&state);
        }
        ~ScopeGuard() { m_Parser.m_Scopes.pop_back(); }
        Parser& m_Parser;
    };

    // text: shader, or a program block alone.
    void ParseText()
    {
        if (Is(kTokShader))
            ParseShaderBlock();
        else if (Is(kTokProgram))
            ParseProgramBlock();
        else
            Fail();
        // Nothing may follow the block, so trailing tokens after a complete shader are an error.
        if (!Is(kTokEnd))
            Fail();
    }

    void ParseShaderBlock()
    {
        Expect(kTokShader);
        std::string name = ExpectText(kTokString);
        m_Target.SetName(name);
        // From here on errors carry the shader's name; those raised earlier are formatted with an
        // empty one. The name is moved, so SetName has to come first.
        m_MessageName = std::move(name);
        ExpectChar('{');
        // The property block is optional, but it is accepted only here, ahead of the categories,
        // subshaders and fallbacks.
        if (Is(kTokProperties))
            ParseProperties();
        ParseShaderItems();
        ExpectChar('}');
    }

    // Returns at the first token that starts no item, without judging it; the caller's check for
    // the closing brace then accepts or rejects it. It recurses through ParseCategory, which calls
    // it again for the category's content.
    void ParseShaderItems()
    {
        for (;;)
        {
            if (Is(kTokCategory))
                ParseCategory();
            else if (Is(kTokSubShader))
                ParseSubShader();
            else if (Is(kTokFallback))
                ParseFallback();
            else
                return;
        }
    }

    void ParseCategory()
    {
        Expect(kTokCategory);
        ExpectChar('{');
        // Commands in the category change this copy, so they reach the subshaders and categories
        // inside it but not its siblings. All state commands must come before the first nested
        // item, so each nested item starts from the finished state.
        ShaderState scope(Top());
        ScopeGuard guard(*this, scope);
        ParseStateCommands();
        ParseShaderItems();
        ExpectChar('}');
    }

    void ParseSubShader()
    {
        Expect(kTokSubShader);
        ExpectChar('{');
        // Starts from the enclosing category's or root's state; the commands below then override
        // single settings.
        auto subShader = std::make_unique<SubShader>(Top());
        // The handles own the passes until the subshader is complete, so a syntax error in the
        // third pass still releases the first two.
        std::vector<PassHandle> passes;
        {
            ScopeGuard guard(*this, *subShader);
            ParseStateCommands();
            // A subshader needs at least one pass. State commands are not accepted after the first
            // pass, because only passes or the closing brace can follow.
            if (!IsPassStart())
                Fail();
            while (IsPassStart())
                passes.push_back(ParsePass());
            ExpectChar('}');
        }
        std::vector<Pass*> raw;
        // Reserving first means push_back cannot reallocate and throw between release() and
        // storing the pointer, which would leak the pass.
        raw.reserve(passes.size());
        for (PassHandle& pass : passes)
            raw.push_back(pass.release());
        subShader->SetPasses(std::move(raw));
        m_Target.AddSubShader(std::move(subShader));
    }

    void ParseFallback()
    {
        Expect(kTokFallback);
        if (Accept(kTokFalse))
        {
            m_Target.SetFallbackOff();
            return;
        }
        std::string name = ExpectText(kTokString);
        // A number after the name is allowed by the grammar, but its value is dropped.
        if (AcceptChar(','))
            Expect(kTokNumber);
        m_Target.SetFallbackName(name);
    }

    bool IsPassStart() const
    {
        return Is(kTokPass) || Is(kTokOffScreenPass) || Is(kTokScriptPass) || Is(kTokGrabPass) ||
               Is(kTokUsePass);
    }

    // Call only when IsPassStart holds: the switch below takes every remaining kind for a grab
    // pass. The new pass starts from the subshader's state and is pushed as the top scope, so that
    // its commands and tags land on the pass itself.
    PassHandle ParsePass()
    {
        // UsePass consists of the keyword and a string, with no braces and no commands of its own.
        if (Accept(kTokUsePass))
        {
            std::string reference = ExpectText(kTokString);
            return PassHandle(new UsePass(Top(), reference));
        }
        // Remembered because Advance overwrites the token, while the kind is still needed for the
        // construction and the branches below.
        int kind = m_Token.type;
        Advance();
        ExpectChar('{');
        PassHandle pass;
        switch (kind)
        {
        case kTokPass:
            pass.reset(new Pass(Top()));
            break;
        case kTokOffScreenPass:
            pass.reset(new OffScreenPass(Top()));
            break;
        case kTokScriptPass:
            pass.reset(new ScriptPass(Top()));
            break;
        default:
            pass.reset(new GrabPass(Top()));
            break;
        }
        ScopeGuard guard(*this, *pass);
        // A grab pass takes texture options, a name and tags only; state commands and SetTexture
        // inside it are syntax errors.
        if (kind == kTokGrabPass)
        {
            while (ParseR2TOption(static_cast<R2TPass&>(*pass)))
            {
            }
            ExpectChar('}');
            return pass;
        }
        if (kind == kTokOffScreenPass)
        {
            OffScreenPass& offScreen = static_cast<OffScreenPass&>(*pass);
            // Target options and clears may be mixed in any order, but must come first. After a
            // state command such as Cull, a ClearColor is no longer recognised and fails at the
            // closing brace check. Name and Tags are accepted in both places.
            for (;;)
            {
                if (ParseR2TOption(offScreen))
                    continue;
                if (Accept(kTokClearColor))
                {
                    offScreen.clearColor = ParseVector(nullptr);
                    offScreen.clearColorEnabled = true;
                    continue;
                }
                if (Accept(kTokClearDepth))
                {
                    offScreen.clearDepthEnabled = true;
                    continue;
                }
                break;
            }
        }
        if (kind == kTokScriptPass)
        {
            ScriptPass& script = static_cast<ScriptPass&>(*pass);
            // ScriptName may be repeated, in which case the last one wins.
            while (Accept(kTokScriptName))
                script.scriptName = ExpectText(kTokString);
            // Reported without throwing, so the rest of the text is still checked. ParseShader
            // asks GetErrorsOccurred after the parse before it hands out a result.
            if (script.scriptName.empty())
                ReportError(Format("Syntax error in %s: %s at line %i", m_MessageName.c_str(),
                                   "No ScriptName given in ScriptPass", m_Lexer.GetLine()),
                            m_Lexer.GetLine());
        }
        ParseStateCommands();
        std::vector<TextureStage> stages;
        // Texture stages come last and keep their order in the text; a state command after the
        // first SetTexture is a syntax error.
        while (Is(kTokSetTexture))
            stages.push_back(ParseSetTexture());
        ExpectChar('}');
        pass->stages = std::move(stages);
        return pass;
    }

    // Handles one option shared by grab and off-screen passes. False means the token was not an
    // option and has not been consumed, which is how the callers' loops end.
    bool ParseR2TOption(R2TPass& pass)
    {
        switch (m_Token.type)
        {
        case kTokTextureSize:
            Advance();
            pass.textureSize = TruncateToInt(ExpectNumber());
            return true;
        case kTokTextureScale:
            Advance();
            // A scale replaces a fixed size given earlier. The reverse does not hold: TextureSize
            // leaves an earlier scale in place.
            pass.textureSize = 0;
            pass.textureScale = ExpectNumber();
            return true;
        case kTokBorderScale:
            Advance();
            pass.borderScale = ParseValue();
            return true;
        case kTokTags:
            ParseTags();
            return true;
        case kTokName:
            Advance();
            pass.SetName(ExpectText(kTokString));
            return true;
        case kTokTextureName:
            Advance();
            pass.textureName = FastPropertyName(ExpectText(kTokString).c_str()).index;
            return true;
        default:
            return false;
        }
    }

    void ParseProperties()
    {
        Expect(kTokProperties);
        ExpectChar('{');
        auto definitions = std::make_unique<PropertyDefinitionList>();
        auto staticDefinitions = std::make_unique<PropertyDefinitionList>();
        while (Is(kTokIdentifier))
        {
            bool isStatic = false;
            // Must be a separate statement from the push: isStatic is filled in by this call and
            // selects the list on the next line.
            auto definition = ParsePropertyDeclaration(isStatic);
            (isStatic ? staticDefinitions : definitions)->push_back(std::move(definition));
        }
        ExpectChar('}');
        m_Target.SetPropertyDefinitions(std::move(definitions), std::move(staticDefinitions));
    }

    // Reads one declaration of the form name ("description", [static] type) = default. The
    // default's syntax depends on the type, and isStatic is an output.
    std::unique_ptr<PropertyDefinition> ParsePropertyDeclaration(bool& isStatic)
    {
        auto definition = std::make_unique<PropertyDefinition>();
        definition->name = FastPropertyName(ExpectText(kTokIdentifier).c_str());
        ExpectChar('(');
        definition->description = ExpectText(kTokString);
        ExpectChar(',');
        isStatic = Accept(kTokStatic);
        int type = m_Token.type;
        // Taken before the type token is consumed. It means something only for texture types,
        // whose token value is the dimension code.
        int dimension = m_Token.value;
        float range[2] = {0, 0};
        switch (type)
        {
        case kTokColor:
        case kTokFloat:
        case kTokVector:
        case kTokDimension:
            Advance();
            break;
        case kTokRange:
            Advance();
            ExpectChar('(');
            range[0] = ExpectNumber();
            ExpectChar(',');
            range[1] = ExpectNumber();
            ExpectChar(')');
            break;
        default:
            Fail();
        }
        ExpectChar(')');
        ExpectChar('=');

        // A Float whose default is not a number is read as a vector: a default of (1, 2, 3) makes
        // the property kPropertyVector with value 1, 2, 3, 1, since ParseVector fills in the
        // missing fourth part.
        if (type == kTokColor || type == kTokVector || (type == kTokFloat && !Is(kTokNumber)))
        {
            definition->kind = type == kTokColor ? kPropertyColor : kPropertyVector;
            // Resolve reduces the parsed vector to four plain numbers, because a definition stores
            // values and not references.
            ShaderVector value = ParseVector(nullptr).Resolve();
            definition->value[0] = value.x;
            definition->value[1] = value.y;
            definition->value[2] = value.z;
            definition->value[3] = value.w;
        }
        else if (type == kTokFloat)
        {
            definition->kind = kPropertyFloat;
            definition->value[0] = ExpectNumber();
        }
        else if (type == kTokRange)
        {
            definition->kind = kPropertyRange;
            // The default comes first, then the limits: a range of (0, 2) with default 0.5 is
            // stored as 0.5, 0, 2.
            definition->value[0] = ExpectNumber();
            definition->value[1] = range[0];
            definition->value[2] = range[1];
        }
        else
        {
            definition->kind = kPropertyTexture;
            auto options = std::make_unique<TexturePropertyOptions>();
            options->defaultTexture = FastPropertyName(ExpectText(kTokString).c_str()).index;
            // Both start from the declared type. An option in the braces can change dimension,
            // while declaredDimension keeps what the declaration said.
            options->declaredDimension = options->dimension = dimension;
            if (AcceptChar('{'))
            {
                while (ParseTextureOption(*options))
                {
                }
                ExpectChar('}');
            }
            definition->texture = std::move(options);
        }
        return definition;
    }

    bool ParseTextureOption(TexturePropertyOptions& options)
    {
        switch (m_Token.type)
        {
        case kTokDimension:
            options.dimension = m_Token.value;
            Advance();
            return true;
        case kTokTexGen:
            Advance();
            options.texGen = ExpectValue(kTokTexGenMode);
            return true;
        case kTokLightmapMode:
            Advance();
            options.lightmapMode = true;
            return true;
        case kTokMatrix:
            Advance();
            // The matrix is either a property reference or a literal block; a reference ends the
            // option here, with no braces.
            if (Is(kTokProperty))
            {
                options.matrixProperty = FastPropertyName(ExpectText(kTokProperty).c_str()).index;
                options.hasMatrix = true;
                return true;
            }
            ExpectChar('{');
            // The literal matrix starts as identity, so parts that are not given leave it neutral.
            options.matrix.SetIdentity();
            while (Is(kTokScale) || Is(kTokTranslate))
            {
                bool scale = Is(kTokScale);
                Advance();
                float v[3];
                ExpectChar('(');
                v[0] = ExpectNumber();
                ExpectChar(',');
                v[1] = ExpectNumber();
                ExpectChar(',');
                v[2] = ExpectNumber();
                ExpectChar(')');
                // Scale writes the diagonal and Translate the fourth column. Scale (2, 3, 1) with
                // Translate (5, 0, 0) sets (0,0)=2, (1,1)=3 and (0,3)=5. Entries are assigned, not
                // multiplied, so the order of the two does not matter and a repeated one replaces
                // the earlier.
                for (int i = 0; i < 3; ++i)
                    options.matrix.Get(i, scale ? i : 3) = v[i];
            }
            ExpectChar('}');
            // Marks the matrix as literal, also undoing a property reference given by an earlier
            // Matrix option.
            options.matrixProperty = -1;
            options.hasMatrix = true;
            return true;
        default:
            return false;
        }
    }

    // Yields a literal number or a reference to a property, kept by its index. Anything else fails
    // in ExpectText.
    ValueOrProperty ParseValue()
    {
        if (Is(kTokNumber))
            return ValueOrProperty(ExpectNumber());
        return ValueOrProperty::Property(FastPropertyName(ExpectText(kTokProperty).c_str()).index);
    }

    /// propertyName receives the name of a property vector (empty for a literal one).
    VectorOrProperty ParseVector(std::string* propertyName)
    {
        if (Is(kTokProperty))
        {
            std::string name = ExpectText(kTokProperty);
            VectorOrProperty vector = VectorOrProperty::Property(FastPropertyName(name.c_str()).index);
            if (propertyName != nullptr)
                *propertyName = std::move(name);
            return vector;
        }
        ExpectChar('(');
        VectorOrProperty vector;
        vector.x = ParseValue();
        ExpectChar(',');
        vector.y = ParseValue();
        ExpectChar(',');
        vector.z = ParseValue();
        // The fourth component is optional and defaults to 1, so (1, 0.5, 0) equals (1, 0.5, 0,
        // 1). Each component may itself be a property reference.
        if (AcceptChar(','))
            vector.w = ParseValue();
        else
            vector.w = ValueOrProperty(1.0f);
        ExpectChar(')');
        return vector;
    }

    bool ParseBool()
    {
        if (Accept(kTokTrue))
            return true;
        Expect(kTokFalse);
        return false;
    }

    void ParseTags()
    {
        Expect(kTokTags);
        ExpectChar('{');
        ShaderTagMap block;
        for (;;)
        {
            // The key's token type is reused for the value, so a pair is either two identifiers or
            // two strings. When a key occurs twice in the block, the later value wins.
            int type = m_Token.type;
            if (type != kTokIdentifier && type != kTokString)
                break;
            std::string key = ExpectText(type);
            ExpectChar('=');
            std::string value = ExpectText(type);
            block[std::move(key)] = std::move(value);
        }
        ExpectChar('}');
        // Tags go to the innermost scope, and only after the whole block was read.
        Top().AddTags(block);
    }

    void ParseStateCommands()
    {
        while (ParseStateCommand())
        {
        }
    }

    // Consumes one command and applies it to the innermost scope. False means the token starts no
    // command and is left unread for the caller to judge. Most commands simply overwrite the
    // setting, so the last of several equal commands counts.
    bool ParseStateCommand()
    {
        ShaderState& state = Top();
        switch (m_Token.type)
        {
        // The number is required by the syntax but has no effect.
        case kTokTexCount:
            Advance();
            Expect(kTokNumber);
            return true;
        case kTokLOD:
            Advance();
            state.lod = TruncateToInt(ExpectNumber());
            return true;
        case kTokName:
            Advance();
            state.SetName(ExpectText(kTokString));
            return true;
        case kTokTags:
            ParseTags();
            return true;
        case kTokBindChannels:
        {
            Advance();
            ExpectChar('{');
            VertexChannelBindings bindings;
            // At least one Bind is needed; an empty block fails. The bindings are collected apart
            // and merged into the inherited ones only after the closing brace.
            do
            {
                Expect(kTokBind);
                std::string source = ExpectText(kTokString);
                ExpectChar(',');
                int channel = ExpectValue(kTokChannel);
                bindings.Bind(ChannelSourceFromName(source), channel);
            } while (Is(kTokBind));
            ExpectChar('}');
            state.channels.Merge(bindings);
            return true;
        }
        case kTokMaterial:
            Advance();
            ExpectChar('{');
            for (;;)
            {
                if (Accept(kTokAmbient))
                    state.ambient = ParseVector(nullptr);
                else if (Accept(kTokDiffuse))
                    state.diffuse = ParseVector(nullptr);
                else if (Accept(kTokSpecular))
                    state.specular = ParseVector(nullptr);
                else if (Accept(kTokEmission))
                    state.emission = ParseVector(nullptr);
                else if (Accept(kTokShininess))
                    state.shininess = ParseValue();
                else
                    break;
            }
            ExpectChar('}');
            return true;
        case kTokFog:
            Advance();
            ExpectChar('{');
            for (;;)
            {
                if (Accept(kTokColor))
                {
                    state.fogColor = ParseVector(nullptr);
                }
                else if (Accept(kTokMode))
                {
                    if (Is(kTokFogMode))
                    {
                        state.fogMode = ExpectValue(kTokFogMode);
                    }
                    else
                    {
                        // A fog mode is either a known word, stored as its code, or a value or
                        // property kept in fogModeValue. The -1 tells readers of the state to use
                        // the latter.
                        state.fogMode = -1;
                        state.fogModeValue = ParseValue();
                    }
                }
                else if (Accept(kTokDensity))
                {
                    state.fogDensity = ParseValue();
                }
                else if (Accept(kTokRange))
                {
                    state.fogStart = ParseValue();
                    ExpectChar(',');
                    state.fogEnd = ParseValue();
                }
                else
                {
                    break;
                }
            }
            ExpectChar('}');
            return true;
        case kTokColor:
            Advance();
            state.color = ParseVector(nullptr);
            return true;
        case kTokBlendColor:
            Advance();
            state.blendColor = ParseVector(nullptr);
            return true;
        case kTokLighting:
            Advance();
            state.lighting = ParseBool();
            return true;
        case kTokAlphaToMask:
            Advance();
            state.alphaToMask = ParseBool();
            return true;
        case kTokSeparateSpecular:
            Advance();
            state.separateSpecular = ParseBool();
            return true;
        case kTokZTest:
            Advance();
            state.depthFunc = ExpectValue(kTokComparison);
            return true;
        case kTokZWrite:
            Advance();
            state.depthWrite = ExpectValue(kTokDepthWrite);
            return true;
        case kTokColorMaterial:
            Advance();
            state.colorMaterial = ExpectValue(kTokColorMaterialValue);
            return true;
        case kTokColorMask:
            Advance();
            state.colorMask = ExpectValue(kTokColorMaskValue);
            return true;
        case kTokAlphaTest:
            Advance();
            if (Accept(kTokFalse))
            {
                // Off changes only the function; a reference value inherited from an outer scope
                // stays in the state unused by this branch.
                state.alphaFunc = 0;
                return true;
            }
            state.alphaFunc = ExpectValue(kTokComparison);
            state.alphaRef = ParseValue();
            return true;
        case kTokCull:
            Advance();
            state.cullMode = Accept(kTokFalse) ? 0 : ExpectValue(kTokCullFace);
            return true;
        case kTokBlend:
            Advance();
            if (Accept(kTokFalse))
            {
                // Off is expressed as factors: source times one plus destination times zero leaves
                // just the source. Writing both factors also cancels blending inherited from an
                // outer scope.
                state.blendSrc = kBlendOne;
                state.blendDst = kBlendZero;
                return true;
            }
            state.blendSrc = ExpectValue(kTokBlendFactor);
            state.blendDst = ExpectValue(kTokBlendFactor);
            return true;
        case kTokShadeModel:
            Advance();
            if (Accept(kTokFlat))
                state.shadeModel = 1;
            else if (Accept(kTokSmooth))
                state.shadeModel = 0;
            else
                Fail();
            return true;
        case kTokOffset:
            Advance();
            state.offsetFactor = ParseValue();
            ExpectChar(',');
            state.offsetUnits = ParseValue();
            return true;
        case kTokProgram:
            // A program is accepted wherever state commands are, so it can stand in a category, a
            // subshader or a pass.
            ParseProgramBlock();
            return true;
        default:
            return false;
        }
    }

    TextureStage ParseSetTexture()
    {
        Expect(kTokSetTexture);
        TextureStage stage;
        stage.textureProperty = FastPropertyName(ExpectText(kTokProperty).c_str()).index;
        // The braces are optional; without them the stage keeps its default combiners.
        if (!AcceptChar('{'))
            return stage;
        for (;;)
        {
            if (Accept(kTokConstantColor))
            {
                stage.constantColor = ParseVector(nullptr);
                stage.hasConstantColor = true;
            }
            else if (Accept(kTokCombine))
            {
                uint32_t color = ParseCombine();
                if (AcceptChar(','))
                {
                    stage.colorCombiner = color;
                    // A separate alpha combiner gets bit 2 set in both its first and its second
                    // source byte: 0x01010102 becomes 0x01050106. The operation byte, which may
                    // hold a third source, is left as parsed.
                    stage.alphaCombiner = ParseCombine() | 0x00040004u;
                }
                else
                {
                    // Without a comma one combiner serves both colour and alpha, and the alpha
                    // word then does not get the extra bits.
                    stage.colorCombiner = stage.alphaCombiner = color;
                }
            }
            else if (Accept(kTokMatrix))
            {
                stage.matrixProperty = FastPropertyName(ExpectText(kTokProperty).c_str()).index;
            }
            else
            {
                break;
            }
        }
        ExpectChar('}');
        return stage;
    }

    // Reads a source, optionally written as one minus that source. The inversion is kept as bit 3,
    // so source code 2 becomes 10; codes therefore have to leave that bit free.
    uint32_t ParseArgument()
    {
        if (Accept(kTokOneMinus))
        {
            ExpectChar('-');
            return static_cast<uint32_t>(ExpectValue(kTokSource)) | 8u;
        }
        return static_cast<uint32_t>(ExpectValue(kTokSource));
    }

    uint32_t ParseScale()
    {
        if (Accept(kTokDouble))
            return 2;
        if (Accept(kTokQuad))
            return 4;
        return 1;
    }

    // Encodes one combiner expression. Simple operations have small codes; those with three
    // operands use the high bits for the operation and the low bits for the middle source. With
    // sources 1, 2 and 3, "1 * 2 + 3 double" gives scale 2, operation 0xA2 and the word
    // 0x0201A203. A lone source keeps operation and second at 0.
    uint32_t ParseCombine()
    {
        uint32_t first = ParseArgument();
        uint32_t operation = 0;
        uint32_t second = 0;
        if (AcceptChar('*'))
        {
            uint32_t factor = ParseArgument();
            if (AcceptChar('+'))
            {
                // A minus right after the plus is a different operation, not a negative operand,
                // so it must be tested before the next source is read.
                operation = AcceptChar('-') ? 0xC0u | factor : 0xA0u | factor;
                second = ParseArgument();
            }
            else if (AcceptChar('-'))
            {
                operation = 0xE0u | factor;
                second = ParseArgument();
            }
            else
            {
                operation = 1;
                second = factor;
            }
        }
        else if (AcceptChar('+'))
        {
            operation = AcceptChar('-') ? 3 : 2;
            second = ParseArgument();
        }
        else if (AcceptChar('-'))
        {
            operation = 4;
            second = ParseArgument();
        }
        else if (Accept(kTokDot3))
        {
            operation = 6;
            second = ParseArgument();
        }
        else if (Accept(kTokDot3RGBA))
        {
            operation = 7;
            second = ParseArgument();
        }
        else if (Accept(kTokLerp))
        {
            ExpectChar('(');
            // The interpolation factor is a plain source: it is read without ParseArgument, so the
            // one-minus form is not accepted here.
            operation = 0x80u | static_cast<uint32_t>(ExpectValue(kTokSource));
            ExpectChar(')');
            second = ParseArgument();
        }
        // The scale word stands at the end of the expression, so ParseScale may only run once all
        // operands have been consumed.
        return CombineWord(ParseScale(), first, operation, second);
    }

    void ParseProgramBlock()
    {
        Expect(kTokProgram);
        // The program's type string is required but not stored.
        Expect(kTokString);
        ExpectChar('{');
        auto programSet = std::make_unique<ShaderProgramSet>();
        // Two layouts are accepted: a list of sub-programs, or the items of a single program
        // written directly in the block. Empty braces count as an empty list and add a set without
        // programs.
        if (Is(kTokSubProgram) || IsChar('}'))
        {
            while (Accept(kTokSubProgram))
            {
                bool skip = false;
                // Only a named sub-program can be skipped; one without a name is kept for every
                // renderer.
                if (Is(kTokString))
                    skip = SkipSubProgramForRenderer(ExpectText(kTokString), m_RendererKind);
                ExpectChar('{');
                auto object = std::make_unique<ShaderProgramObject>();
                // A skipped sub-program is parsed in full too, which keeps the token stream in
                // step and still catches its syntax errors. Its object is then simply dropped.
                while (ParseProgramItem(*object, skip))
                {
                }
                ExpectChar('}');
                if (!skip)
                    programSet->Add(std::move(object));
            }
        }
        else
        {
            auto object = std::make_unique<ShaderProgramObject>();
            while (ParseProgramItem(*object, false))
            {
            }
            programSet->Add(std::move(object));
        }
        ExpectChar('}');
        // The scope only records that programs exist; the set itself goes to the shader. Both
        // happen after the closing brace, so an unfinished block leaves no trace.
        Top().hasPrograms = true;
        m_Target.AddProgramSet(std::move(programSet));
    }

    /// A skipped sub-program's items are read and dropped without any effect.
    bool ParseProgramItem(ShaderProgramObject& object, bool skip)
    {
        switch (m_Token.type)
        {
        case kTokString:
        {
            std::string text = ExpectText(kTokString);
            if (!skip)
                object.SetProgramText(text);
            return true;
        }
        case kTokBind:
        {
            Advance();
            std::string source = ExpectText(kTokString);
            ExpectChar(',');
            int channel = ExpectValue(kTokChannel);
            if (!skip)
                object.BindChannel(source, channel);
            return true;
        }
        case kTokLocal:
        {
            Advance();
            // The index is written as a number and truncated, so 3.7 means 3.
            int index = TruncateToInt(ExpectNumber());
            ExpectChar(',');
            std::string propertyName;
            // Passes the property's name along with the value; for a literal vector the name stays
            // empty.
            VectorOrProperty value = ParseVector(&propertyName);
            if (!skip)
                object.AddLocalParameter(index, value, propertyName);
            return true;
        }
        case kTokMatrix:
        {
            Advance();
            int index = TruncateToInt(ExpectNumber());
            ExpectChar(',');
            int property = FastPropertyName(ExpectText(kTokProperty).c_str()).index;
            if (!skip)
                object.AddMatrixBinding(index, property);
            return true;
        }
        case kTokSetTexture:
        {
            Advance();
            int property = FastPropertyName(ExpectText(kTokProperty).c_str()).index;
            ExpectChar('{');
            // The texture dimension must be given but is not passed on; only the property is
            // bound.
            Expect(kTokDimension);
            ExpectChar('}');
            if (!skip)
                object.AddTextureBinding(property);
            return true;
        }
        case kTokKeywords:
        {
            Advance();
            ExpectChar('{');
            while (Is(kTokString))
            {
                std::string keyword = ExpectText(kTokString);
                if (!skip)
                    object.AddKeyword(keyword);
            }
            ExpectChar('}');
            return true;
        }
        default:
            return false;
        }
    }

    ParsedShader& m_Target;
    std::string& m_MessageName;
    ShaderLexer m_Lexer;
    int m_RendererKind;
    // The next unread token. Parse methods leave it on the first token that is not theirs.
    Token m_Token;
    // Innermost scope last. The pointers do not own their states: the guards' callers and
    // ParseShader keep those alive.
    std::vector<ShaderState*> m_Scopes;
};
} // namespace

bool IsParsingShader()
{
    return gParsing;
}

// Returns a shader owned by the caller, or null. Null also comes back without an error when the
// text is valid but has no subshader and its fallback is switched off.
ParsedShader* ParseShader(const std::string& text)
{
    if (gParsing)
    {
        ReportError("Already parsing (parser is not re-entrant)", -1);
        return nullptr;
    }
    gParsing = true;
    // Clears the record of earlier parses, so that the check after Run sees only errors from this
    // text.
    ClearErrorsOccurred();
    int rendererKind = GetShaderDeviceCaps().rendererKind;

    // Saved and put back at the end. While parsing and finalizing run, the global points at the
    // shader under construction.
    ParsedShader* previousCurrent = gCurrentParsedShader;
    std::string messageName;
    auto shader = std::make_unique<ParsedShader>();
    gCurrentParsedShader = shader.get();

    // A copy of the base state is the root scope, so that a text can never change the base itself.
    ShaderState root(GetBaseShaderState());
    bool parsed = Parser(*shader, messageName, rendererKind).Run(text, root);
    // Cleared before Finalize, so IsParsingShader answers false while the shader is being
    // finalized.
    gParsing = false;

    ParsedShader* result = nullptr;
    if (parsed && !GetErrorsOccurred())
    {
        shader->Finalize();
        // Counted after Finalize has run. Ownership passes to the caller only here; on the other
        // paths the unique_ptr deletes the shader when the function returns.
        if (shader->GetSubShaderCount() > 0)
            result = shader.release();
        else if (!shader->IsFallbackOff())
            ReportError(
                Format("Shader '%s': no subshaders can run on this graphics card", shader->GetName().c_str()),
                -1, kShaderErrorNoSubShaders);
    }
    // Runs before a rejected shader is deleted, so the global is not left pointing at freed
    // memory.
    gCurrentParsedShader = previousCurrent;
    return result;
}
} // namespace Tintvault

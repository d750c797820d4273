// The grammar of the shader language, parsed by recursive descent with one token of look-ahead.
// The first syntax error ends the parse; nesting beyond the parse stack's limit ends it as well.
#include <cmath>
#include <deque>
#include <memory>

#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderScanner.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/StringFormat.h"

namespace Quillon
{
namespace
{
std::deque<ParserState*>* g_ParserStateStack = nullptr;
// Scoped state records popped off the stack, kept for the next block (assignment reuses their storage).
std::vector<ParserState*>* g_ParserStatePool = nullptr;

ParserState* TakePooledParserState(const ParserState& from)
{
    if (g_ParserStatePool != nullptr && !g_ParserStatePool->empty())
    {
        ParserState* state = g_ParserStatePool->back();
        g_ParserStatePool->pop_back();
        *state = from;
        return state;
    }
    return new ParserState(from);
}

void ReturnPooledParserState(ParserState* state)
{
    if (g_ParserStatePool == nullptr)
        g_ParserStatePool = new std::vector<ParserState*>();
    g_ParserStatePool->push_back(state);
}

// Limits of the parse stack: entries held open by the constructs being parsed.
constexpr int kParseStackLimit = 10000;
// Categories nest by recursion on the machine stack, which is far smaller than the parse stack
// allows (a loading thread's stack, or a sanitized build's larger frames, ran out near 3,000
// levels). No shader nests them deeply; beyond this the parse ends as an exhausted stack does.
constexpr int kCategoryNestingLimit = 256;

struct ParseAbort
{
    int result; // 1 syntax error, 2 stack exhausted
};

std::string ToUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

class ShaderParser
{
public:
    ShaderParser(ShaderScanner& scanner, ShaderErrors& errors, ParserShader& shader, int renderer)
        : m_Scanner(scanner), m_Errors(errors), m_Shader(shader), m_Renderer(renderer)
    {
    }

    ~ShaderParser()
    {
        // Programs read outside a pass, or before the parse ended early, that no pass took over.
        for (ParserProgram*& slot : m_Programs)
        {
            DeleteParserProgram(slot);
            slot = nullptr;
        }
    }
    ShaderParser(const ShaderParser&) = delete;
    ShaderParser& operator=(const ShaderParser&) = delete;

    int Run()
    {
        try
        {
            Next();
            ShaderFile();
            return 0;
        }
        catch (const ParseAbort& abort)
        {
            return abort.result;
        }
    }

private:
    // ---- tokens
    void Next() { m_Tok = m_Scanner.NextToken(m_Val); }
    [[noreturn]] void SyntaxError()
    {
        ReportError("syntax error");
        throw ParseAbort{1};
    }
    void ReportError(const char* message)
    {
        m_Errors.AddError(FormatString("Parse error: %s", message), m_Scanner.GetLine(), false);
    }
    void Warning(const std::string& message) { m_Errors.AddError(message, m_Scanner.GetLine(), true); }
    void Error(const std::string& message) { m_Errors.AddError(message, m_Scanner.GetLine(), false); }
    void Expect(int token)
    {
        if (m_Tok != token)
            SyntaxError();
        Next();
    }
    std::string TakeText(int token)
    {
        if (m_Tok != token)
            SyntaxError();
        // A copy: the scanner's buffer keeps its size for the next long token.
        std::string text = m_Val.text;
        Next();
        return text;
    }
    // Takes the text into an existing string, reusing its storage.
    void TakeTextInto(int token, std::string& into)
    {
        if (m_Tok != token)
            SyntaxError();
        into.assign(m_Val.text);
        Next();
    }
    float TakeNumber()
    {
        if (m_Tok != kTokNumber)
            SyntaxError();
        float v = m_Val.floatValue;
        Next();
        return v;
    }
    int TakeInt(int token)
    {
        if (m_Tok != token)
            SyntaxError();
        int v = m_Val.intValue;
        Next();
        return v;
    }

    // ---- stack accounting and state blocks
    void Enter(int entries)
    {
        m_Depth += entries;
        if (m_Depth > kParseStackLimit)
        {
            ReportError("memory exhausted");
            throw ParseAbort{2};
        }
    }
    void Leave(int entries) { m_Depth -= entries; }
    ParserState& Top() { return *g_ParserStateStack->back(); }
    void PushStateBlock()
    {
        g_ParserStateStack->push_back(TakePooledParserState(Top()));
    }
    void PopStateBlock()
    {
        ReturnPooledParserState(g_ParserStateStack->back());
        g_ParserStateStack->pop_back();
    }
    struct BlockScope
    {
        ShaderParser& parser;
        int entries;
        BlockScope(ShaderParser& p, int n) : parser(p), entries(n)
        {
            parser.Enter(n);
            parser.PushStateBlock();
        }
        ~BlockScope()
        {
            parser.PopStateBlock();
            parser.Leave(entries);
        }
    };

    // ---- values
    FloatVal PropertyRef()
    {
        FloatVal v{0.0f, -1};
        std::string name = TakeText(kTokBracketedName);
        FastPropertyName::Init(v.property, name.c_str());
        if (v.property == -1)
            v.property = PropertyNameToIndex(name.c_str());
        return v;
    }
    FloatVal FloatValue()
    {
        if (m_Tok == kTokNumber)
            return FloatVal::Const(TakeNumber());
        return PropertyRef();
    }
    FloatVal TokenOrProperty(int token)
    {
        if (m_Tok == token)
            return FloatVal::Const(float(TakeInt(token)));
        return PropertyRef();
    }
    VectorVal ColorValue()
    {
        VectorVal v;
        if (m_Tok == kTokBracketedName)
        {
            v.name = m_Val.text;
            FloatVal ref = PropertyRef();
            v.vectorProperty = ref.property;
            return v;
        }
        Expect('(');
        v.val[0] = FloatValue();
        Expect(',');
        v.val[1] = FloatValue();
        Expect(',');
        v.val[2] = FloatValue();
        if (m_Tok == ',')
        {
            Next();
            v.val[3] = FloatValue();
        }
        else
            v.val[3] = FloatVal::Const(1);
        Expect(')');
        return v;
    }
    void VectorLiteral(float out[4])
    {
        Expect('(');
        out[0] = TakeNumber();
        Expect(',');
        out[1] = TakeNumber();
        Expect(',');
        out[2] = TakeNumber();
        if (m_Tok == ',')
        {
            Next();
            out[3] = TakeNumber();
        }
        else
            out[3] = 1.0f;
        Expect(')');
    }
    bool OnOff()
    {
        if (m_Tok == kTokTrue || m_Tok == kTokFalse)
        {
            bool on = m_Tok == kTokTrue;
            Next();
            return on;
        }
        SyntaxError();
    }
    FloatVal SwitchValue()
    {
        if (m_Tok == kTokTrue || m_Tok == kTokFalse)
            return FloatVal::Const(OnOff() ? 1.0f : 0.0f);
        return PropertyRef();
    }

    // ---- shader
    void ShaderFile()
    {
        Enter(1);
        Expect(kTokShader);
        m_Shader.name = TakeText(kTokString);
        g_CurrentShaderName = m_Shader.name;
        Expect('{');
        Enter(4);
        if (m_Tok == kTokProperties)
            PropertiesBlock();
        ShaderBody();
        Expect('}');
        if (m_Tok != kTokEOF)
            SyntaxError();
    }

    void ShaderBody()
    {
        for (;;)
        {
            switch (m_Tok)
            {
            case kTokCategory:
                CategoryBlock();
                break;
            case kTokSubShader:
                SubShaderBlock();
                break;
            case kTokFallback:
                Next();
                if (m_Tok == kTokFalse)
                {
                    Next();
                    m_Shader.fallbackOff = 1;
                    break;
                }
                m_Shader.fallback = TakeText(kTokString);
                if (m_Tok == ',')
                {
                    Next();
                    TakeNumber();
                }
                break;
            case kTokDependency:
            {
                Next();
                std::string dependency = TakeText(kTokString);
                Expect('=');
                std::string shaderName = TakeText(kTokString);
                m_Shader.dependencies.emplace_back(std::move(dependency), std::move(shaderName));
                break;
            }
            case kTokCustomEditor:
                Next();
                m_Shader.customEditor = TakeText(kTokString);
                break;
            default:
                return;
            }
        }
    }

    void CategoryBlock()
    {
        Next();
        if (m_Tok != '{')
            SyntaxError();
        BlockScope scope(*this, 4);
        if (++m_CategoryNesting > kCategoryNestingLimit)
        {
            ReportError("memory exhausted");
            throw ParseAbort{2};
        }
        struct NestingGuard
        {
            int& nesting;
            ~NestingGuard() { --nesting; }
        } nestingGuard{m_CategoryNesting};
        Next();
        StateCommands();
        ShaderBody();
        Expect('}');
    }

    void SubShaderBlock()
    {
        Next();
        if (m_Tok != '{')
            SyntaxError();
        BlockScope scope(*this, 4);
        Next();
        auto subShader = std::make_unique<ParserSubShader>();
        for (;;)
        {
            StateCommands();
            PassBlock(*subShader);
            if (m_Tok == '}')
                break;
        }
        subShader->tags = Top().tags;
        subShader->lod = Top().lod;
        m_Shader.subShaders.push_back(subShader.release());
        Next();
    }

    void PassBlock(ParserSubShader& subShader)
    {
        if (m_Tok == kTokUsePass)
        {
            Next();
            auto pass = std::make_unique<ParserUsePass>();
            pass->name = TakeText(kTokString);
            subShader.passes.push_back(pass.release());
            return;
        }
        if (m_Tok == kTokGrabPass)
        {
            Next();
            Expect('{');
            auto pass = std::make_unique<ParserGrabPass>();
            for (;;)
            {
                if (m_Tok == kTokTags)
                {
                    Next();
                    TagList(pass->tags);
                }
                else if (m_Tok == kTokName)
                {
                    Next();
                    pass->name = ToUpper(TakeText(kTokString));
                }
                else if (m_Tok == kTokString)
                    pass->textureName = TakeText(kTokString);
                else
                    break;
            }
            Expect('}');
            subShader.passes.push_back(pass.release());
            return;
        }
        if (m_Tok != kTokPass)
            SyntaxError();
        Next();
        if (m_Tok != '{')
            SyntaxError();
        BlockScope scope(*this, 4);
        // Programs read outside a pass belong to no pass: they are dropped.
        for (ParserProgram*& slot : m_Programs)
        {
            DeleteParserProgram(slot);
            slot = nullptr;
        }
        struct SlotGuard
        {
            ParserProgram** slots;
            ~SlotGuard()
            {
                for (int i = 0; i < kProgramStageCount; ++i)
                {
                    DeleteParserProgram(slots[i]);
                    slots[i] = nullptr;
                }
            }
        } guard{m_Programs};
        Next();
        StateCommands();
        auto pass = std::make_unique<ParserPass>();
        while (m_Tok == kTokSetTexture)
            TextureStage(pass->stages);
        if (m_Tok != '}')
            SyntaxError();
        const ParserState& state = Top();
        pass->name = state.name;
        pass->state = state;
        pass->tags = state.tags;
        pass->lod = state.lod;
        for (int i = 0; i < kProgramStageCount; ++i)
        {
            pass->programs[i] = m_Programs[i];
            m_Programs[i] = nullptr;
        }
        subShader.passes.push_back(pass.release());
        Next();
    }

    void TagList(ShaderTagMap& tags)
    {
        Expect('{');
        while (m_Tok == kTokIdentifier || m_Tok == kTokString)
        {
            int kind = m_Tok;
            std::string name = TakeText(kind);
            Expect('=');
            std::string value = TakeText(kind);
            tags[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
        }
        Expect('}');
    }

    // ---- properties
    void PropertiesBlock()
    {
        Next();
        Expect('{');
        while (m_Tok == kTokBracketedName || m_Tok == kTokIdentifier)
            Property();
        Expect('}');
    }

    void Property()
    {
        std::vector<std::string> attributes;
        while (m_Tok == kTokBracketedName)
            attributes.push_back(TakeText(kTokBracketedName));
        std::string name = TakeText(kTokIdentifier);
        Expect('(');
        std::string description = TakeText(kTokString);
        Expect(',');
        ParserProperty prop;
        switch (m_Tok)
        {
        case kTokColor:
        case kTokVector:
        {
            int kind = m_Tok == kTokColor ? kParserPropColor : kParserPropVector;
            Next();
            Expect(')');
            Expect('=');
            prop.Init(name, description, kind, attributes);
            VectorLiteral(prop.defaults);
            break;
        }
        case kTokFloat:
            Next();
            Expect(')');
            Expect('=');
            if (m_Tok == '(')
            {
                prop.Init(name, description, kParserPropVector, attributes);
                VectorLiteral(prop.defaults);
            }
            else
            {
                prop.Init(name, description, kParserPropFloat, attributes);
                prop.defaults[0] = TakeNumber();
            }
            break;
        case kTokRange:
        {
            Next();
            Expect('(');
            float minimum = TakeNumber();
            Expect(',');
            float maximum = TakeNumber();
            Expect(')');
            Expect(')');
            Expect('=');
            prop.Init(name, description, kParserPropRange, attributes);
            prop.defaults[0] = TakeNumber();
            prop.defaults[1] = minimum;
            prop.defaults[2] = maximum;
            break;
        }
        case kTokTextureDimension:
        {
            int dim = TakeInt(kTokTextureDimension);
            Expect(')');
            Expect('=');
            prop.Init(name, description, kParserPropTexture, attributes);
            prop.defaultTexture = TakeText(kTokString);
            prop.texDim = dim;
            if (m_Tok == '{')
            {
                Next();
                TextureOptions();
                Expect('}');
            }
            break;
        }
        default:
            SyntaxError();
        }
        m_Shader.properties.push_back(std::move(prop));
    }

    void TextureOptions()
    {
        for (;;)
        {
            switch (m_Tok)
            {
            case kTokTextureDimension:
                Next();
                break;
            case kTokTexGen:
                Next();
                TakeInt(kTokTexGenMode);
                Warning("Fixed function TexGen used; it doesn't do anything now");
                break;
            case kTokMatrix:
            {
                Next();
                std::string name = TakeText(kTokBracketedName);
                Warning(FormatString("Fixed function texture matrix '%s' used; they don't do anything now", name.c_str()));
                break;
            }
            case kTokLightmapMode:
                Next();
                break;
            default:
                return;
            }
        }
    }

    // ---- render state commands
    void StateCommands()
    {
        for (;;)
        {
            ParserState& s = Top();
            switch (m_Tok)
            {
            case kTokLod:
                Next();
                s.lod = TruncToInt(TakeNumber());
                break;
            case kTokName:
                Next();
                s.name = ToUpper(TakeText(kTokString));
                break;
            case kTokTags:
                Next();
                TagList(s.tags);
                break;
            case kTokBindChannels:
                Next();
                Expect('{');
                do
                {
                    Expect(kTokBind);
                    std::string source = TakeText(kTokString);
                    Expect(',');
                    int target = TakeInt(kTokChannel);
                    s.channels.Bind(ParserChannelSourceFromName(source.c_str()), target, true, &m_Errors);
                } while (m_Tok == kTokBind);
                Expect('}');
                break;
            case kTokMaterial:
                Next();
                Expect('{');
                MaterialItems(s);
                Expect('}');
                break;
            case kTokFog:
                Next();
                Expect('{');
                FogItems(s);
                Expect('}');
                break;
            case kTokStencil:
                Next();
                Expect('{');
                StencilItems(s);
                Expect('}');
                break;
            case kTokColor:
                Next();
                s.color = ColorValue();
                break;
            case kTokLighting:
                Next();
                s.lighting = OnOff() ? 1 : 0;
                break;
            case kTokSeparateSpecular:
                Next();
                s.separateSpecular = OnOff() ? 1 : 0;
                break;
            case kTokAlphaToMask:
                Next();
                s.alphaToMask = SwitchValue();
                break;
            case kTokZWrite:
                Next();
                s.zWrite = SwitchValue();
                break;
            case kTokZTest:
                Next();
                if (m_Tok == kTokTrue)
                {
                    Next();
                    s.zTest = FloatVal::Const(4);
                }
                else if (m_Tok == kTokFalse)
                {
                    Next();
                    s.zTest = FloatVal::Const(0);
                }
                else
                    s.zTest = TokenOrProperty(kTokCompareFunc);
                break;
            case kTokAlphaTest:
                Next();
                if (m_Tok == kTokFalse)
                {
                    Next();
                    s.alphaTestCompare = 0;
                }
                else
                {
                    if (m_Tok == kTokTrue)
                    {
                        Next();
                        s.alphaTestCompare = 4;
                    }
                    else
                    {
                        FloatVal compare = TokenOrProperty(kTokCompareFunc);
                        s.alphaTestCompare = compare.property == -1 ? TruncToInt(compare.val) : 0;
                    }
                    s.alphaTestRef = FloatValue();
                }
                break;
            case kTokColorMaterial:
                Next();
                s.colorMaterial = TakeInt(kTokColorMaterialMode);
                break;
            case kTokColorMask:
                Next();
                if (m_Tok == kTokFalse)
                {
                    Next();
                    s.colorMask = FloatVal::Const(0);
                }
                else
                    s.colorMask = TokenOrProperty(kTokColorMaskValue);
                break;
            case kTokCull:
                Next();
                if (m_Tok == kTokFalse)
                {
                    Next();
                    s.cull = FloatVal::Const(0);
                }
                else
                    s.cull = TokenOrProperty(kTokCullFace);
                break;
            case kTokBlend:
                Next();
                if (m_Tok == kTokFalse)
                {
                    Next();
                    s.srcBlend = s.srcBlendAlpha = FloatVal::Const(1);
                    s.destBlend = s.destBlendAlpha = FloatVal::Const(0);
                    break;
                }
                s.srcBlend = TokenOrProperty(kTokBlendFactor);
                s.destBlend = TokenOrProperty(kTokBlendFactor);
                if (m_Tok == ',')
                {
                    Next();
                    s.srcBlendAlpha = TokenOrProperty(kTokBlendFactor);
                    s.destBlendAlpha = TokenOrProperty(kTokBlendFactor);
                }
                else
                {
                    s.srcBlendAlpha = s.srcBlend;
                    s.destBlendAlpha = s.destBlend;
                }
                break;
            case kTokBlendOp:
                Next();
                s.blendOp = TokenOrProperty(kTokBlendOpValue);
                if (m_Tok == ',')
                {
                    Next();
                    s.blendOpAlpha = TokenOrProperty(kTokBlendOpValue);
                }
                else
                    s.blendOpAlpha = s.blendOp;
                break;
            case kTokOffset:
                Next();
                s.offsetFactor = FloatValue();
                Expect(',');
                s.offsetUnits = FloatValue();
                break;
            case kTokGpuProgramID:
                Next();
                s.gpuProgramID = TruncToInt(TakeNumber());
                break;
            case kTokProgram:
                ProgramBlock();
                break;
            default:
                return;
            }
        }
    }

    void MaterialItems(ParserState& s)
    {
        for (;;)
        {
            switch (m_Tok)
            {
            case kTokAmbient: Next(); s.matAmbient = ColorValue(); break;
            case kTokDiffuse: Next(); s.matDiffuse = ColorValue(); break;
            case kTokSpecular: Next(); s.matSpecular = ColorValue(); break;
            case kTokEmission: Next(); s.matEmission = ColorValue(); break;
            case kTokShininess: Next(); s.shininess = FloatValue(); break;
            default: return;
            }
        }
    }

    void FogItems(ParserState& s)
    {
        for (;;)
        {
            switch (m_Tok)
            {
            case kTokColor: Next(); s.fogColor = ColorValue(); break;
            case kTokMode: Next(); s.fogMode = TakeInt(kTokFogMode); break;
            case kTokDensity: Next(); s.fogDensity = FloatValue(); break;
            case kTokRange:
                Next();
                s.fogStart = FloatValue();
                Expect(',');
                s.fogEnd = FloatValue();
                break;
            default: return;
            }
        }
    }

    void StencilItems(ParserState& s)
    {
        // Blocks hold pass, fail, depth-fail, comparison.
        for (;;)
        {
            int token = m_Tok;
            switch (token)
            {
            case kTokRef: Next(); s.stencilRef = FloatValue(); break;
            case kTokReadMask: Next(); s.stencilReadMask = FloatValue(); break;
            case kTokWriteMask: Next(); s.stencilWriteMask = FloatValue(); break;
            case kTokComp:
            case kTokCompFront:
            case kTokCompBack:
            {
                Next();
                FloatVal v = TokenOrProperty(kTokCompareFunc);
                if (token == kTokComp)
                    s.stencil[3] = v;
                else
                    (token == kTokCompFront ? s.stencilFront : s.stencilBack)[3] = v;
                break;
            }
            case kTokStencilPass:
            case kTokFail:
            case kTokZFail:
            {
                Next();
                FloatVal v = TokenOrProperty(kTokStencilOp);
                int slot = token == kTokStencilPass ? 0 : token == kTokFail ? 1 : 2;
                s.stencil[slot] = v;
                break;
            }
            case kTokPassFront: Next(); s.stencilFront[0] = TokenOrProperty(kTokStencilOp); break;
            case kTokFailFront: Next(); s.stencilFront[1] = TokenOrProperty(kTokStencilOp); break;
            case kTokZFailFront: Next(); s.stencilFront[2] = TokenOrProperty(kTokStencilOp); break;
            case kTokPassBack: Next(); s.stencilBack[0] = TokenOrProperty(kTokStencilOp); break;
            case kTokFailBack: Next(); s.stencilBack[1] = TokenOrProperty(kTokStencilOp); break;
            case kTokZFailBack: Next(); s.stencilBack[2] = TokenOrProperty(kTokStencilOp); break;
            default: return;
            }
        }
    }

    // ---- texture stages
    // Packed combiner: bits 0-7 first source, 8-15 second source, 16-23 third source (lerp or
    // multiply-add), 24-27 operator, 28-31 scale. Sources carry the one-minus flag 8 and lerp 0x80.
    static uint32_t PackCombiner(int src0, int op, int src1, int src2, int scale)
    {
        return uint32_t(src0 & 0xFF) | (uint32_t(src1 & 0xFF) << 8) | (uint32_t(src2 & 0xFF) << 16) |
               (uint32_t(op & 0xF) << 24) | (uint32_t(scale & 0xF) << 28);
    }
    int CombinerSource()
    {
        if (m_Tok == kTokOne)
        {
            Next();
            Expect('-');
            return TakeInt(kTokCombinerSource) | 8;
        }
        return TakeInt(kTokCombinerSource);
    }
    int CombinerScale()
    {
        if (m_Tok == kTokDouble)
        {
            Next();
            return 2;
        }
        if (m_Tok == kTokQuad)
        {
            Next();
            return 4;
        }
        return 1;
    }
    uint32_t Combiner()
    {
        int src0 = CombinerSource();
        int op = 0, src1 = 0, src2 = 0;
        if (m_Tok == '*')
        {
            Next();
            src1 = CombinerSource();
            op = 1;
            if (m_Tok == '+')
            {
                Next();
                if (m_Tok == '-')
                {
                    Next();
                    Warning("Support for SetTexture combiner *+- has been removed");
                }
                src2 = CombinerSource();
                op = 3;
            }
            else if (m_Tok == '-')
            {
                Next();
                Warning("Support for SetTexture combiner *- has been removed");
                src2 = CombinerSource();
                op = 5;
            }
        }
        else if (m_Tok == '+' || m_Tok == '-' || m_Tok == kTokDot3 || m_Tok == kTokDot3RGBA || m_Tok == kTokLerp)
        {
            switch (m_Tok)
            {
            case '+':
                Next();
                op = 2;
                if (m_Tok == '-')
                {
                    Next();
                    Warning("Support for SetTexture combiner +- has been removed");
                }
                break;
            case '-':
                Next();
                op = 4;
                break;
            case kTokDot3:
                Next();
                Warning("Support for SetTexture combiner dot3 has been removed");
                break;
            case kTokDot3RGBA:
                Next();
                Warning("Support for SetTexture combiner dot3rgba has been removed");
                break;
            default:
                Next();
                Expect('(');
                src2 = TakeInt(kTokCombinerSource) | 0x80;
                Expect(')');
                op = 6;
                break;
            }
            src1 = CombinerSource();
        }
        return PackCombiner(src0, op, src1, src2, CombinerScale());
    }

    void TextureStage(std::vector<ParserTextureStage>& stages)
    {
        Next();
        ParserTextureStage stage;
        std::string name = TakeText(kTokBracketedName);
        FastPropertyName::Init(stage.texture, name.c_str());
        if (stage.texture == -1)
            stage.texture = PropertyNameToIndex(name.c_str());
        if (m_Tok == '{')
        {
            Next();
            for (;;)
            {
                if (m_Tok == kTokConstantColor)
                {
                    Next();
                    VectorVal c = ColorValue();
                    for (int i = 0; i < 4; ++i)
                        stage.constantColor[i] = c.val[i];
                    stage.constantColorProperty = c.vectorProperty;
                    stage.hasConstantColor = 1;
                }
                else if (m_Tok == kTokCombine)
                {
                    Next();
                    stage.combColor = Combiner();
                    stage.combAlpha = stage.combColor;
                    if (m_Tok == ',')
                    {
                        Next();
                        stage.combAlpha = Combiner();
                    }
                }
                else if (m_Tok == kTokMatrix)
                {
                    Next();
                    std::string matrix = TakeText(kTokBracketedName);
                    if (matrix == "zorvo_LightmapMatrix")
                        stage.usesLightmapMatrix = 1;
                    else
                        Warning(FormatString("Fixed function texture matrix '%s' used; they don't do anything now", matrix.c_str()));
                }
                else
                    break;
            }
            Expect('}');
        }
        stages.push_back(stage);
    }

    // ---- programs
    void ProgramBlock()
    {
        Next();
        std::string type = TakeText(kTokString);
        Expect('{');
        std::unique_ptr<ParserProgram, void (*)(ParserProgram*)> program(NewParserProgram(), DeleteParserProgram);
        while (m_Tok == kTokSubProgram)
        {
            Next();
            bool skip = false;
            if (m_Tok == kTokString)
            {
                skip = IsProgramForOtherRenderer(m_Renderer, m_Val.text.c_str());
                Next();
            }
            Expect('{');
            std::unique_ptr<ParserSubProgram, void (*)(ParserSubProgram*)> sub(NewParserSubProgram(), DeleteParserSubProgram);
            SubProgramItems(*sub);
            Expect('}');
            if (!skip)
                program->subPrograms.push_back(sub.release());
        }
        if (m_Tok != '}')
            SyntaxError();
        static const char* const kStages[] = {"vp", "fp", "gp", "hp", "dp"};
        int slot = 0;
        for (int i = 0; i < 5; ++i)
            if (type == kStages[i])
                slot = i + 1;
        if (slot == 0)
            Error("Shader program had errors");
        else
        {
            if (m_Programs[slot] != nullptr)
            {
                Error(FormatString("Shader program of type '%s' already exists", type.c_str()));
                DeleteParserProgram(m_Programs[slot]);
            }
            m_Programs[slot] = program.release();
        }
        Next();
    }

    void SubProgramItems(ParserSubProgram& sp)
    {
        for (;;)
        {
            int token = m_Tok;
            switch (token)
            {
            case kTokString:
                // The program text changes places with the scanner's buffer instead of being copied.
                sp.text.swap(m_Val.text);
                Next();
                break;
            case kTokBind:
            {
                Next();
                if (m_Tok != kTokString)
                    SyntaxError();
                const int source = ParserChannelSourceFromName(m_Val.text.c_str());
                Next();
                int target = TakeInt(kTokChannel);
                sp.channels.Bind(source, target, true, &m_Errors);
                break;
            }
            case kTokFloat:
            case kTokScalarInt:
            case kTokScalarBool:
            case kTokScalarHalf:
            case kTokScalarShort:
            {
                Next();
                int index = TruncToInt(TakeNumber());
                std::string name = TakeText(kTokBracketedName);
                sp.AddVectorBinding(BindingType(token), index, 1, std::move(name));
                break;
            }
            case kTokVector:
            case kTokVectorInt:
            case kTokVectorBool:
            case kTokVectorHalf:
            case kTokVectorShort:
            {
                Next();
                int index = TruncToInt(TakeNumber());
                std::string name = TakeText(kTokBracketedName);
                int count = 4;
                if (m_Tok == kTokNumber)
                    count = TruncToInt(TakeNumber());
                sp.AddVectorBinding(BindingType(token), index, count, std::move(name));
                break;
            }
            case kTokMatrix:
            case kTokMatrixHalf:
            {
                Next();
                int index = TruncToInt(TakeNumber());
                std::string name = TakeText(kTokBracketedName);
                int rows = 4;
                if (m_Tok == kTokNumber)
                    rows = TruncToInt(TakeNumber());
                sp.AddMatrixBinding(token == kTokMatrix ? 0 : 3, index, std::move(name), rows);
                break;
            }
            case kTokSetTexture:
            {
                Next();
                int unit = (int)sp.textures.size();
                bool explicitUnit = false;
                if (m_Tok == kTokNumber)
                {
                    unit = TruncToInt(TakeNumber());
                    explicitUnit = true;
                }
                std::string name = TakeText(kTokBracketedName);
                int dim = TakeInt(kTokTextureDimension);
                int sampler = unit;
                if (explicitUnit && m_Tok == kTokNumber)
                    sampler = TruncToInt(TakeNumber());
                sp.AddTextureBinding(unit, std::move(name), dim, sampler);
                break;
            }
            case kTokKeywords:
            {
                Next();
                Expect('{');
                // The keywords are enabled as they are read (as SetKeywords does for a list).
                sp.keywords.Reset();
                while (m_Tok == kTokString)
                {
                    const int index = ShaderKeywordMap::Create(m_Val.text.c_str());
                    if (index >= 0)
                        sp.keywords.Enable(index);
                    Next();
                }
                Expect('}');
                break;
            }
            case kTokConstBuffer:
            {
                Next();
                std::string name = TakeText(kTokString);
                sp.AddConstantBuffer(name, TruncToInt(TakeNumber()));
                break;
            }
            case kTokBindCB:
            {
                Next();
                std::string name = TakeText(kTokString);
                sp.AddConstantBufferBind(name, TruncToInt(TakeNumber()));
                break;
            }
            case kTokSetBuffer:
            {
                Next();
                int index = TruncToInt(TakeNumber());
                sp.AddBufferBinding(index, TakeText(kTokBracketedName));
                break;
            }
            default:
                return;
            }
        }
    }

    static int BindingType(int token)
    {
        switch (token)
        {
        case kTokScalarInt: case kTokVectorInt: return 1;
        case kTokScalarBool: case kTokVectorBool: return 2;
        case kTokScalarHalf: case kTokVectorHalf: return 3;
        case kTokScalarShort: case kTokVectorShort: return 4;
        default: return 0;
        }
    }

    ShaderScanner& m_Scanner;
    ShaderErrors& m_Errors;
    ParserShader& m_Shader;
    int m_Renderer;
    int m_Tok = 0;
    ShaderTokenValue m_Val;
    int m_Depth = 0;
    int m_CategoryNesting = 0;
    ParserProgram* m_Programs[kProgramStageCount] = {};
};
}

void InitParserStateStack()
{
    if (g_ParserStateStack == nullptr)
        g_ParserStateStack = new std::deque<ParserState*>();
}

void CleanupParserStateStack()
{
    delete g_ParserStateStack;
    g_ParserStateStack = nullptr;
    if (g_ParserStatePool != nullptr)
        for (ParserState* state : *g_ParserStatePool)
            delete state;
    delete g_ParserStatePool;
    g_ParserStatePool = nullptr;
}

ParserShader* ParseShaderText(const char* text, size_t length, int renderer, ShaderErrors& errors)
{
    if (length > 2 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    InitParserStateStack();
    if (!IsPropertyNameRegistryCreated())
        InitPropertyNameRegistry();
    ParserState bottom;
    bottom.Reset();
    g_ParserStateStack->push_back(&bottom);
    g_CurrentShaderName.reserve(99);
    g_CurrentShaderName.clear();

    ParserShader* shader = new ParserShader();
    ShaderScanner scanner;
    scanner.Begin(text, length, &errors);
    int result;
    {
        ShaderParser parser(scanner, errors, *shader, renderer);
        result = parser.Run();
    }
    scanner.End();

    while (g_ParserStateStack->size() > 1)
    {
        ReturnPooledParserState(g_ParserStateStack->back());
        g_ParserStateStack->pop_back();
    }
    g_ParserStateStack->clear();
    if (result != 0)
    {
        delete shader;
        return nullptr;
    }
    return shader;
}

void DestroyParserShader(ParserShader* shader)
{
    delete shader;
}
}

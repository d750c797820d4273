#include "Runtime/Shaders/ParseTree.h"

#include <cstring>
#include <mutex>

#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Word.h"

namespace Quillon
{
std::string g_CurrentShaderName;

void ParserProperty::Init(const std::string& propName, const std::string& desc, int propKind,
                          const std::vector<std::string>& attrs)
{
    static const char* const kFlagNames[6][2] = {
        {"HideInInspector", nullptr}, {"PerRendererData", nullptr}, {"NoScaleOffset", nullptr},
        {"Normal", nullptr},          {"HDR", nullptr},             {"Gamma", "sRGB"},
    };
    name = propName;
    description = desc;
    kind = propKind;
    flags = 0;
    texDim = 5;
    for (float& d : defaults)
        d = 0;
    attributes.clear();
    for (const std::string& a : attrs)
    {
        bool matched = false;
        for (int row = 0; row < 6 && !matched; ++row)
            for (const char* n : kFlagNames[row])
                if (n != nullptr && StrICmp(a.c_str(), n) == 0)
                {
                    flags |= 1 << row;
                    matched = true;
                    break;
                }
        if (!matched)
            attributes.push_back(a);
    }
}

bool ValidateChannelBinding(int source, int target, ShaderErrors* errors)
{
    if ((source == 0 && target == 0) || target == -1 || (target >= 12 && target <= 27) ||
        (source == 1 && target == 2) || (source == 2 && target == 1) ||
        (source >= 3 && source <= 7 && target >= 3 && target <= 11))
        return true;
    if (errors != nullptr)
        errors->AddError(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
    return false;
}

void ParserChannelAssigns::Bind(int source, int target, bool validate, ShaderErrors* errors)
{
    if (validate && !ValidateChannelBinding(source, target, errors))
        return;
    if (target >= 0 && target < kTargetCount)
    {
        sources[target] = source;
        targetMask |= 1u << target;
    }
    if (source >= 0 && source < 32)
        sourceMask |= 1u << source;
}

void ParserChannelAssigns::MergeFrom(const ParserChannelAssigns& other)
{
    for (int i = 0; i < kTargetCount; ++i)
        if (other.sources[i] != -1)
        {
            sources[i] = other.sources[i];
            targetMask |= 1u << i;
            if (other.sources[i] >= 0 && other.sources[i] < 32)
                sourceMask |= 1u << other.sources[i];
        }
}

bool ParserChannelAssigns::operator==(const ParserChannelAssigns& o) const
{
    return std::memcmp(sources, o.sources, sizeof(sources)) == 0 && targetMask == o.targetMask &&
           sourceMask == o.sourceMask;
}

int ParserChannelSourceFromName(const char* name)
{
    static const char* const kSources[] = {"vertex", "normal", "color", "texcoord", "texcoord1", "texcoord2", "texcoord3", "tangent"};
    // Lowered once (no name is longer than nine letters), then compared as plain bytes.
    char lowered[12];
    size_t length = 0;
    for (; name[length] != 0; ++length)
    {
        if (length >= 10)
            return -1;
        const char c = name[length];
        lowered[length] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    lowered[length] = 0;
    for (int i = 0; i < 8; ++i)
        if (lowered[0] == kSources[i][0] && std::strcmp(lowered, kSources[i]) == 0)
            return i;
    return -1;
}

namespace
{
// Binding lists start with room for a few entries instead of growing one by one.
void AppendBinding(std::vector<ParserBinding>& list, ParserBinding&& binding)
{
    if (list.capacity() == 0)
        list.reserve(4);
    list.push_back(std::move(binding));
}
}

void ParserSubProgram::AddVectorBinding(int type, int index, int count, std::string bindingName)
{
    AppendBinding(constantBuffers.empty() ? vectors : constantBuffers.back().vectors,
                  ParserBinding{std::move(bindingName), type, index, count, 0});
}

void ParserSubProgram::AddMatrixBinding(int type, int index, std::string bindingName, int rows)
{
    AppendBinding(constantBuffers.empty() ? matrices : constantBuffers.back().matrices,
                  ParserBinding{std::move(bindingName), type, index, rows, 0});
}

void ParserSubProgram::AddTextureBinding(int unit, std::string bindingName, int dim, int sampler)
{
    AppendBinding(textures, ParserBinding{std::move(bindingName), 0, unit, sampler, dim});
}

void ParserSubProgram::AddConstantBuffer(const std::string& bufferName, int size)
{
    ParserConstantBuffer cb;
    cb.name = bufferName;
    cb.size = size;
    constantBuffers.push_back(std::move(cb));
}

void ParserSubProgram::AddConstantBufferBind(const std::string& bufferName, int slot)
{
    constantBufferBinds.emplace_back(bufferName, slot);
}

void ParserSubProgram::AddBufferBinding(int index, const std::string& bufferName)
{
    buffers.emplace_back(bufferName, index);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& n : names)
    {
        int index = ShaderKeywordMap::Create(n.c_str());
        if (index >= 0)
            keywords.Enable(index);
    }
}

void ParserSubProgram::Clear()
{
    text.clear();
    channels = ParserChannelAssigns();
    keywords.Reset();
    vectors.clear();
    matrices.clear();
    textures.clear();
    buffers.clear();
    constantBuffers.clear();
    constantBufferBinds.clear();
}

namespace
{
std::mutex gParserSubProgramPoolLock;
std::vector<ParserSubProgram*>* gParserSubProgramPool = nullptr;
std::vector<ParserProgram*>* gParserProgramPool = nullptr;
// Enough for the largest shaders; a record whose text grew past the limit gives that storage back.
constexpr size_t kParserSubProgramPoolLimit = 1024;
constexpr size_t kParserSubProgramKeptText = 4096;

// A pooled record, or null when the pool holds none.
template<class T>
T* TakeFromPool(std::vector<T*>*& pool)
{
    std::lock_guard<std::mutex> lock(gParserSubProgramPoolLock);
    if (pool == nullptr || pool->empty())
        return nullptr;
    T* record = pool->back();
    pool->pop_back();
    return record;
}

// The record kept for reuse, or deleted when the pool is full.
template<class T>
void GiveToPool(std::vector<T*>*& pool, T* record)
{
    {
        std::lock_guard<std::mutex> lock(gParserSubProgramPoolLock);
        if (pool == nullptr)
            pool = new std::vector<T*>();
        if (pool->size() < kParserSubProgramPoolLimit)
        {
            pool->push_back(record);
            return;
        }
    }
    delete record;
}
}

ParserSubProgram* NewParserSubProgram()
{
    ParserSubProgram* sp = TakeFromPool(gParserSubProgramPool);
    return sp != nullptr ? sp : new ParserSubProgram();
}

void DeleteParserSubProgram(ParserSubProgram* sp)
{
    if (sp == nullptr)
        return;
    sp->Clear();
    if (sp->text.capacity() > kParserSubProgramKeptText)
        std::string().swap(sp->text);
    GiveToPool(gParserSubProgramPool, sp);
}

void ReleaseParserSubProgramPool()
{
    std::vector<ParserSubProgram*>* pool = nullptr;
    std::vector<ParserProgram*>* programs = nullptr;
    {
        std::lock_guard<std::mutex> lock(gParserSubProgramPoolLock);
        pool = gParserSubProgramPool;
        gParserSubProgramPool = nullptr;
        programs = gParserProgramPool;
        gParserProgramPool = nullptr;
    }
    if (programs != nullptr)
    {
        for (ParserProgram* program : *programs)
            delete program; // empty: its sub-programs went back when it was pooled
        delete programs;
    }
    if (pool == nullptr)
        return;
    for (ParserSubProgram* sp : *pool)
        delete sp;
    delete pool;
}

size_t GetParserSubProgramPoolSize()
{
    std::lock_guard<std::mutex> lock(gParserSubProgramPoolLock);
    return gParserSubProgramPool != nullptr ? gParserSubProgramPool->size() : 0;
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* sp : subPrograms)
        DeleteParserSubProgram(sp);
}

ParserProgram* NewParserProgram()
{
    if (ParserProgram* pooled = TakeFromPool(gParserProgramPool))
        return pooled;
    ParserProgram* program = new ParserProgram();
    program->subPrograms.reserve(4);
    return program;
}

void DeleteParserProgram(ParserProgram* program)
{
    if (program == nullptr)
        return;
    for (ParserSubProgram* sp : program->subPrograms)
        DeleteParserSubProgram(sp);
    program->subPrograms.clear();
    GiveToPool(gParserProgramPool, program);
}

ParserPass::~ParserPass()
{
    for (ParserProgram*& p : programs)
    {
        DeleteParserProgram(p);
        p = nullptr;
    }
}

ParserSubShader::~ParserSubShader()
{
    for (ParserBasePass* p : passes)
        delete p;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* s : subShaders)
        delete s;
}

void ParserState::Reset()
{
    zTest = FloatVal::Const(4);
    zWrite = FloatVal::Const(1);
    alphaTestCompare = 0;
    alphaTestRef = FloatVal::Const(0);
    shininess = FloatVal::Const(0);
    cull = FloatVal::Const(2);
    offsetFactor = FloatVal::Const(0);
    offsetUnits = FloatVal::Const(0);
    lighting = 0;
    alphaToMask = FloatVal::Const(0);
    srcBlend = FloatVal::Const(1);
    destBlend = FloatVal::Const(0);
    srcBlendAlpha = FloatVal::Const(1);
    destBlendAlpha = FloatVal::Const(0);
    blendOp = FloatVal::Const(0);
    blendOpAlpha = FloatVal::Const(0);
    colorMask = FloatVal::Const(15);
    auto setColor = [](VectorVal& v, float a) {
        for (int i = 0; i < 3; ++i)
            v.val[i] = FloatVal::Const(0);
        v.val[3] = FloatVal::Const(a);
        v.vectorProperty = -1;
        v.name.clear();
    };
    setColor(color, 1.1f);
    setColor(matDiffuse, 1);
    setColor(matAmbient, 1);
    setColor(matSpecular, 1);
    setColor(matEmission, 1);
    separateSpecular = 0;
    for (FloatVal* block : {stencil, stencilFront, stencilBack})
    {
        block[0] = block[1] = block[2] = FloatVal::Const(0);
        block[3] = FloatVal::Const(8);
    }
    stencilReadMask = FloatVal::Const(255);
    stencilWriteMask = FloatVal::Const(255);
    stencilRef = FloatVal::Const(0);
    fogStart = FloatVal::Const(0);
    fogEnd = FloatVal::Const(0);
    fogDensity = FloatVal::Const(0);
    FastPropertyName::Init(fogStart.property, "zorvo_FogStart");
    FastPropertyName::Init(fogEnd.property, "zorvo_FogEnd");
    FastPropertyName::Init(fogDensity.property, "zorvo_FogDensity");
    for (FloatVal& v : fogColor.val)
        v = FloatVal::Const(0);
    FastPropertyName::Init(fogColor.vectorProperty, "zorvo_FogColor");
    fogMode = -1;
    gpuProgramID = -1;
    colorMaterial = 0;
    lod = 0;
}

namespace
{
std::vector<std::string> g_ProgramKinds;
}

void SetProgramKindNames(const std::vector<std::string>& names)
{
    g_ProgramKinds = names;
}

const std::vector<std::string>& GetProgramKindNames()
{
    return g_ProgramKinds;
}

bool IsProgramForOtherRenderer(int renderer, const char* list)
{
    if (list == nullptr)
        return false;
    auto lacks = [list](const char* name) { return std::strstr(list, name) == nullptr; };
    switch (renderer)
    {
    case 0: return lacks("opengl");
    case 1: return lacks("d3d9");
    case 2: return lacks("d3d11");
    case 3: return lacks("ps3");
    case 6: return lacks("xbox360");
    case 12: return lacks("psp2");
    case 13: return lacks("ps4");
    case 14: return lacks("xboxone");
    case 8:
    case 11:
    case 17:
    {
        if (g_ProgramKinds.empty())
        {
            // Before the device reports its kinds: what each GL renderer accepts by default.
            const char* kind = renderer == 8 ? "gles " : renderer == 11 ? "gles3 " : "glcore ";
            return lacks(kind);
        }
        for (const std::string& kind : g_ProgramKinds)
            if (!lacks(kind.c_str()))
                return false;
        return true;
    }
    default:
        return false;
    }
}
}

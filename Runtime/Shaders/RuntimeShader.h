#pragma once
// The runtime form of a shader: sub-shaders of reference-counted passes, each pass with its
// render state and per-stage programs whose compiled variants are chosen by keyword set.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class ShaderErrors;

namespace Quillon
{
class PropertySheet;
struct GlobalShaderProperties;
class RuntimeShader;
class Pass;

// The non-built-in properties a pass reads, sorted, with the bytes their values take.
struct PassParameterList
{
    std::vector<int32_t> names;
    int byteTotal = 0;
    // Adds the name unless present; answers whether it was added.
    bool Add(int32_t name, int bytes);
};

class SubProgram
{
public:
    SubProgram(const std::string& text, PassParameterList* passParameters);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    void CreateGpuProgram();
    ShaderGpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    void SetKeywords(const ShaderKeywordSet& set) { m_Keywords = set; }
    const std::string& GetText() const { return m_Text; }
    const std::string& GetShaderName() const { return m_ShaderName; }
    // The pass-level parameter list the device's program creation adds the program's properties to.
    PassParameterList* GetPassParameters() const { return m_PassParameters; }

    ParserChannelAssigns channels;
    std::vector<ParserBinding> vectors, matrices, textures;
    std::vector<std::pair<std::string, int>> buffers;
    std::vector<ParserConstantBuffer> constantBuffers;

private:
    ShaderGpuProgram* m_GpuProgram = nullptr;
    ShaderKeywordSet m_Keywords;
    std::string m_Text;
    std::string m_ShaderName;
    PassParameterList* m_PassParameters;
};

// Keyword set to chosen sub-program, open addressing over at least 32 buckets.
class SubProgramCache
{
public:
    SubProgramCache() { Clear(); }
    void Clear();
    bool Find(const ShaderKeywordSet& key, SubProgram*& value) const;
    void Insert(const ShaderKeywordSet& key, SubProgram* value);
    size_t BucketCount() const { return m_Buckets.size(); }
    size_t Size() const { return m_Count; }
    static uint64_t Hash(uint64_t word);

private:
    struct Bucket
    {
        ShaderKeywordSet key;
        SubProgram* value;
    };
    void Rebuild(size_t buckets);
    std::vector<Bucket> m_Buckets;
    size_t m_Count = 0;
};

class Program : public ThreadSharedObject
{
public:
    Program(int expectedCount, int stage);
    ~Program() override;

    void AddSubProgram(SubProgram* subProgram);
    void UpdateShadowVariantFlag();
    bool HasSubPrograms() const { return m_HasSubPrograms && !m_SubPrograms.empty(); }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    void AddUnsupportedKeywordSet(const ShaderKeywordSet& set);
    void RemoveSubProgramsWithKeywordSets(const std::vector<ShaderKeywordSet>& sets);
    int FindBestSubProgram(const ShaderKeywordSet& wanted) const;
    // status 2: the match's GPU program cannot run; the caller chooses again.
    SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& wanted, ShaderKeywordSet& used, int& status);

    const std::vector<SubProgram*>& GetSubPrograms() const { return m_SubPrograms; }
    const std::vector<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    const std::vector<ShaderKeywordSet>& GetUnsupportedSets() const { return m_Unsupported; }
    int gpuProgramID = -1;
    int GetStage() const { return m_Stage; }

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    SubProgramCache m_Cache;
    int m_Stage;
    std::vector<ShaderKeywordSet> m_Unsupported;
    bool m_HasSubPrograms = false;
    bool m_HasShadowVariants = false;
};

struct DeviceStateSet
{
    int key = 0;
    const void* blend = nullptr;
    const void* depth = nullptr;
    const void* raster = nullptr;
    const void* stencil = nullptr;
    ShaderBlendDesc blendDesc;
    ShaderDepthDesc depthDesc;
    ShaderRasterDesc rasterDesc;
    ShaderStencilDesc stencilDesc;
};

class ShaderState
{
public:
    ShaderState() = default;
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    void Build(const ParserPass& parsed, PassParameterList& parameters);
    const DeviceStateSet& GetOrCreateDeviceStates(int key, const PropertySheet* material, const GlobalShaderProperties& globals);
    void CollectStateProperties(const PropertySheet* shaderDefaults, std::vector<int32_t>& shaderList);
    void SetProgram(int stage, Program* program);
    void ShareKeywordSets();
    bool HasShadowVariants() const;
    // Chooses the variants, sets programs and states; answers the vertex variant's channels.
    const ParserChannelAssigns* ApplyPass(int key, const PropertySheet* material, const GlobalShaderProperties& globals,
                                          const RuntimeShader* shader);
    bool IsBlendStateSupported() const;

    std::vector<DeviceStateSet> deviceStates;
    FloatVal stencilRef;
    Program* programs[kProgramStageCount] = {};
    std::vector<ShaderKeywordSet> keywordSets;
    bool unsupported = false;
    std::vector<int32_t> stateProperties;
    bool dependsOnUndeclared = false;
    // source colour, destination colour, source alpha, destination alpha, colour op, alpha op,
    // colour mask, alpha to mask
    FloatVal blend[8] = {};
    FloatVal depthWrite, depthTest;
    FloatVal cull, offsetUnits, offsetFactor;
    FloatVal stencilReadMask = FloatVal::Const(255), stencilWriteMask = FloatVal::Const(255);
    // both faces, front, back: comparison, pass, fail, depth-fail
    FloatVal stencil[3][4] = {{FloatVal::Const(8), FloatVal::Const(0), FloatVal::Const(0), FloatVal::Const(0)},
                              {FloatVal::Const(8), FloatVal::Const(0), FloatVal::Const(0), FloatVal::Const(0)},
                              {FloatVal::Const(8), FloatVal::Const(0), FloatVal::Const(0), FloatVal::Const(0)}};
    int lightMode = 0;
    int gpuProgramID = -1;
    ShaderTagMap* passTags = nullptr;
    // Variants chosen by the last ApplyPass (for tests and the threaded path).
    SubProgram* chosen[kProgramStageCount] = {};
    // Set by ApplyPass when the draw must be skipped (its variant failed and no error shader exists).
    bool skipped = false;

private:
    FloatVal* StateValues(int index);
};

extern bool g_ApplyPassStencil;

class Pass
{
public:
    explicit Pass(PassType type);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }
    const ParserChannelAssigns* ApplyPass(int key, const PropertySheet* material, const GlobalShaderProperties& globals,
                                          const RuntimeShader* shader);
    bool IsSupported();
    void SetupFromTags();

    ShaderState state;
    std::string name;
    PassType type;
    bool requiresSoftVegetation = false;
    ShaderTagMap tags;
    int32_t grabTextureName = -1;
    PassParameterList parameters;

private:
    int m_RefCount = 1;
};

class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    static SubShader* Clone(const SubShader& source);
    static void AddPassesNamed(const SubShader& source, const std::string& name, SubShader& target);
    void AddPass(Pass* pass) { passes.push_back(pass); }
    bool CheckSupported();
    void SetupFromTags();
    int FindShadowCasterPass() const;
    int GetPassCount() const { return (int)passes.size(); }

    std::vector<Pass*> passes;
    ShaderTagMap tags;
    int lod = 0;
    int renderPathMask = 0;
    bool hasForwardAdd = false;
    bool forwardAddShadows = false;
    bool lit = false;
    bool castsShadows = true;
    int shadowCasterPass = -1;
    int queue = -1;
};

// A shader found by name for fallbacks, dependencies and UsePass; null when none.
struct ShaderLookup
{
    virtual ~ShaderLookup() {}
    // found: whether a shader of that name exists; the result is its runtime shader (null when it has none).
    virtual RuntimeShader* FindShader(const std::string& name, bool& found) = 0;
};

class RuntimeShader
{
public:
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void ChooseSubShaders();
    int GetTagValue(int tagID, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    const char* FindDependency(const std::string& name) const;
    PropertySheet* MakeProperties(MemLabelIdentifier label) const;
    void ResolveFallback(ShaderLookup* lookup);
    void ResolveDependencies(ShaderLookup* lookup);
    void RemoveUnsupportedSubShaders();
    void PrepareDeviceStates(int key, const PropertySheet* material, const GlobalShaderProperties& globals);
    SubShader& GetActiveSubShader() const { return *subShaders[activeSubShader]; }

    std::vector<SubShader*> subShaders;
    int subShaderPerPath[5] = {-1, -1, -1, -1, -1};
    int activeSubShader = 0;
    int queue = 2000;
    int maximumLOD = -1;
    bool ignoreProjector = false;
    int batchingMode = 0;
    bool litSubShaders = false;
    std::vector<int32_t> stateProperties;
    PropertySheet* defaults = nullptr;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
};

bool ParseQueue(const char* text, int& queue);
int ComputeStatePropertiesHash(const std::vector<int32_t>& properties, const PropertySheet* material,
                               const GlobalShaderProperties& globals);
// The hash of a pass's variants for a keyword set and the parameter values they take from the
// material and the globals (the key of prepared per-pass data such as the shadow caster's).
uint32_t ComputeProgramParamsHash(Pass* pass, const ShaderKeywordSet& keywords, const PropertySheet* material,
                                  const GlobalShaderProperties& globals);

// Grab passes: the engine registers what copies the screen into the grab texture of a name (-1 the
// shared "_GrabTexture") and what returns the frame's grab textures when a camera has finished
// rendering. Without them grab passes do nothing.
typedef void (*GrabPassFunc)(int32_t grabTextureName);
typedef void (*GrabPassReleaseFunc)(bool release);
void SetGrabPassFuncs(GrabPassFunc grab, GrabPassReleaseFunc release);
// Returns the shared and every named grab texture of the frame and forgets them.
void ReleaseGrabPassTextures();
// Forgets them without returning them (engine start-up).
void ResetGrabPassTextures();

// The error shader every failed variant choice draws with; null until one is installed.
void SetErrorShader(RuntimeShader* shader);
RuntimeShader* GetErrorShader();

// Parses shader text and builds its runtime form; null on errors (messages in `errors`). The parse
// tree is handed back through `parsed` for the caller to destroy.
RuntimeShader* ParseShader(const char* text, size_t length, ParserShader** parsed, ShaderErrors& errors, int renderer,
                           ShaderLookup* lookup, bool persistent = true);
RuntimeShader* CreateShader(const ParserShader& parsed, ShaderErrors& errors, ShaderLookup* lookup);
}

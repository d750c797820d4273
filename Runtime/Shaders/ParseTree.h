#pragma once
// The records a shader text parses into: the shader with its properties, sub-shaders and passes,
// programs with their compiled variants and bindings, and the scoped render state of the grammar.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ShaderContainers.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class ShaderErrors;

namespace Quillon
{
// A number of the shader text truncated toward zero to an int, saturating, NaN as 0.
inline int TruncToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return int(v);
}

// A constant, or (when property is not -1) the value of that property at use.
struct FloatVal
{
    float val = 0.0f;
    int32_t property = -1;

    static FloatVal Const(float v) { return FloatVal{v, -1}; }
    bool operator==(const FloatVal& o) const { return val == o.val && property == o.property; }
};

struct VectorVal
{
    FloatVal val[4];
    int32_t vectorProperty = -1;
    std::string name; // the property name written in brackets, for a whole-colour reference
};

enum ParserPropertyKind
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4,
};

enum ParserPropertyFlags
{
    kPropFlagHideInInspector = 1,
    kPropFlagPerRendererData = 2,
    kPropFlagNoScaleOffset = 4,
    kPropFlagNormal = 8,
    kPropFlagHDR = 16,
    kPropFlagGamma = 32,
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int kind = kParserPropFloat;
    int flags = 0;
    float defaults[4] = {0, 0, 0, 0};
    std::string defaultTexture;
    int texDim = 5;

    void Init(const std::string& name, const std::string& description, int kind, const std::vector<std::string>& attributes);
};

struct ParserChannelAssigns
{
    enum
    {
        kTargetCount = 28
    };
    int sources[kTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannelAssigns()
    {
        for (int& s : sources)
            s = -1;
    }
    void Bind(int source, int target, bool validate, ShaderErrors* errors);
    void MergeFrom(const ParserChannelAssigns& other);
    bool operator==(const ParserChannelAssigns& o) const;
};

// The source channel named by a binding string ("VERTEX" .. "TANGENT", any case), -1 when unknown.
int ParserChannelSourceFromName(const char* name);
bool ValidateChannelBinding(int source, int target, ShaderErrors* errors);

struct ParserBinding
{
    std::string name;
    int type = 0;  // 0 float, 1 int, 2 bool, 3 half, 4 short
    int index = 0; // register, offset or texture unit
    int count = 0; // columns, rows or sampler unit
    int dim = 0;   // texture dimension of texture bindings
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserBinding> vectors;
    std::vector<ParserBinding> matrices;
    int size = 0;
};

struct ParserSubProgram
{
    std::string text;
    ParserChannelAssigns channels;
    ShaderKeywordSet keywords;
    std::vector<ParserBinding> vectors;
    std::vector<ParserBinding> matrices;
    std::vector<ParserBinding> textures;
    std::vector<std::pair<std::string, int>> buffers;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<std::pair<std::string, int>> constantBufferBinds;

    ParserSubProgram()
    {
        vectors.reserve(8);
        matrices.reserve(4);
        textures.reserve(4);
    }
    // The name is taken over (callers move it in).
    void AddVectorBinding(int type, int index, int count, std::string name);
    void AddMatrixBinding(int type, int index, std::string name, int rows);
    void AddTextureBinding(int unit, std::string name, int dim, int sampler);
    void AddConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBind(const std::string& name, int slot);
    void AddBufferBinding(int index, const std::string& name);
    void SetKeywords(const std::vector<std::string>& names);
    // Empties every field (a recycled record starts like a new one, keeping its storage).
    void Clear();
};

// Sub-program records are recycled between parses: a shader text holds hundreds of them and building
// and freeing their strings and lists dominated the parse. Records keep their storage while pooled.
ParserSubProgram* NewParserSubProgram();
void DeleteParserSubProgram(ParserSubProgram* subProgram);
// Frees the pooled records (Quillon clean-up).
void ReleaseParserSubProgramPool();
size_t GetParserSubProgramPoolSize();

struct ParserProgram
{
    std::vector<ParserSubProgram*> subPrograms;
    ~ParserProgram();
};

// Program records are recycled like sub-program records, with their list's storage: a pooled record
// comes back with no sub-programs. Delete gives the sub-programs back to their pool as well.
ParserProgram* NewParserProgram();
void DeleteParserProgram(ParserProgram* program);

enum PassType
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

// The render and fixed-function fields shared by the scoped parser state and a parsed pass.
struct ParserRenderState
{
    FloatVal zTest, zWrite;
    int alphaTestCompare = 0;
    FloatVal alphaTestRef;
    FloatVal shininess;
    FloatVal cull;
    FloatVal offsetFactor, offsetUnits;
    uint8_t lighting = 0;
    FloatVal alphaToMask;
    FloatVal srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    FloatVal blendOp, blendOpAlpha;
    FloatVal colorMask;
    VectorVal color;
    VectorVal matDiffuse, matAmbient, matSpecular, matEmission;
    uint8_t separateSpecular = 0;
    // Stencil blocks in the parser's order: pass, fail, depth-fail, comparison.
    FloatVal stencil[4], stencilFront[4], stencilBack[4];
    FloatVal stencilReadMask, stencilWriteMask, stencilRef;
    FloatVal fogStart, fogEnd, fogDensity;
    VectorVal fogColor;
    int fogMode = 0;
    int gpuProgramID = 0;
    int colorMaterial = 0;
    ParserChannelAssigns channels;
};

struct ParserState : ParserRenderState
{
    std::string name;
    ShaderTagMap tags;
    int lod = 0;

    void Reset();
};

struct ParserBasePass
{
    explicit ParserBasePass(PassType t) : type(t) {}
    virtual ~ParserBasePass() {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    PassType type;
};

struct ParserUsePass : ParserBasePass
{
    ParserUsePass() : ParserBasePass(kPassUse) {}
    std::string name; // shader name / pass name
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kPassGrab) {}
    std::string name;
    std::string textureName;
    ShaderTagMap tags;
};

struct ParserTextureStage
{
    int32_t texture = -1;
    uint32_t combColor = 0x01010000;
    uint32_t combAlpha = 0x01050004;
    FloatVal constantColor[4];
    int32_t constantColorProperty = -1;
    uint8_t hasConstantColor = 0;
    uint8_t usesLightmapMatrix = 0;
};

enum
{
    kProgramStageCount = 6
};

struct ParserPass : ParserBasePass
{
    ParserPass() : ParserBasePass(kPassNormal) {}
    ~ParserPass() override;
    std::string name;
    ParserRenderState state;
    ShaderTagMap tags;
    int lod = 0;
    std::vector<ParserTextureStage> stages;
    ParserProgram* programs[kProgramStageCount] = {};
};

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    ShaderTagMap tags;
    int lod = 0;
    ~ParserSubShader();
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    uint8_t fallbackOff = 0;

    ~ParserShader();
};

// Runs one parse of shader text; null on a syntax error, with the messages in `errors`.
ParserShader* ParseShaderText(const char* text, size_t length, int renderer, ShaderErrors& errors);
void DestroyParserShader(ParserShader* shader);

// Whether a sub-program compiled for the renderers in `list` cannot run on `renderer`.
bool IsProgramForOtherRenderer(int renderer, const char* list);
// The program-kind names the GL family accepts (the device's caps fill them; "gles3 " until then).
void SetProgramKindNames(const std::vector<std::string>& names);
const std::vector<std::string>& GetProgramKindNames();

// Name used in messages for the shader being parsed.
extern std::string g_CurrentShaderName;
}

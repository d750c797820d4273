#pragma once
// GPU programs as the device sees them: the parameter record of a program (the uniforms, textures,
// buffers and constant buffers it reads, each fed from a property name), the runtime channel
// bindings, the creation output, and the choice of which program kinds the running device can use.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class GfxDevice;

namespace Quillon
{
class PropertySheet;

// Which source channel feeds each of the 28 target slots.
struct ChannelAssigns
{
    enum
    {
        kTargetSlotCount = 28,
    };

    ChannelAssigns();

    // Binds source channel s to target slot t (t = -1 only records that s is used).
    void Bind(int source, int target);
    void Unbind(int target);
    int GetSourceForTarget(int target) const { return m_Channels[target]; }
    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    bool IsEmpty() const { return m_TargetMap == 0; }
    bool operator==(const ChannelAssigns& o) const;

    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    int8_t m_Channels[kTargetSlotCount];
};
}

// Value types of a value parameter's type word.
enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t name = -1;
        int32_t index = 0;
        int32_t arraySize = 1;
        int32_t type = 0;
        uint8_t rows = 1;
        uint8_t columns = 1;
        uint8_t isMatrix = 0;
    };
    struct TextureParameter
    {
        int32_t name = -1;
        int32_t unit = 0;
        int32_t sampler = 0;
        int32_t dimension = 0;
    };
    struct BufferParameter
    {
        int32_t name = -1;
        int32_t index = -1;
        int32_t a = -1;
        int32_t b = -1;
    };
    struct ConstantBuffer
    {
        int32_t name = -1;
        std::vector<ValueParameter> values;
        int32_t size = 0;
    };
    // The caller's record of the non-built-in property names a pass reads, with their buffer bytes.
    struct PropertyUsage
    {
        std::vector<int32_t> names; // sorted
        int32_t bytes = 0;
        void Add(int name, int bytes);
    };
    enum
    {
        kStateChanged = 1,
        kStateReady = 2,
        kLooseBuffer = 65535,
    };

    // Parameter names arrive as property indices (the shader side resolves text names).
    void AddVectorParam(int name, int index, int type, int columns, int constantBuffer, PropertyUsage* usage);
    void AddMatrixParam(int name, int index, int type, int rows, int columns, int constantBuffer, PropertyUsage* usage);
    void AddTextureParam(int name, int unit, int sampler, int dimension, PropertyUsage* usage);
    void AddBufferParam(int bindIndex, int name, PropertyUsage* usage, int a, int b);
    // Adds a constant buffer and answers its index.
    int AddConstantBuffer(int name, int size);

    void MakeReady();
    const ValueParameter* FindValueParam(int name, int* constantBuffer) const;
    const TextureParameter* FindTextureParam(int name, int dimension) const;
    // When there are texture parameters, binds the texture bindings that start at bindings on the
    // device's stage; answers the position after them.
    const uint8_t* ApplyTextureParams(const uint8_t* bindings, GfxDevice& device, int stage) const;

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    std::vector<ConstantBuffer>& GetConstantBuffers() { return m_ConstantBuffers; }
    const BuiltinInstanceMatrixBinding* GetBuiltinMatrixBindings() const { return m_BuiltinMatrices; }
    int GetValueBufferSize() const { return m_ValuesSize; }
    uint8_t GetState() const { return m_State; }

    // Which of the six built-in per-object matrices a property name is, or -1. Set by the shader side
    // at start-up so that names resolve to the built-in table.
    static int (*s_BuiltinInstanceMatrixOfName)(int name);

private:
    void AddValueParam(const ValueParameter& p, int constantBuffer, int bytes, PropertyUsage* usage);

    std::vector<ValueParameter> m_ValueParams;
    std::vector<uint64_t> m_NameIndex;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinInstanceMatrixBinding m_BuiltinMatrices[kInstanceMatrixBindingCount];
    int32_t m_ValuesSize = 0;
    uint8_t m_State = 0;
};

// True when the name ends in "[0]" (names of at least 4 characters) or arraySize is above 1.
bool IsArrayParameterName(const char* name, int length, int arraySize, bool* endsInIndex);

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // Binds the program's own resources from the value buffer; answers the position after its
    // texture entries.
    virtual const uint8_t* ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valueBuffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t m_ProgramKind = -1;
    bool m_NotSupported = false;
    uint8_t m_Reserved = 0;
    int32_t m_ShadingLanguage = 0;
};

// What program creation hands back besides the program.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& CreateParams();
    Quillon::ChannelAssigns& CreateChannelAssigns();
    GpuProgramParameters* GetParams() const { return m_Params; }
    Quillon::ChannelAssigns* GetChannelAssigns() const { return m_ChannelAssigns; }
    // Hands ownership of the parameter record to the caller.
    GpuProgramParameters* ReleaseParams()
    {
        GpuProgramParameters* p = m_Params;
        m_Params = nullptr;
        return p;
    }

    // The sub-program's constant-buffer layout (read by program classes), and the shader's name.
    const void* m_ConstantBufferLayout = nullptr;
    const char* m_ShaderName = nullptr;

private:
    GpuProgramParameters* m_Params = nullptr;
    Quillon::ChannelAssigns* m_ChannelAssigns = nullptr;
};

// Property ids of uniform names. The shader side installs its property-name table at start-up; until
// then names are given ids here, in the order they are first seen.
typedef int (*PropertyNameToIDFunc)(const char* name);
void SetPropertyNameToIDFunc(PropertyNameToIDFunc func);
int GetGpuPropertyID(const char* name);
// The six built-in per-object matrices in binding order ("glstate_matrix_mvp" ...).
extern const char* const kBuiltinInstanceMatrixNames[kInstanceMatrixBindingCount];

// True when the running device can never use a sub-program of the text's kind.
bool IsGpuProgramUnsupported(const char* text);

// Factory of the OpenGL ES program class; installed by the OpenGL ES device module so that
// CreateGpuProgram reaches it without the base knowing the backend. Gets the text after the prefix.
typedef GpuProgram* (*CreateGLESGpuProgramFunc)(const std::string& source, CreateGpuProgramOutput& output);
void SetCreateGLESGpuProgramFunc(CreateGLESGpuProgramFunc func);
// The same for the Metal program class; gets the whole text, tag included.
typedef GpuProgram* (*CreateMetalGpuProgramFunc)(const std::string& source, CreateGpuProgramOutput& output);
void SetCreateMetalGpuProgramFunc(CreateMetalGpuProgramFunc func);

// The bodies of every top-level "#ifdef name" block of text; rest (when given) gets what lies between.
std::string ExtractIfdefBlock(const std::string& name, const std::string& text, std::string* rest);

#pragma once
// Shader property values by name: floats, vectors, matrices, textures and buffers, grouped by kind
// and stored in one byte buffer; texture properties carry their texture environment and the
// "_ST", "_TexelSize" and "_HDR" vectors shaders read.
#include <cstdint>
#include <vector>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Quillon
{
class PropertySheet;

enum PropertyKind
{
    kPropFloat = 0,
    kPropVector = 1,
    kPropMatrix = 2,
    kPropTexture = 3,
    kPropBuffer = 4,
    kPropKindCount = 5
};

// What a texture property knows of a bound texture object.
struct ShaderTextureInfo
{
    int32_t textureID = 0;
    int dimension = 2;
    float texelWidth = 1, texelHeight = 1;
    int width = 1, height = 1;
    int usage = 0;
    int colorSpace = 0;
};

const char* TextureDimensionName(int dimension);
// Decode values of an HDR texture of the usage type (linear: colour space value of the texture).
void GetHDRDecodeValues(int usage, int colorSpace, float out[4]);

class TexEnv
{
public:
    int dimension = 5;
    int declaredDimension = 5;
    int32_t textureID = 0;
    int32_t effectiveTextureID = 0;
    PropertySheet* owner = nullptr;
    int scaleOffsetSlot = -1;
    float uvScale[2] = {1, 1};
    float scale[2] = {1, 1};
    float offset[2] = {0, 0};
    int32_t defaultName = -1;

    void InitFromDefaultName(const char* name, int dim);
    void CopyUnbound(const TexEnv& source);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int index, float value);
    void SetUVScale(float x, float y);
    void SetTexture(int32_t id, int dim, const ShaderTextureInfo* texture, int slot);
    void SetTextureIDAndUVScale(int32_t id, float x, float y);
    // Unit, sampler and the id to bind (a default texture while nothing is bound).
    void PrepareBinding(int unit, int sampler, int32_t out[3]);
};

struct PropertyTextureValue
{
    TexEnv* texEnv;
    int32_t stOffset;
    int32_t texelSizeOffset;
    int32_t hdrOffset;
};

class PropertySheet : public ThreadSharedObject
{
public:
    explicit PropertySheet(MemLabelIdentifier label = kMemShader) : m_Label(label) {}
    PropertySheet(const PropertySheet& source, MemLabelIdentifier label);
    ~PropertySheet() override;

    void CopyFrom(const PropertySheet& source);
    MemLabelIdentifier GetLabel() const { return m_Label; }

    int FindFloat(int32_t name) const { return Find(kPropFloat, name); }
    int FindVectorOffset(int32_t name) const { return Find(kPropVector, name); }
    int FindMatrix(int32_t name) const { return Find(kPropMatrix, name); }
    int FindTexture(int32_t name) const { return Find(kPropTexture, name); }
    int FindBuffer(int32_t name) const { return Find(kPropBuffer, name); }
    int FindPropertyPosition(int32_t name) const;

    void SetFloat(int32_t name, float value);
    void SetVector(int32_t name, const float value[4]);
    void SetMatrix(int32_t name, const float value[16]);
    void SetBuffer(int32_t name, uint32_t value);
    TexEnv* SetTexture(int32_t name, const ShaderTextureInfo* texture);
    TexEnv* SetTextureWithScaleAndOffset(int32_t name, const ShaderTextureInfo* texture, float sx, float sy, float ox, float oy);
    TexEnv* SetTextureFromID(int32_t name, int32_t id, int width, int height, float texelWidth, float texelHeight, float uvx, float uvy);
    void SetTextureScale(int32_t name, float x, float y);
    void SetTextureOffset(int32_t name, float x, float y);
    void SetTextureScaleOffsetComponent(int32_t name, int component, float value);
    PropertyTextureValue* GetOrCreateTextureProperty(int32_t name);
    PropertyTextureValue* AddTextureProperty(int32_t name, TexEnv* env);
    void MarkGammaProperty(int position) { m_Flags[position] |= 1; }

    // Values and their layout.
    float GetFloatAt(int offset) const { return *reinterpret_cast<const float*>(m_Values.data() + offset); }
    const float* GetVectorAt(int offset) const { return reinterpret_cast<const float*>(m_Values.data() + offset); }
    float* GetMutableVectorAt(int offset) { return reinterpret_cast<float*>(m_Values.data() + offset); }
    const PropertyTextureValue* GetTextureAt(int offset) const
    {
        return reinterpret_cast<const PropertyTextureValue*>(m_Values.data() + offset);
    }
    uint32_t GetBufferAt(int offset) const { return *reinterpret_cast<const uint32_t*>(m_Values.data() + offset); }
    int GetBegin(int kind) const { return m_Bounds[kind]; }
    int GetEnd(int kind) const { return m_Bounds[kind + 1]; }
    int GetCount() const { return m_Bounds[kPropKindCount]; }
    int32_t GetName(int position) const { return m_Names[position]; }
    int GetOffset(int position) const { return m_Offsets[position]; }
    uint8_t GetFlags(int position) const { return m_Flags[position]; }
    size_t GetValueBytes() const { return m_Values.size(); }
    size_t GetMemoryUsage() const { return sizeof(*this) + m_Names.size() + m_Offsets.size() + m_Values.size() + m_Flags.size(); }

    void* owner = nullptr; // the material that owns the sheet

private:
    template<class T>
    using LabelVector = std::vector<T, stl_allocator<T, kMemShader>>;

    int Find(int kind, int32_t name) const;
    uint8_t* AddNewProperty(int32_t name, int kind, int size, int alignment);
    int AddTextureAuxVector(const char* name, const float value[4]);
    void WriteVector(int offset, float x, float y, float z, float w);
    void WriteScaleOffset(const PropertyTextureValue& value);
    void WriteTexelAndDecode(const PropertyTextureValue& value, const ShaderTextureInfo* texture);
    void CheckDimension(const TexEnv& env, const ShaderTextureInfo* texture, int32_t name);
    void DeleteTexEnvs();
    void CopyContent(const PropertySheet& source);

    MemLabelIdentifier m_Label;
    int m_Bounds[kPropKindCount + 1] = {0, 0, 0, 0, 0, 0};
    LabelVector<int32_t> m_Names;
    LabelVector<int32_t> m_Offsets;
    LabelVector<uint8_t> m_Values;
    LabelVector<uint8_t> m_Flags;
};

// The global shader state: keyword bits and a sheet of global values.
struct GlobalShaderProperties
{
    uint32_t word = 0;
    ShaderKeywordSet keywords;
    PropertySheet* sheet = nullptr;
};

GlobalShaderProperties& GetGlobalShaderProperties();
void InitGlobalShaderProperties(void* = nullptr);
void CleanupGlobalShaderProperties(void* = nullptr);

// Built-in values: vectors, matrices and texture environments by built-in index. The vectors and
// matrices are the graphics device's own once the engine points them there (UseStorage), so that
// values the device sets are the values property lookups find; until then they live here.
struct BuiltinParamValues
{
    enum
    {
        kVectorCount = 116,
        kMatrixCount = 17,
        kTextureCount = 24,
    };
    float (*vectors)[4];
    float (*matrices)[16];
    TexEnv textures[kTextureCount];
    BuiltinParamValues();
    BuiltinParamValues(const BuiltinParamValues&) = delete;
    BuiltinParamValues& operator=(const BuiltinParamValues&) = delete;
    // Points vectors and matrices at storage of kVectorCount and kMatrixCount entries; null for
    // either restores this record's own.
    void UseStorage(float (*vectorStorage)[4], float (*matrixStorage)[16]);

private:
    float m_OwnVectors[kVectorCount][4] = {};
    float m_OwnMatrices[kMatrixCount][16] = {};
};
// The record with its vectors and matrices pointed at the storage the registered function names.
BuiltinParamValues& GetBuiltinParamValues();
// Sets a global vector by property name: a built-in name goes to the built-in values, which is where
// programs read it, and every name to the global sheet, which scripts read back.
void SetGlobalVectorValue(int32_t name, const float value[4]);
// Names the storage of built-in vectors and matrices (the graphics device's); null answers use the
// record's own. The engine registers it at start-up; null unregisters.
typedef void (*BuiltinValueStorageFunc)(float (*&vectors)[4], float (*&matrices)[16]);
void SetBuiltinValueStorageFunc(BuiltinValueStorageFunc func);

// Where a lookup found its value: high word 0 material sheet, 1 global sheet, 2 built-in,
// 3 no property, 4 not found; the low word is the offset or built-in index.
typedef uint64_t ValueSource;
inline ValueSource MakeValueSource(uint32_t kind, uint32_t low) { return (uint64_t(kind) << 32) | low; }

float GetFloatProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source = nullptr);
const float* GetVectorProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source = nullptr);
const float* GetMatrixProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source = nullptr);
const uint32_t* GetBufferProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source = nullptr);
const TexEnv* GetTextureProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, int wantedDimension, ValueSource* source = nullptr);

void InitDefaultTexEnvs();
void CleanupQuillonDefaults();
const TexEnv& GetDefaultTexEnv(int dimension);
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);
// Texture ids bound while a property of the dimension has nothing bound (set by the built-in textures).
void SetDefaultTextureID(int dimension, int32_t id);

void SetBuiltinTimeAndColorSpaceValues(float time, float deltaTime, float smoothDeltaTime);
}

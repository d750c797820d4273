#pragma once
// 32-bit handles for shader property names: running indices for registered names, flagged indices
// for the built-in vector, matrix and texture parameters.
#include <cstdint>

enum : int32_t
{
    kBuiltinVectorParamCount = 116,
    kBuiltinMatrixParamCount = 17,
    kBuiltinTexParamCount = 24,
    kBuiltinInstanceMatrixCount = 6,
};

enum : uint32_t
{
    kShaderPropBuiltinMask = 0xC0000000u,
    kShaderPropBuiltinVector = 0x40000000u,
    kShaderPropBuiltinMatrix = 0x80000000u,
    kShaderPropBuiltinTexture = 0xC0000000u,
    kShaderPropIndexMask = 0x3FFFFFFFu,
};

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(int32_t value) : index(value) {}

    // Resolves `name` into `handle`; before the registry exists the request is queued (the name
    // pointer is kept until then, so callers pass literals).
    static void Init(int32_t& handle, const char* name);
    void Init(const char* name) { Init(index, name); }
    static const char* GetName(int32_t handle);
    const char* GetName() const { return GetName(index); }

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) != 0; }
    bool IsBuiltinVector() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinVector; }
    bool IsBuiltinMatrix() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinMatrix; }
    bool IsBuiltinTexture() const { return index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinTexture; }
    int BuiltinIndex() const { return int(uint32_t(index) & kShaderPropIndexMask); }
    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }
};

// A registered name (not -1 and not built-in).
inline bool IsRegisteredPropertyName(int32_t handle)
{
    return handle != -1 && (uint32_t(handle) & kShaderPropBuiltinMask) == 0;
}

int32_t PropertyNameToIndex(const char* name);
uint32_t ComputePropertyNameHash(const char* name);
int32_t FindPropertyNameByHash(uint32_t hash);

namespace BuiltinShaderParamNames
{
bool FindVector(const char* name, int& index);
bool FindMatrix(const char* name, int& index);
bool FindTexture(const char* name, int& index);
bool FindInstanceMatrix(const char* name, int& index);
const char* GetVectorName(int index);
const char* GetMatrixName(int index);
const char* GetTextureName(int index);
const char* GetInstanceMatrixName(int index);
}

void InitPropertyNameRegistry(void* = nullptr);
void CleanupPropertyNameRegistry(void* = nullptr);
bool IsPropertyNameRegistryCreated();

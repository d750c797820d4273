#include "Runtime/Shaders/PropertyNames.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Shaders/ShaderContainers.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InitAndCleanup.h"

namespace
{
using Quillon::ShaderString;
using Quillon::ShaderVector;

// Index-to-name arrays, filled once; range names are expanded with their digit suffixes.
struct BuiltinTables
{
    ShaderVector<ShaderString> vectors, matrices, textures, instanceMatrices;
    struct Entry
    {
        const char* name;
        int index;
    };
    ShaderVector<Entry> vectorList, matrixList, textureList, instanceList;
};

BuiltinTables* g_Builtins = nullptr;

void AddRange(ShaderVector<ShaderString>& to, const char* stem, int first, int last)
{
    for (int i = first; i <= last; ++i)
        to.emplace_back(ShaderString(stem) + ShaderString(std::to_string(i).c_str()));
}

void AddNames(ShaderVector<ShaderString>& to, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        to.emplace_back(n);
}

const BuiltinTables& Builtins()
{
    if (g_Builtins != nullptr)
        return *g_Builtins;
    BuiltinTables* t = ZORVO_NEW(BuiltinTables, kMemShader)();
    AddNames(t->instanceMatrices, {"glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
                                   "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"});
    auto& v = t->vectors;
    AddRange(v, "zorvo_LightColor", 0, 7);
    AddRange(v, "zorvo_LightPosition", 0, 7);
    AddRange(v, "zorvo_SpotDirection", 0, 7);
    AddRange(v, "zorvo_LightAtten", 0, 7);
    AddNames(v, {"zorvo_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
                 "_WorldSpaceCameraPos", "zorvo_WorldTransformParams", "_ProjectionParams", "_ScreenParams",
                 "_ZBufferParams", "zorvo_OrthoParams", "_LightPositionRange", "zorvo_Ambient", "zorvo_LightmapFade"});
    AddRange(v, "_ShadowOffsets", 0, 3);
    AddNames(v, {"_LightShadowData", "zorvo_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar"});
    AddRange(v, "zorvo_ShadowSplitSpheres", 0, 3);
    AddNames(v, {"zorvo_ShadowSplitSqRadii", "zorvo_ShadowCascadeScales", "zorvo_ShadowFadeCenterAndType",
                 "zorvo_LODFade", "zorvo_LightmapST", "zorvo_DynamicLightmapST", "zorvo_SHAr", "zorvo_SHAg",
                 "zorvo_SHAb", "zorvo_SHBr", "zorvo_SHBg", "zorvo_SHBb", "zorvo_SHC", "_Time", "_SinTime",
                 "_CosTime", "_PiTime", "zorvo_DeltaTime", "zorvo_4LightPosX0", "zorvo_4LightPosY0",
                 "zorvo_4LightPosZ0", "zorvo_4LightAtten0", "zorvo_FogStart", "zorvo_FogEnd", "zorvo_FogDensity",
                 "zorvo_FogColor", "zorvo_FogParams", "zorvo_ColorSpaceGrey", "zorvo_ColorSpaceDouble",
                 "zorvo_ColorSpaceLuminance", "zorvo_LightGammaCorrectionConsts", "zorvo_NPOTScale"});
    AddRange(v, "zorvo_CameraWorldClipPlanes", 0, 5);
    AddNames(v, {"zorvo_AmbientSky", "zorvo_AmbientEquator", "zorvo_AmbientGround", "zorvo_ColorSpaceDielectricSpec"});
    AddRange(v, "_PlanarReflection", 0, 2);
    AddRange(v, "_PlanarReflectionTangent", 0, 2);
    AddRange(v, "_PlanarReflectionBiTangent", 0, 2);
    AddNames(v, {"zorvo_SpecCube0_HDR", "zorvo_SpecCube0_BoxMax", "zorvo_SpecCube0_BoxMin",
                 "zorvo_SpecCube0_ProbePosition", "zorvo_SpecCube1_HDR", "zorvo_SpecCube1_BoxMax",
                 "zorvo_SpecCube1_BoxMin", "zorvo_SpecCube1_ProbePosition"});
    AddNames(t->matrices, {"zorvo_MatrixV", "glstate_matrix_projection", "zorvo_MatrixVP", "_WorldToCamera",
                           "_CameraToWorld", "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3",
                           "zorvo_LightmapMatrix", "_Projector", "_ProjectorDistance", "_ProjectorClip",
                           "_GUIClipTextureMatrix", "_LightMatrix0", "zorvo_CameraProjection",
                           "zorvo_CameraInvProjection"});
    AddNames(t->textures, {"white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump",
                           "blackCube", "lightmap", "zorvo_Lightmap", "zorvo_LightmapInd", "zorvo_DynamicLightmap",
                           "zorvo_DynamicDirectionality", "zorvo_DynamicNormal", "_DitherMaskLOD",
                           "_DitherMaskLOD2D", "zorvo_RandomRotation16", "zorvo_NHxRoughness", "zorvo_SpecCube0",
                           "zorvo_SpecCube1"});
    AddRange(t->textures, "_PlanarReflectionTex", 0, 2);

    // Aliases live in a second array so that their names outlive the lookup lists.
    static ShaderVector<ShaderString>* aliases = nullptr;
    if (aliases == nullptr)
    {
        aliases = ZORVO_NEW(ShaderVector<ShaderString>, kMemShader)();
        aliases->reserve(32);
    }
    else
        aliases->clear();
    auto fill = [](const ShaderVector<ShaderString>& names, ShaderVector<BuiltinTables::Entry>& list) {
        for (size_t i = 0; i < names.size(); ++i)
            list.push_back({names[i].c_str(), (int)i});
    };
    auto alias = [&](ShaderVector<BuiltinTables::Entry>& list, ShaderString name, int index) {
        aliases->push_back(std::move(name));
        list.push_back({nullptr, index});
    };
    fill(t->instanceMatrices, t->instanceList);
    fill(t->vectors, t->vectorList);
    for (int i = 0; i < 4; ++i)
    {
        ShaderString light = ShaderString("glstate_light") + char('0' + i);
        alias(t->vectorList, light + "_diffuse", i);
        alias(t->vectorList, light + "_position", 8 + i);
        alias(t->vectorList, light + "_attenuation", 24 + i);
        alias(t->vectorList, light + "_spotDirection", 16 + i);
    }
    fill(t->matrices, t->matrixList);
    alias(t->matrixList, "zorvo_World2Shadow", 5);
    for (int i = 0; i < 4; ++i)
    {
        ShaderString name("zorvo_World2Shadow");
        name.push_back(char('0' + i));
        alias(t->matrixList, name, 5 + i);
    }
    fill(t->textures, t->textureList);
    // The alias array no longer reallocates: point the alias entries at their names.
    size_t next = 0;
    for (auto* list : {&t->vectorList, &t->matrixList})
        for (auto& e : *list)
            if (e.name == nullptr)
                e.name = (*aliases)[next++].c_str();
    auto byName = [](const BuiltinTables::Entry& a, const BuiltinTables::Entry& b) { return std::strcmp(a.name, b.name) < 0; };
    for (auto* list : {&t->instanceList, &t->vectorList, &t->matrixList, &t->textureList})
        std::stable_sort(list->begin(), list->end(), byName);
    g_Builtins = t;
    return *t;
}

bool FindIn(const ShaderVector<BuiltinTables::Entry>& list, const char* name, int& index)
{
    for (const auto& e : list)
        if (std::strcmp(e.name, name) == 0)
        {
            index = e.index;
            return true;
        }
    return false;
}

struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct PropertyNameRegistry
{
    Quillon::ShaderMap<const char*, int32_t, NameLess> names;
    ShaderVector<const char*> list;
    int32_t nextIndex = 0;
};

PropertyNameRegistry* g_Registry = nullptr;
// Loading threads read materials and make shaders (and so name properties) while the main thread
// does the same. Re-entrant: the registry's creation enters the waiting names through Init. Made on
// first use: names are entered from static initialisers of other files too.
std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

struct PendingRequest
{
    int32_t* handle;
    const char* name;
};
PendingRequest g_Pending[500];
int g_PendingCount = 0;

const char* CopyName(const char* name)
{
    size_t length = std::strlen(name) + 1;
    char* copy = (char*)ZORVO_MALLOC(kMemShader, length);
    std::memcpy(copy, name, length);
    return copy;
}

// Start-up entry of the registry.
void* g_RegistryInitEntry = RegisterStaticInitEntry(nullptr, InitPropertyNameRegistry, CleanupPropertyNameRegistry, 0);
}

namespace BuiltinShaderParamNames
{
bool FindVector(const char* name, int& index) { return FindIn(Builtins().vectorList, name, index); }
bool FindMatrix(const char* name, int& index) { return FindIn(Builtins().matrixList, name, index); }
bool FindTexture(const char* name, int& index) { return FindIn(Builtins().textureList, name, index); }
bool FindInstanceMatrix(const char* name, int& index) { return FindIn(Builtins().instanceList, name, index); }
const char* GetVectorName(int index) { return Builtins().vectors[index].c_str(); }
const char* GetMatrixName(int index) { return Builtins().matrices[index].c_str(); }
const char* GetTextureName(int index) { return Builtins().textures[index].c_str(); }
const char* GetInstanceMatrixName(int index) { return Builtins().instanceMatrices[index].c_str(); }
}

void FastPropertyName::Init(int32_t& handle, const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryLock());
    if (g_Registry == nullptr)
    {
        if (g_PendingCount < 500)
            g_Pending[g_PendingCount++] = {&handle, name};
        return;
    }
    auto it = g_Registry->names.find(name);
    if (it != g_Registry->names.end())
    {
        handle = it->second;
        return;
    }
    const char* copy = CopyName(name);
    int index = 0;
    int32_t value;
    if (BuiltinShaderParamNames::FindVector(name, index))
        value = int32_t(uint32_t(index) | kShaderPropBuiltinVector);
    else if (BuiltinShaderParamNames::FindMatrix(name, index))
        value = int32_t(uint32_t(index) | kShaderPropBuiltinMatrix);
    else if (BuiltinShaderParamNames::FindTexture(name, index))
        value = int32_t(uint32_t(index) | kShaderPropBuiltinTexture);
    else
    {
        value = g_Registry->nextIndex++;
        g_Registry->list.push_back(copy);
    }
    handle = value;
    g_Registry->names.emplace(copy, value);
}

const char* FastPropertyName::GetName(int32_t handle)
{
    if (handle == -1)
        return "<noninit>";
    int index = int(uint32_t(handle) & kShaderPropIndexMask);
    switch (uint32_t(handle) & kShaderPropBuiltinMask)
    {
    case kShaderPropBuiltinMatrix:
        return index < kBuiltinMatrixParamCount ? BuiltinShaderParamNames::GetMatrixName(index) : "<noninit>";
    case kShaderPropBuiltinTexture:
        return index < kBuiltinTexParamCount ? BuiltinShaderParamNames::GetTextureName(index) : "<noninit>";
    case kShaderPropBuiltinVector:
        return index < kBuiltinVectorParamCount ? BuiltinShaderParamNames::GetVectorName(index) : "<noninit>";
    default:
    {
        std::lock_guard<std::recursive_mutex> lock(RegistryLock());
        if (g_Registry != nullptr && index < (int)g_Registry->list.size())
            return g_Registry->list[index];
        return "<noninit>";
    }
    }
}

int32_t PropertyNameToIndex(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryLock());
    if (g_Registry == nullptr)
        InitPropertyNameRegistry();
    auto it = g_Registry->names.find(name);
    if (it != g_Registry->names.end())
        return it->second;
    int32_t handle = -1;
    FastPropertyName::Init(handle, name);
    return handle;
}

uint32_t ComputePropertyNameHash(const char* name)
{
    uint32_t crc = Crc32Update(Crc32Begin(), name, std::strlen(name));
    return Crc32Finish(crc) & 0x0FFFFFFFu;
}

int32_t FindPropertyNameByHash(uint32_t hash)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryLock());
    int32_t result = -1;
    if (g_Registry == nullptr)
        return result;
    for (const auto& entry : g_Registry->names)
        if (ComputePropertyNameHash(entry.first) == hash)
            result = entry.second;
    return result;
}

void InitPropertyNameRegistry(void*)
{
    (void)g_RegistryInitEntry;
    std::lock_guard<std::recursive_mutex> lock(RegistryLock());
    if (g_Registry != nullptr)
        return;
    Builtins();
    g_Registry = ZORVO_NEW(PropertyNameRegistry, kMemShader)();
    for (int i = 0; i < g_PendingCount; ++i)
        FastPropertyName::Init(*g_Pending[i].handle, g_Pending[i].name);
}

void CleanupPropertyNameRegistry(void*)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryLock());
    if (g_Registry == nullptr)
        return;
    for (auto& entry : g_Registry->names)
        ZORVO_FREE(kMemShader, (void*)entry.first);
    ZORVO_DELETE(g_Registry, kMemShader);
    g_Registry = nullptr;
}

bool IsPropertyNameRegistryCreated()
{
    return g_Registry != nullptr;
}

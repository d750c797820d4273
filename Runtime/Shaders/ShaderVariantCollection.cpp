#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_OBJECT_CLASS(ShaderVariantCollection)

namespace
{
struct StoredVariant
{
    DECLARE_SERIALIZE(VariantInfo)
    std::string keywords;
    int passType = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(keywords, "keywords");
        transfer.Transfer(passType, "passType");
    }
};

// Typed "set" in the stored form; kept as an array in stream order.
struct StoredVariantSet
{
    std::vector<StoredVariant> items;
};

struct StoredShaderInfo
{
    DECLARE_SERIALIZE(ShaderInfo)
    StoredVariantSet variants;
    template<class TF>
    void Transfer(TF& transfer) { transfer.Transfer(variants, "variants"); }
};

// Typed "map" in the stored form; read as pairs in stream order so that a repeated shader keeps its
// first entry.
struct StoredShaderMap
{
    std::vector<std::pair<PPtr<Shader>, StoredShaderInfo>> items;
};
}

template<>
struct SerializeTraits<StoredShaderMap>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = true;
    template<class TransferFunction>
    static void Transfer(StoredShaderMap& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data.items); }
};

template<>
struct SerializeTraits<StoredVariantSet>
{
    static const char* GetTypeString() { return "set"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(StoredVariantSet& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data.items); }
};

ShaderVariantCollection::ShaderVariantCollection(int memLabel) : NamedObject(memLabel), m_WarmedUp(false) {}

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredShaderMap stored;
    if (!transfer.IsReading())
        for (const auto& [shader, info] : m_Shaders)
        {
            StoredShaderInfo s;
            for (const VariantInfo& v : info.variants)
            {
                StoredVariant sv;
                v.keywords.ToString(sv.keywords);
                sv.passType = v.passType;
                s.variants.items.push_back(sv);
            }
            stored.items.emplace_back(shader, s);
        }
    transfer.Transfer(stored, "m_Shaders");
    if (transfer.IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        std::map<PPtr<Shader>, ShaderInfo, ShaderPPtrLess> result;
        for (const auto& [shader, s] : stored.items)
        {
            ShaderInfo info;
            for (const StoredVariant& sv : s.variants.items)
            {
                VariantInfo v;
                ParseShaderKeywords(sv.keywords.c_str(), v.keywords);
                v.passType = sv.passType;
                info.variants.push_back(v);
            }
            result.emplace(shader, std::move(info));
        }
        m_Shaders = std::move(result);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    m_WarmedUp = true;
    m_WarmedPasses.clear();
    if (m_Shaders.empty())
        return;
    Quillon::ShaderDevice& device = Quillon::GetShaderDevice();
    bool began = false;
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
        began = true;
    }
    if (device.GetRenderer() != 4 && device.PrepareWarmUpTriangle())
    {
        device.PushWarmUpMatrices();
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        ShaderKeywordSet saved = globals.keywords;
        WarmUpVariants();
        globals.keywords = saved;
        device.PopWarmUpMatrices();
    }
    if (began)
        device.EndFrame();
}

void ShaderVariantCollection::WarmUpVariants()
{
    Quillon::ShaderDevice& device = Quillon::GetShaderDevice();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    for (const auto& [ref, info] : m_Shaders)
    {
        Shader* shader = ref;
        if (shader == nullptr || shader->GetParsedForm() == nullptr)
            continue;
        Quillon::RuntimeShader& form = *shader->GetParsedForm();
        for (const VariantInfo& v : info.variants)
        {
            if (v.passType < 0 || v.passType > 11)
                continue;
            int maxLOD = Shader::GetGlobalMaximumLOD();
            Quillon::Pass* found = nullptr;
            for (Quillon::SubShader* s : form.subShaders)
            {
                if (s->lod > maxLOD || s->passes.empty())
                    continue;
                for (Quillon::Pass* p : s->passes)
                    if (p->state.lightMode == v.passType)
                    {
                        found = p;
                        break;
                    }
                if (found != nullptr)
                    break;
            }
            if (found == nullptr || found->type != Quillon::kPassNormal)
                continue;
            globals.keywords = v.keywords;
            const Quillon::ParserChannelAssigns* channels = found->ApplyPass(0, form.defaults, globals, &form);
            device.DrawWarmUpTriangle(channels);
            m_WarmedPasses.emplace_back(shader->GetInstanceID(), v.passType);
        }
    }
}

void RegisterShaderVariantCollectionClass()
{
    SetClassImplementation(ClassID_ShaderVariantCollection, &ShaderVariantCollection::ProduceInstance,
                           int(sizeof(ShaderVariantCollection)));
}

#include "Runtime/Textures/ProceduralMaterial.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Textures/ProceduralLinking.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/CommonStrings.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// Identifier sets are stored as "set" over an ascending "Array" of their values.
template<>
struct SerializeTraits<std::set<uint32_t>>
{
    typedef std::set<uint32_t> ContainerType;
    static const char* GetTypeString() { return CommonString::gLiteral_set; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(ContainerType& data, TransferFunction& transfer)
    {
        std::vector<uint32_t> values(data.begin(), data.end());
        transfer.TransferSTLStyleArray(values);
        if constexpr (TransferFunction::IsReading())
            data = std::set<uint32_t>(values.begin(), values.end());
    }
};

int GetSubstanceInputComponentCount(int internalType)
{
    switch (internalType)
    {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        case 4: return 1;
        case 8: return 2;
        case 9: return 3;
        case 10: return 4;
        default: return 0;
    }
}

bool IsSubstanceIntegerType(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
    transfer.Align();
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Align();
    int32_t storedType = type;
    transfer.Transfer(storedType, "type");
    type = storedType;
    transfer.Transfer(value, "value");
    int32_t storedInternalType = internalType;
    transfer.Transfer(storedInternalType, "internalType");
    internalType = storedInternalType;
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (TransferFunction::IsReading())
    {
        // A loaded input is pushed at the next generation and not announced until it changes.
        flags = (flags & ~uint32_t(kSubstanceInputAnnounce | kSubstanceInputPush)) | kSubstanceInputPush;
        linkedIdentifier = internalIdentifier;
    }
}

IMPLEMENT_OBJECT_CLASS(ProceduralMaterial)

ProceduralMaterial::ProceduralMaterial(int memLabel) : Material(memLabel)
{
}

ProceduralMaterial::~ProceduralMaterial() = default;

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Material::CleanupBeforeDestroy();
    InvalidateSubstance();
    // Textures can outlive their material: they must not keep pointing at it.
    for (const PPtr<ProceduralTextureReference>& reference : m_Textures)
    {
        ProceduralTexture* texture = PPtr<ProceduralTexture>(reference.GetInstanceID());
        if (texture != nullptr && texture->GetOwner() == this)
            texture->SetOwner(nullptr);
    }
}

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Data.inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

namespace
{
// Halves round up (2.5 gives 3, -2.5 gives -2); whole numbers stay as they are, negative ones
// included (taking the integer part of v + 0.5 toward zero would turn -5 into -4).
float ProceduralRoundedComponent(float v)
{
    return std::floor(v + 0.5f);
}

bool ProceduralIsBuiltInSizeOrSeed(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}
} // namespace

void ProceduralMaterial::PostLoad(int mode)
{
    Material::PostLoad(mode);
    m_Data.materialID = GetInstanceID();
    SetupSubstanceData();
    FixAlphaSourceUIDs();
    SubstanceSystem* system = GetSubstanceSystem();
    if (m_Data.loadingBehavior != 0 && m_Data.loadingBehavior != 5)
    {
        m_PendingGenerations = 1;
        if (system != nullptr && (m_Data.flags & kProceduralBroken) == 0)
            system->QueueRebuild(*this, kSubstanceRebuildModeGeneration);
    }
    if (system != nullptr && (m_Data.flags & 0x4u) != 0)
        system->RegisterAnimatedMaterial(*this);
}

void ProceduralMaterial::SetupSubstanceData()
{
    if (m_Textures.empty())
    {
        m_Data.flags |= kProceduralBroken;
        return;
    }
    SubstanceArchive* archive = m_SubstancePackage;
    m_Data.SetPackageData(archive != nullptr ? &archive->GetData() : nullptr);
    if (archive == nullptr && m_Data.loadingBehavior != 3)
    {
        m_Data.flags |= kProceduralBroken;
        return;
    }
    size_t image = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.internalType != 5)
            continue;
        Texture2D* texture = input.value.texture;
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        if (m_Data.textureInputs.size() <= image)
            m_Data.textureInputs.push_back(SubstanceTextureInput());
        m_Data.textureInputs[image++].textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    }
    m_Data.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = PPtr<ProceduralTexture>(m_Textures[i].GetInstanceID());
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTextureReference>();
            m_Data.outputs[i] = ProceduralTextureOutput();
            m_Data.flags |= kProceduralBroken;
            return;
        }
        m_Data.outputs[i] = texture->GetOutput();
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

void ProceduralMaterial::FixAlphaSourceUIDs()
{
    for (ProceduralTextureOutput& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || (output.alphaSourceUID >> 32) != 0)
            continue;
        for (const ProceduralTextureOutput& source : m_Data.outputs)
        {
            if (source.type == output.alphaSource)
            {
                output.alphaSourceUID |= source.substanceTextureUID & 0xFFFFFFFF00000000ull;
                break;
            }
        }
    }
}

void ProceduralMaterial::SetInputValue(SubstanceInput* input, const SubstanceValue& given)
{
    if (input == nullptr)
        return;
    SubstanceValue value = given;
    const int components = GetSubstanceInputComponentCount(input->internalType);
    const bool integer = IsSubstanceIntegerType(input->internalType);
    if (input->type == kSubstanceInputEnum && !input->enumValues.empty())
    {
        const int32_t wanted = int32_t(value.scalar[0]);
        bool found = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            found = found || item.value == wanted;
        if (!found)
            value.scalar[0] = float(input->enumValues[0].value);
    }
    else if ((input->flags & kSubstanceInputClamp) != 0)
    {
        for (int i = 0; i < components; ++i)
        {
            float v = value.scalar[i];
            float lo = input->minimum, hi = input->maximum;
            if (integer)
            {
                v = ProceduralRoundedComponent(v);
                lo = std::trunc(lo);
                hi = std::trunc(hi);
            }
            if (v < lo)
                v = lo;
            else if (v > hi)
                v = hi;
            value.scalar[i] = v;
        }
    }
    else if (integer)
    {
        for (int i = 0; i < components; ++i)
            value.scalar[i] = ProceduralRoundedComponent(value.scalar[i]);
    }

    bool changed = false;
    if (input->type == kSubstanceInputTexture)
    {
        if (input->value.texture.GetInstanceID() != value.texture.GetInstanceID())
            input->value.texture = value.texture;
        changed = true;
    }
    else if (std::memcmp(input->value.scalar, value.scalar, sizeof(float) * size_t(components)) != 0)
    {
        std::memcpy(input->value.scalar, value.scalar, sizeof(float) * size_t(components));
        changed = true;
    }
    if (changed)
    {
        input->flags |= kSubstanceInputChanged;
        if (m_Data.loadingBehavior == 4 || m_Data.loadingBehavior == 5)
            m_Data.flags |= kProceduralCacheStale;
    }
    if ((m_Data.flags & kProceduralConstSizeAndSeed) != 0 && ProceduralIsBuiltInSizeOrSeed(input->name))
    {
        // The size and seed are built into the linked graph: a new value needs a new link.
        m_Data.flags &= ~uint32_t(kProceduralConstSizeAndSeed);
        InvalidateSubstance();
        SubstanceArchive* archive = m_SubstancePackage;
        m_Data.SetPackageData(archive != nullptr ? &archive->GetData() : nullptr);
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->QueueMaterial(*this);
    }
}

void ProceduralMaterial::SetInputValueByName(const std::string& name, const SubstanceValue& value)
{
    if ((m_Data.flags & kProceduralBroken) != 0)
        return;
    SetInputValue(FindInput(name), value);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_Data.animationUpdateRate <= 0)
        return;
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_Data.animationUpdateRate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        SubstanceValue value;
        value.scalar[0] = time;
        SetInputValueByName("$time", value);
        RebuildTextures();
    }
}

void ProceduralMaterial::RebuildTextures()
{
    ++m_PendingGenerations;
    if ((m_Data.flags & kProceduralRecreateTextures) != 0)
    {
        RecreateTextures();
        return;
    }
    if (m_Data.loadingBehavior == 3)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueRebuild(*this, kSubstanceRebuildModeGeneration);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone =
        static_cast<ProceduralMaterial*>(ProduceObject(ClassID_ProceduralMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    clone->ResetToDefaults();
    clone->PostLoad(kPostLoadCreated); // no textures yet: unusable and nothing queued
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Data.prototypeName = m_Data.prototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    clone->m_Textures = m_Textures;
    clone->m_Data.animationUpdateRate = m_Data.animationUpdateRate;
    clone->m_Data.inputs = m_Data.inputs;
    const uint32_t dropped = kProceduralConstSizeAndSeed | kProceduralLinkedInPackage | kProceduralRecreateTextures;
    clone->m_Data.flags = (m_Data.flags & ~dropped) | kProceduralLinkedInPackage | kProceduralRecreateTextures;
    clone->m_Data.loadingBehavior = m_Data.loadingBehavior;
    clone->SetupSubstanceData();
    return clone;
}

void ProceduralMaterial::RecreateTextures()
{
    m_Data.flags &= ~uint32_t(kProceduralRecreateTextures);
    if (m_Data.loadingBehavior == 3)
        return;
    for (PPtr<ProceduralTextureReference>& entry : m_Textures)
    {
        ProceduralTexture* source = PPtr<ProceduralTexture>(entry.GetInstanceID());
        ProceduralTexture* copy = source != nullptr ? source->CloneForMaterial(this) : nullptr;
        entry = PPtr<ProceduralTextureReference>(copy != nullptr ? copy->GetInstanceID() : 0);
    }
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kSubstanceInputPush;
    SetupSubstanceData();
    if (m_Data.loadingBehavior == 0 || m_Data.loadingBehavior == 5)
        m_Data.flags |= kProceduralGenerateAnyway;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueMaterial(*this);
}

void ProceduralMaterial::IntegrateSubstanceData(const ProceduralMaterialData& copy)
{
    std::vector<SubstanceValue> values;
    values.reserve(m_Data.inputs.size());
    for (const SubstanceInput& input : m_Data.inputs)
        values.push_back(input.value);
    // An input changed on this thread while the copy was away still keeps the disk cache out.
    const uint32_t stale = m_Data.flags & kProceduralCacheStale;
    m_Data = copy;
    m_Data.flags |= stale;
    for (size_t i = 0; i < values.size() && i < m_Data.inputs.size(); ++i)
        m_Data.inputs[i].value = values[i];
    for (size_t i = 0; i < m_Data.outputs.size() && i < m_Textures.size(); ++i)
    {
        ProceduralTextureOutput& output = m_Data.outputs[i];
        ProceduralTexture* texture = PPtr<ProceduralTexture>(m_Textures[i].GetInstanceID());
        if (texture == nullptr)
            continue;
        texture->UpdateOutput(output);
        output.generated = texture->GetOutput().generated;
    }
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    std::vector<int> ids;
    FindObjectIDsOfType(ClassID_ProceduralMaterial, ids, true);
    if (ids.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
        system->WaitForCompletion(nullptr);
    for (int id : ids)
    {
        ProceduralMaterial* material = PPtr<ProceduralMaterial>(id);
        if (material == nullptr)
            continue;
        bool regenerate = reload;
        if (unload)
        {
            for (const PPtr<ProceduralTextureReference>& entry : material->m_Textures)
            {
                ProceduralTexture* texture = PPtr<ProceduralTexture>(entry.GetInstanceID());
                if (texture == nullptr)
                    continue;
                const int32_t state = texture->GetOutput().uploadState;
                if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
                {
                    texture->ResetUploadedSize();
                    texture->ReleaseGpuTexture(false);
                }
                else
                    regenerate = false;
            }
        }
        material->m_Data.flags |= kProceduralReloaded;
        if (!regenerate)
            continue;
        if (material->m_Data.loadingBehavior == 3)
        {
            for (const PPtr<ProceduralTextureReference>& entry : material->m_Textures)
                if (ProceduralTexture* texture = PPtr<ProceduralTexture>(entry.GetInstanceID()))
                    texture->RestoreGpuTexture();
            continue;
        }
        for (SubstanceInput& input : material->m_Data.inputs)
            input.flags |= kSubstanceInputPush;
        material->RebuildTextures();
    }
    if (system != nullptr)
        system->WaitForCompletion(nullptr);
}

void* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_Data.linkedData != nullptr ? m_Data.linkedData->record.handle : nullptr;
}

void ProceduralMaterial::InvalidateSubstance()
{
    if (m_Data.linkedData != nullptr)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->UnregisterMaterialFromArchive(m_Data.linkedData->record.handle, GetInstanceID());
    }
    m_Data.SetLinkedData(nullptr);
    m_Data.SetPackageData(nullptr);
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kSubstanceInputPush;
}

void ProceduralMaterial::ApplyPrototypeNameRule()
{
    if (m_Data.prototypeName.empty())
        m_Data.prototypeName = GetName();
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool legacySize = false;
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        // Data of the oldest layout holds one size for both sides.
        legacySize = transfer.IsOldVersion(2);
        if (legacySize)
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.DidReadLastField())
                m_Width = m_Height = maximumSize;
        }
    }
    if (!legacySize)
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        m_GenerateMipmaps = true;
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Data.flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
        m_Data.loadingBehavior = int32_t(m_Data.flags & kProceduralLegacyLoading);
    // The stale-cache mark never outlives a pass; the legacy loading bit only its first read.
    m_Data.flags &= ~uint32_t(kProceduralCacheStale);
    if constexpr (TransferFunction::IsReading())
        m_Data.flags &= ~uint32_t(kProceduralLegacyLoading);
    transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Data.inputs, "m_Inputs");
    ApplyPrototypeNameRule();
    transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
    transfer.Align();
    ApplyPrototypeNameRule();
    transfer.Transfer(m_Data.animationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Data.hash, "m_Hash");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

namespace
{
// A renderer's own copy of a shared procedural material is a procedural clone.
Material* ProceduralMaterialInstanceClone(Material& source)
{
    ProceduralMaterial* procedural = dynamic_cast<ProceduralMaterial*>(&source);
    return procedural != nullptr ? procedural->Clone() : nullptr;
}
} // namespace

void RegisterProceduralMaterialClass()
{
    SetClassImplementation(ClassID_ProceduralMaterial, &ProceduralMaterial::ProduceInstance, int(sizeof(ProceduralMaterial)));
    Material::SetInstanceCloneHook(&ProceduralMaterialInstanceClone);
    // Textures dropped and made again (device reset, master texture limit) bring the outputs back.
    SetProceduralTextureReloadHook(&ProceduralMaterial::ReloadAll);
}

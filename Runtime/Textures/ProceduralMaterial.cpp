#include "Runtime/Textures/ProceduralMaterial.h"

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

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Data.inputs)
        if (input.name == name)
            return &input;
    return nullptr;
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
    transfer.Transfer(m_Width, "m_Width");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        // Data of the oldest layout holds one size for both sides instead.
        if (!transfer.DidReadLastField())
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.DidReadLastField())
                m_Width = m_Height = maximumSize;
        }
    }
    transfer.Transfer(m_Height, "m_Height");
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

void RegisterProceduralMaterialClass()
{
    SetClassImplementation(ClassID_ProceduralMaterial, &ProceduralMaterial::ProduceInstance, int(sizeof(ProceduralMaterial)));
}

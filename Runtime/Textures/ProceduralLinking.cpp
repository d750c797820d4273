#include "Runtime/Textures/ProceduralLinking.h"

#include <climits>
#include <cstring>

#include "Platform/Substance/ProceduralKit.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The material whose identifiers the linker renames while its graph is pushed. Linking runs only
// while the procedural-material system processes its queue, one batch at a time.
ProceduralMaterialData* gLinkCurrentMaterial = nullptr;

uint32_t LinkAlphaGraphUID(const ProceduralTextureOutput& output) { return uint32_t(output.alphaSourceUID >> 32); }
uint32_t LinkAlphaLinkedUID(const ProceduralTextureOutput& output) { return uint32_t(output.alphaSourceUID); }
void LinkSetLinkedUID(ProceduralTextureOutput& output, uint32_t uid)
{
    output.substanceTextureUID = (output.substanceTextureUID & 0xFFFFFFFF00000000ull) | uid;
}
void LinkSetAlphaLinkedUID(ProceduralTextureOutput& output, uint32_t uid)
{
    output.alphaSourceUID = (output.alphaSourceUID & 0xFFFFFFFF00000000ull) | uid;
}

bool LinkIsSizeOrSeed(const SubstanceInput& input)
{
    return input.name == "$outputsize" || input.name == "$randomseed";
}

void LinkIdentifierCallback(uint32_t kind, uint32_t previous, uint32_t renamed)
{
    ProceduralMaterialData* material = gLinkCurrentMaterial;
    if (material == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralTextureOutput& output : material->outputs)
        {
            if (GetProceduralGraphUID(output) == previous)
                LinkSetLinkedUID(output, renamed);
            if (LinkAlphaGraphUID(output) == previous)
                LinkSetAlphaLinkedUID(output, renamed);
        }
        return;
    }
    for (SubstanceInput& input : material->inputs)
    {
        if (input.internalIdentifier == previous)
        {
            input.linkedIdentifier = renamed;
            return;
        }
    }
}

void LinkMarkBroken(const std::vector<ProceduralMaterialData*>& materials)
{
    for (ProceduralMaterialData* material : materials)
        material->flags |= kProceduralBroken;
}

KitSubstanceHandle* LinkCreateHandle(const uint8_t* data, size_t size)
{
    ProceduralKit::Package package;
    if (!ProceduralKit::ReadPackage(data, size, package, nullptr))
        return nullptr;
    return ZORVO_NEW(KitSubstanceHandle, kMemSubstance)(package);
}

// Fills internalIdentifier of every input from the package graph's own description.
bool LinkIdentifyInputs(ProceduralMaterialData& material)
{
    const dynamic_array<uint8_t>& bytes = material.packageData->m_PackageData;
    ProceduralKit::Linker linker(nullptr);
    if (linker.PushPackage(bytes.data(), bytes.size()) != 0)
        return false;
    ProceduralKit::Package package;
    ProceduralKit::ReadPackage(bytes.data(), bytes.size(), package, nullptr);
    for (const ProceduralKit::OutputDesc& output : package.outputs)
        linker.SelectOutputs(1, output.identifier);
    const uint8_t* linked = nullptr;
    size_t linkedSize = 0;
    if (linker.Link(&linked, &linkedSize) != 0)
        return false;
    KitSubstanceHandle* handle = LinkCreateHandle(linked, linkedSize);
    if (handle == nullptr)
        return false;
    for (SubstanceInput& input : material.inputs)
    {
        ProceduralKit::InputDesc desc;
        if (handle->GetInputDesc(input.internalIndex, desc) == 0)
            input.internalIdentifier = desc.identifier;
    }
    ZORVO_DELETE(handle, kMemSubstance);
    return true;
}

void LinkClearPushed(const std::vector<ProceduralMaterialData*>& materials)
{
    for (ProceduralMaterialData* material : materials)
    {
        if (material->packageData == nullptr)
            continue;
        material->packageData->pushed = false;
        material->packageData->pushedNames.clear();
    }
}
} // namespace

KitSubstanceHandle::~KitSubstanceHandle()
{
    ReleaseStaging();
}

void KitSubstanceHandle::ReleaseStaging()
{
    for (auto& entry : staging)
    {
        ZORVO_DELETE(entry.second.image, kMemSubstance);
        ZORVO_FREE(kMemSubstance, entry.second.buffer);
    }
    staging.clear();
}

void LinkedSubstanceData::Release()
{
    if (refCount.fetch_sub(1) != 1)
        return;
    if (record.handle != nullptr)
    {
        SubstanceSystem* system = GetSubstanceSystem();
        if (system != nullptr)
            system->RemoveArchive(&record);
        if (system != nullptr && GetSubstanceKit() != nullptr)
            system->ReleaseKitHandle(record.handle);
        else if (const SubstanceKit* kit = GetSubstanceKit())
            kit->handleRelease(record.handle);
        else
            ZORVO_DELETE(static_cast<KitSubstanceHandle*>(record.handle), kMemSubstance);
    }
    if (!ownedByPackage)
        ZORVO_FREE(kMemSubstance, const_cast<uint8_t*>(data));
    this->~LinkedSubstanceData();
    FreeWithLabel(this, kMemSubstance);
}

uint32_t GetProceduralGraphUID(const ProceduralTextureOutput& output) { return uint32_t(output.substanceTextureUID >> 32); }
uint32_t GetProceduralLinkedUID(const ProceduralTextureOutput& output) { return uint32_t(output.substanceTextureUID); }

// ---- Data records hold their linked data and package data -------------------------------------

ProceduralMaterialData::ProceduralMaterialData(const ProceduralMaterialData& other)
    : materialID(other.materialID)
    , textureInputs(other.textureInputs)
    , outputs(other.outputs)
    , prototypeName(other.prototypeName)
    , flags(other.flags)
    , inputs(other.inputs)
    , hash(other.hash)
    , loadingBehavior(other.loadingBehavior)
    , animationUpdateRate(other.animationUpdateRate)
{
    SetLinkedData(other.linkedData);
    SetPackageData(other.packageData);
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this == &other)
        return *this;
    // References to the new holders are taken before the old ones go.
    SetLinkedData(other.linkedData);
    SetPackageData(other.packageData);
    materialID = other.materialID;
    textureInputs = other.textureInputs;
    outputs = other.outputs;
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
    animationUpdateRate = other.animationUpdateRate;
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    SetLinkedData(nullptr);
    SetPackageData(nullptr);
}

void ProceduralMaterialData::SetLinkedData(LinkedSubstanceData* linked)
{
    if (linked != nullptr)
        linked->AddRef();
    if (linkedData != nullptr)
        linkedData->Release();
    linkedData = linked;
}

void ProceduralMaterialData::SetPackageData(SubstanceArchiveData* package)
{
    if (package != nullptr)
        package->AddRef();
    if (packageData != nullptr)
        packageData->Release(kMemSubstance);
    packageData = package;
}

// ---- Linking --------------------------------------------------------------------------------

int ShuffleOutputs(ProceduralKit::Linker& linker, std::vector<ProceduralTextureOutput>& outputs,
                   std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTextureOutput& output : outputs)
    {
        const uint32_t source = GetProceduralLinkedUID(output);
        output.shuffleSource = source;
        // Entries follow the texture's channels: A, R, G, B for ARGB32, else R, G, B, A.
        const bool argb = output.uploadFormat == kTexFormatARGB32;
        const int red = argb ? 1 : 0, green = argb ? 2 : 1, blue = argb ? 3 : 2, alpha = argb ? 0 : 3;
        ProceduralKit::ShuffleDesc shuffle;
        const auto set = [&shuffle](int entry, uint32_t from, uint32_t channel, float low, float high) {
            shuffle.channels[entry] = ProceduralKit::ShuffleChannel{from, channel, low, high};
        };
        if (output.usageMode == 3)
        {
            set(red, source, 1, 1, 0);
            set(green, source, 1, 1, 0);
            set(blue, source, 1, 1, 0);
            set(alpha, source, 0, 0, 1);
            shuffle.useRanges = 1;
        }
        else if (output.usageMode == 4)
        {
            set(red, source, 0, 0, 1);
            set(green, source, 1, 1, 0);
            set(blue, source, 2, 0, 1);
            set(alpha, source, 3, 0, 1);
            shuffle.useRanges = 1;
        }
        else
        {
            const bool inverted = output.alphaSourceIsInverted;
            const bool fromSource = output.alphaSource != 0 && LinkAlphaLinkedUID(output) != 0;
            const uint32_t alphaFrom = fromSource ? LinkAlphaLinkedUID(output) : source;
            // The grey level of an alpha source; an output without one keeps its own alpha (its red
            // channel is no alpha).
            const uint32_t alphaChannel = fromSource && output.alphaSourceIsGrayscale ? 0 : 3;
            set(red, source, 0, 0, 1);
            set(green, source, 1, 0, 1);
            set(blue, source, 2, 0, 1);
            set(alpha, alphaFrom, alphaChannel, inverted ? 1.0f : 0.0f, inverted ? 0.0f : 1.0f);
            shuffle.useRanges = inverted ? 1 : 0;
        }
        uint32_t code = 0;
        switch (output.uploadFormat)
        {
        case kTexFormatDXT1:
            code = 1;
            break;
        case kTexFormatDXT5:
            code = 17;
            break;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4:
            code = 7;
            break;
        case kTexFormatETC_RGB4:
            code = 11;
            break;
        default:
            break;
        }
        uint32_t created = 0;
        if (const int error = linker.ShuffleOutput(&created, code, uint32_t(output.mipmaps), shuffle))
            return error;
        LinkSetLinkedUID(output, created);
        if (output.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(LinkAlphaGraphUID(output)) != 0)
                    input.alteredTexturesUID.insert(GetProceduralGraphUID(output));
    }
    return 0;
}

void PackSubstances(const std::vector<ProceduralMaterialData*>& materials)
{
    if (materials.empty())
        return;
    ProceduralKit::Linker* linker = ZORVO_NEW(ProceduralKit::Linker, kMemSubstance)(&LinkIdentifierCallback);
    if (linker == nullptr)
    {
        ErrorString("Failed to initialize substance linker");
        LinkMarkBroken(materials);
        return;
    }
    std::vector<ProceduralMaterialData*> work;
    work.reserve(materials.size());
    const auto finish = [&] {
        if (linker != nullptr)
            ZORVO_DELETE(linker, kMemSubstance);
        linker = nullptr;
        LinkClearPushed(materials);
        gLinkCurrentMaterial = nullptr;
    };

    for (ProceduralMaterialData* material : materials)
    {
        if ((material->flags & kProceduralBroken) != 0 || material->loadingBehavior == 3)
            continue;
        gLinkCurrentMaterial = material;
        for (ProceduralTextureOutput& output : material->outputs)
            LinkSetLinkedUID(output, GetProceduralGraphUID(output));
        SubstanceArchiveData* package = material->packageData;
        if (package == nullptr)
        {
            ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material->materialID);
            material->flags |= kProceduralBroken;
            continue;
        }
        if (!material->inputs.empty() && material->inputs[0].internalIdentifier == 0 && !LinkIdentifyInputs(*material))
        {
            ErrorStringObject("Failed to initialize substance linker", material->materialID);
            material->flags |= kProceduralBroken;
            continue;
        }
        for (SubstanceInput& input : material->inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralTextureOutput& output : material->outputs)
            LinkSetAlphaLinkedUID(output, LinkAlphaGraphUID(output));

        if (!package->pushed || package->pushedNames.count(material->prototypeName) != 0)
        {
            if (linker->PushPackage(package->m_PackageData.data(), package->m_PackageData.size()) != 0)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material->materialID);
                material->flags |= kProceduralBroken;
                continue;
            }
            package->pushed = true;
        }
        package->pushedNames.insert(material->prototypeName);

        if (const int error = ShuffleOutputs(*linker, material->outputs, material->inputs))
        {
            ErrorStringObject(FormatString("Failed to pack substance (ShuffleOutputs, %d)", error), material->materialID);
            material->flags |= kProceduralBroken;
            continue;
        }
        if ((material->flags & kProceduralConstSizeAndSeed) != 0)
        {
            for (const SubstanceInput& input : material->inputs)
            {
                if (!LinkIsSizeOrSeed(input))
                    continue;
                const int32_t value[4] = {ProceduralKit::KitTruncate(input.value.scalar[0]), ProceduralKit::KitTruncate(input.value.scalar[1]),
                                          ProceduralKit::KitTruncate(input.value.scalar[2]), ProceduralKit::KitTruncate(input.value.scalar[3])};
                if (linker->FixInput(input.linkedIdentifier, value) != 0)
                    break;
            }
        }
        work.push_back(material);
    }
    gLinkCurrentMaterial = nullptr;

    if (work.empty())
    {
        finish();
        return;
    }
    if (linker->SelectOutputs(2, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        LinkMarkBroken(work);
        finish();
        return;
    }
    for (size_t i = work.size(); i-- > 0;)
    {
        for (const ProceduralTextureOutput& output : work[i]->outputs)
        {
            if (const int error = linker->SelectOutputs(1, output.shuffleSource))
            {
                ErrorStringObject(FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", error),
                                  work[i]->materialID);
                work[i]->flags |= kProceduralBroken;
                work.erase(work.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    if (work.empty())
    {
        finish();
        return;
    }

    LinkedSubstanceData* holder = static_cast<LinkedSubstanceData*>(
        AllocateWithLabel(sizeof(LinkedSubstanceData), 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                          __LINE__));
    if (holder == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        LinkMarkBroken(work);
        finish();
        return;
    }
    holder = new (holder) LinkedSubstanceData();
    holder->record.baseBudgetLevel = holder->idleLevel;
    holder->AddRef();

    ProceduralMaterialData* first = work.front();
    const bool single = work.size() == 1 && (first->flags & kProceduralLinkedInPackage) != 0;
    SubstanceArchiveData* firstPackage = first->packageData;
    const bool stored = single && firstPackage->HasLinkedData(first->prototypeName);
    const uint8_t* linked = nullptr;
    size_t linkedSize = 0;
    if (!stored && linker->Link(&linked, &linkedSize) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first->materialID);
        LinkMarkBroken(work);
        holder->Release();
        finish();
        return;
    }
    bool inPackage = false;
    if (single)
    {
        if (stored || firstPackage->SaveLinkedData(first->prototypeName, linked, linkedSize))
        {
            holder->data = firstPackage->GetLinkedData(first->prototypeName);
            holder->size = firstPackage->GetLinkedDataSize(first->prototypeName);
            inPackage = true;
        }
        else
            WarningString(FormatString("Failed to save SBSBIN data for material %s", first->prototypeName.c_str()));
    }
    if (!inPackage)
    {
        uint8_t* copy = static_cast<uint8_t*>(AllocateWithLabel(linkedSize, 32, kMemSubstance,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (copy == nullptr)
        {
            ErrorString("Could not allocate memory for Substance linked data");
            LinkMarkBroken(work);
            holder->Release();
            finish();
            return;
        }
        std::memcpy(copy, linked, linkedSize);
        holder->data = copy;
        holder->size = linkedSize;
    }
    // Only data that lives in the package is left to it; a copy is the holder's to free.
    holder->ownedByPackage = inPackage;
    finish();

    KitSubstanceHandle* handle = LinkCreateHandle(holder->data, holder->size);
    if (handle == nullptr)
    {
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first->materialID);
        LinkMarkBroken(work);
        holder->Release();
        return;
    }
    holder->record.handle = handle;

    for (ProceduralMaterialData* material : work)
    {
        bool described = true;
        for (SubstanceInput& input : material->inputs)
        {
            input.internalIndex = ~0u;
            ProceduralKit::InputDesc desc;
            for (uint32_t n = 0; handle->GetInputDesc(n, desc) == 0; ++n)
            {
                if (desc.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = n;
                    break;
                }
            }
            if (input.internalIndex == ~0u &&
                !((material->flags & kProceduralConstSizeAndSeed) != 0 && LinkIsSizeOrSeed(input)))
                described = false;
        }
        if (!described)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material->materialID);
            material->flags |= kProceduralBroken;
            continue;
        }
        holder->users.fetch_add(1);
        material->flags |= kProceduralLinkedNow;
        material->SetLinkedData(holder);
    }
    holder->Release();
}

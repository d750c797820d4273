#include "Runtime/Textures/ProceduralKitServices.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Platform/Substance/ProceduralKit.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// One linked material: the kit instance and the outputs of its last computation.
struct KitServicesHandle
{
    explicit KitServicesHandle(const ProceduralKit::Package& package)
        : instance(package)
    {
    }
    struct Output
    {
        uint32_t uid;
        int width;
        int height;
        std::vector<uint8_t> pixels;
    };
    ProceduralKit::Instance instance;
    std::vector<Output> outputs;
};

struct KitServicesSnapshot : ProceduralMaterialSnapshot
{
    ProceduralMaterialData data;
};

int gKitServicesContextToken = 0;
ProceduralCacheFolderProvider gKitServicesCacheFolders = nullptr;

// The size of every output buffer handed to the procedural-material system, until its texture takes it.
Mutex gKitServicesSizeMutex;
std::map<const void*, std::pair<int, int>> gKitServicesBufferSizes;

KitServicesHandle* KitServicesHandleOf(SubstanceHandle handle) { return static_cast<KitServicesHandle*>(handle); }

int KitServicesContextInit(SubstanceContext* context, void*, uint32_t, int)
{
    *context = &gKitServicesContextToken;
    return 0;
}
int KitServicesContextRelease(SubstanceContext) { return 0; }
int KitServicesSetCallback(SubstanceContext, int, void*) { return 0; }
int KitServicesHandleRelease(SubstanceHandle handle)
{
    ZORVO_DELETE(KitServicesHandleOf(handle), kMemSubstance);
    return 0;
}
int KitServicesPushSettings(SubstanceHandle, int, const void*, void*, int) { return 0; }
int KitServicesApplySettings(SubstanceHandle, int) { return 0; }

int KitServicesGetOutputDesc(SubstanceHandle handle, uint32_t index, SubstanceOutputDesc* desc)
{
    KitServicesHandle* state = KitServicesHandleOf(handle);
    if (state == nullptr || index >= state->outputs.size())
        return 1;
    const KitServicesHandle::Output& output = state->outputs[index];
    desc->uid = output.uid;
    desc->width = output.width;
    desc->height = output.height;
    desc->format = kTexFormatRGBA32;
    desc->state = 0;
    return 0;
}

int KitServicesGetOutputsByUID(SubstanceHandle handle, int, uint32_t uid, int count, SubstanceTextureData* data)
{
    KitServicesHandle* state = KitServicesHandleOf(handle);
    if (state == nullptr || count != 1)
        return 1;
    for (const KitServicesHandle::Output& output : state->outputs)
    {
        if (output.uid != uid)
            continue;
        void* buffer = SubstanceSystem::OnMalloc(output.pixels.size(), 16);
        if (buffer == nullptr)
            return 2;
        std::memcpy(buffer, output.pixels.data(), output.pixels.size());
        {
            Mutex::AutoLock lock(gKitServicesSizeMutex);
            gKitServicesBufferSizes[buffer] = {output.width, output.height};
        }
        data->buffer = buffer;
        data->bytes = uint32_t(output.pixels.size());
        data->format = kTexFormatRGBA32;
        return 0;
    }
    return 1;
}

const SubstanceKit kKitServicesKit = {&KitServicesContextInit,   &KitServicesContextRelease, &KitServicesSetCallback,
                                      &KitServicesHandleRelease, &KitServicesPushSettings,   &KitServicesApplySettings,
                                      &KitServicesGetOutputDesc, &KitServicesGetOutputsByUID};

ProceduralMaterial* KitServicesMaterial(Object& object) { return dynamic_cast<ProceduralMaterial*>(&object); }

bool KitServicesIsBuiltIn(const SubstanceInput& input, uint32_t materialFlags)
{
    return (materialFlags & kProceduralConstSizeAndSeed) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

class KitProceduralMaterialServices final : public ProceduralMaterialServices
{
public:
    ~KitProceduralMaterialServices() override
    {
        for (auto& entry : m_Records)
            if (entry.second.handle != nullptr)
                KitServicesHandleRelease(entry.second.handle);
    }

    uint32_t GetFlags(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        return material != nullptr ? material->GetData().flags : 0;
    }
    void SetFlags(Object& object, uint32_t flags) override
    {
        if (ProceduralMaterial* material = KitServicesMaterial(object))
            material->GetData().flags = flags;
    }
    uint8_t GetFlagByte(Object& object) override
    {
        const uint32_t flags = GetFlags(object);
        return uint8_t(((flags & kProceduralBroken) != 0 ? kProceduralByteSkip : 0) |
                       ((flags & 0x4u) != 0 ? kProceduralByteAnimated : 0));
    }
    int GetLoadingBehavior(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        return material != nullptr ? material->GetData().loadingBehavior : 0;
    }

    // Links on first use: the material's package is read into a kit instance, and each input finds
    // the kit input of its name.
    SubstanceHandleRecord* GetHandleRecord(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        if (material == nullptr)
            return nullptr;
        Mutex::AutoLock lock(m_Mutex);
        SubstanceHandleRecord& record = m_Records[material->GetInstanceID()];
        if (record.handle == nullptr && (material->GetData().flags & kProceduralBroken) == 0)
            record.handle = Link(*material);
        return &record;
    }
    void AddPendingGenerations(Object& object, int delta) override
    {
        if (ProceduralMaterial* material = KitServicesMaterial(object))
            material->AddPendingGenerations(delta);
    }
    std::atomic<int32_t>* GetOutstandingCounter(Object&) override { return nullptr; }

    ProceduralMaterialSnapshot* CreateSnapshot(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        if (material == nullptr)
            return nullptr;
        SubstanceHandleRecord* record = GetHandleRecord(object);
        KitServicesSnapshot* snapshot = ZORVO_NEW(KitServicesSnapshot, kMemSubstance)();
        if (snapshot == nullptr)
            return nullptr;
        snapshot->materialID = material->GetInstanceID();
        snapshot->record = record;
        snapshot->data = material->GetData();
        return snapshot;
    }
    void DestroySnapshot(ProceduralMaterialSnapshot* snapshot) override
    {
        ZORVO_DELETE(static_cast<KitServicesSnapshot*>(snapshot), kMemSubstance);
    }
    void IntegrateSnapshot(ProceduralMaterialSnapshot& snapshot) override
    {
        if (ProceduralMaterial* material = PPtr<ProceduralMaterial>(snapshot.materialID))
            material->IntegrateSubstanceData(static_cast<KitServicesSnapshot&>(snapshot).data);
    }

    bool StartGeneration(ProceduralMaterialSnapshot& base) override
    {
        KitServicesSnapshot& snapshot = static_cast<KitServicesSnapshot&>(base);
        ProceduralMaterialData& data = snapshot.data;
        SubstanceSystem* system = GetSubstanceSystem();
        if ((data.flags & kProceduralBroken) != 0)
            return true;
        if (snapshot.record == nullptr || snapshot.record->handle == nullptr || system == nullptr)
            return false;
        KitServicesHandle& state = *KitServicesHandleOf(snapshot.record->handle);
        system->SetBudgetOwner(snapshot.record);

        std::set<uint32_t> cached;
        if (ReadCache(snapshot, state, cached))
        {
            for (SubstanceInput& input : data.inputs)
                input.flags &= ~uint32_t(kSubstanceInputPush);
            return true;
        }

        std::set<uint32_t> wanted;
        bool pushed = false;
        for (SubstanceInput& input : data.inputs)
        {
            if (KitServicesIsBuiltIn(input, data.flags))
                continue;
            if ((input.flags & (kSubstanceInputChanged | kSubstanceInputPush)) == 0 && input.internalType != 5)
                continue;
            if (!PushInput(state, input, data.materialID))
                system->ReportError("Failed to apply substance input", data.materialID, 0);
            wanted.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
            input.flags &= ~uint32_t(kSubstanceInputChanged | kSubstanceInputPush);
            pushed = true;
        }
        for (const ProceduralTextureOutput& output : data.outputs)
        {
            if (output.textureID == 0)
                continue;
            if (!output.generated || (data.flags & kProceduralReadable) != 0)
                wanted.insert(uint32_t(output.substanceTextureUID));
        }
        if (wanted.empty() && !pushed)
            return false;

        int width = 0, height = 0;
        state.instance.GetOutputSize(width, height);
        state.outputs.clear();
        std::vector<size_t> generated;
        for (const ProceduralTextureOutput& output : data.outputs)
        {
            const uint32_t uid = uint32_t(output.substanceTextureUID);
            if (output.textureID == 0 || wanted.count(uid) == 0 || cached.count(uid) != 0)
                continue;
            KitServicesHandle::Output computed{uid, width, height, {}};
            computed.pixels.resize(size_t(width) * size_t(height) * 4);
            if (!state.instance.ComputeOutput(uid, width, height, computed.pixels.data()))
            {
                system->ReportError("Failed to apply substance texture outputs", data.materialID, 1);
                continue;
            }
            state.outputs.push_back(std::move(computed));
            generated.push_back(state.outputs.size() - 1);
            Deliver(*system, snapshot.record->handle, output.textureID, state.outputs.size() - 1);
        }
        WriteCache(data, state, generated);
        return true;
    }

    void HandleInputImage(ProceduralMaterialSnapshot*, SubstanceHandle, uint32_t, void*) override {}
    void UpdateAnimation(Object& object, double time) override
    {
        if (ProceduralMaterial* material = KitServicesMaterial(object))
            material->UpdateAnimation(float(time));
    }
    void ResetForArchive(Object&) override {}
    void SetMaterialInput(Object& object, const char* input, float value) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        if (material == nullptr || input == nullptr)
            return;
        SubstanceValue substanceValue;
        substanceValue.scalar[0] = value;
        material->SetInputValueByName(input, substanceValue);
    }

    void ApplyOutputToTexture(Object& object, const SubstanceTextureData& data) override
    {
        ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(&object);
        if (texture == nullptr || data.buffer == nullptr)
            return;
        int width = 0, height = 0;
        {
            Mutex::AutoLock lock(gKitServicesSizeMutex);
            auto found = gKitServicesBufferSizes.find(data.buffer);
            if (found != gKitServicesBufferSizes.end())
            {
                width = found->second.first;
                height = found->second.second;
                gKitServicesBufferSizes.erase(found);
            }
        }
        if (uint64_t(width) * uint64_t(height) * 4 != data.bytes || width == 0)
        {
            ErrorStringObject("Generated output does not match its texture", texture->GetInstanceID());
            return;
        }
        if (texture->GetOutput().uploadFormat != kTexFormatRGBA32)
        {
            ErrorStringObject("Generated output cannot be uploaded in the texture's format", texture->GetInstanceID());
            return;
        }
        ProceduralOutputRecord record{static_cast<const uint8_t*>(data.buffer), width, height, 1};
        texture->UploadSubstanceOutput(record);
        texture->GetOutput().generated = true;
    }
    bool CopyTextureImage(Object&, void*) override { return false; }
    void FinishCopiedImage(void*) override {}
    bool HasReadableImageData(Object&) override { return false; }
    void FillImage(void*, uint32_t) override {}

private:
    SubstanceHandle Link(ProceduralMaterial& material)
    {
        ProceduralMaterialData& data = material.GetData();
        SubstanceArchive* archive = PPtr<SubstanceArchive>(material.GetSubstancePackageID());
        ProceduralKit::Package package;
        std::string error;
        if (archive == nullptr || !ProceduralKit::ReadPackage(archive->GetData().m_PackageData.data(),
                                                              archive->GetData().m_PackageData.size(), package, &error))
        {
            ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material.GetInstanceID());
            data.flags |= kProceduralBroken;
            return nullptr;
        }
        for (SubstanceInput& input : data.inputs)
        {
            input.internalIndex = ~0u;
            for (size_t i = 0; i < package.inputs.size(); ++i)
            {
                if (package.inputs[i].name != input.name)
                    continue;
                input.internalIndex = uint32_t(i);
                input.internalIdentifier = package.inputs[i].identifier;
                input.linkedIdentifier = input.internalIdentifier;
            }
            if (input.internalIndex == ~0u && !KitServicesIsBuiltIn(input, data.flags))
            {
                ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material.GetInstanceID());
                data.flags |= kProceduralBroken;
                return nullptr;
            }
            input.flags |= kSubstanceInputPush;
        }
        KitServicesHandle* handle = ZORVO_NEW(KitServicesHandle, kMemSubstance)(package);
        if (handle == nullptr)
        {
            ErrorStringObject("Could not allocate memory for Substance data (PackSubstances)", material.GetInstanceID());
            data.flags |= kProceduralBroken;
        }
        return handle;
    }

    // Float types pass their four values; integer types pass them truncated toward zero.
    static bool PushInput(KitServicesHandle& state, const SubstanceInput& input, int)
    {
        if (input.internalType == 6 || input.internalType == 7 || input.internalType > 10 || input.internalType == 5)
            return false;
        if (IsSubstanceIntegerType(input.internalType))
        {
            int32_t values[4];
            for (int i = 0; i < 4; ++i)
            {
                const float v = input.value.scalar[i];
                values[i] = !(v == v) ? 0 : v <= -2147483648.0f ? INT32_MIN : v >= 2147483647.0f ? INT32_MAX : int32_t(v);
            }
            return state.instance.SetInputIntegers(input.linkedIdentifier, values);
        }
        return state.instance.SetInput(input.linkedIdentifier, input.value.scalar);
    }

    // Hands one computed output to the procedural-material system as the kit's output callback would.
    static void Deliver(SubstanceSystem& system, SubstanceHandle handle, int textureID, size_t index)
    {
        KitServicesHandle& state = *KitServicesHandleOf(handle);
        const uint32_t uid = state.outputs[index].uid;
        system.RegisterOutput(uid, SubstanceOutputRecord{textureID, uid});
        SubstanceSystem::OnOutputCompleted(handle, uint32_t(index));
        system.UnregisterOutput(uid);
    }

    // Loading behaviours 4 and 5 keep generated outputs on disk while no input changed.
    static bool UsesCache(const ProceduralMaterialData& data)
    {
        return gKitServicesCacheFolders != nullptr && (data.loadingBehavior == 4 || data.loadingBehavior == 5) &&
               (data.flags & kProceduralCacheStale) == 0;
    }

    // Hands over every output found in the cache (their graph UIDs go into cached); true when every
    // output came from there.
    static bool ReadCache(KitServicesSnapshot& snapshot, KitServicesHandle& state, std::set<uint32_t>& cached)
    {
        const ProceduralMaterialData& data = snapshot.data;
        SubstanceSystem* system = GetSubstanceSystem();
        if (!UsesCache(data) || system == nullptr)
            return false;
        const std::string folder = gKitServicesCacheFolders(ProceduralCacheFolderName(data.hash), false);
        if (folder.empty())
            return false;
        bool all = true;
        state.outputs.clear();
        for (const ProceduralTextureOutput& output : data.outputs)
        {
            if (output.textureID == 0)
                continue;
            const uint32_t uid = uint32_t(output.substanceTextureUID);
            const std::string path = folder + "/" + ProceduralCacheFileName(uid);
            ProceduralCacheEntry entry;
            if (!ReadProceduralCacheFile(path, entry))
            {
                all = false;
                continue;
            }
            if (entry.pixels.size() != size_t(entry.width) * size_t(entry.height) * 4 || entry.width == 0)
            {
                std::remove(path.c_str());
                all = false;
                continue;
            }
            state.outputs.push_back(KitServicesHandle::Output{uid, entry.width, entry.height, std::move(entry.pixels)});
            cached.insert(uid);
            Deliver(*system, snapshot.record->handle, output.textureID, state.outputs.size() - 1);
        }
        return all && !cached.empty();
    }

    static void WriteCache(ProceduralMaterialData& data, const KitServicesHandle& state,
                           const std::vector<size_t>& generated)
    {
        if (!UsesCache(data) || (data.flags & kProceduralCacheWritten) != 0 || generated.empty())
            return;
        const std::string folder = gKitServicesCacheFolders(ProceduralCacheFolderName(data.hash), true);
        if (folder.empty())
            return;
        bool written = false;
        for (size_t index : generated)
        {
            const KitServicesHandle::Output& output = state.outputs[index];
            ProceduralCacheEntry entry;
            entry.width = uint16_t(output.width);
            entry.height = uint16_t(output.height);
            entry.mipCount = 1;
            entry.pixels = output.pixels;
            written |= WriteProceduralCacheFile(folder + "/" + ProceduralCacheFileName(output.uid), entry);
        }
        if (written)
            data.flags |= kProceduralCacheWritten;
    }

    Mutex m_Mutex;
    // Records stay where they are while the map grows: snapshots point at them.
    std::map<int, SubstanceHandleRecord> m_Records;
};

KitProceduralMaterialServices* gKitServices = nullptr;
} // namespace

void SetProceduralCacheFolderProvider(ProceduralCacheFolderProvider provider) { gKitServicesCacheFolders = provider; }

void InstallProceduralKitServices()
{
    if (gKitServices != nullptr)
        return;
    gKitServices = ZORVO_NEW(KitProceduralMaterialServices, kMemSubstance)();
    if (gKitServices == nullptr)
        return;
    SetSubstanceKit(&kKitServicesKit);
    SetProceduralMaterialServices(gKitServices);
}

void UninstallProceduralKitServices()
{
    if (gKitServices == nullptr)
        return;
    SetProceduralMaterialServices(nullptr);
    SetSubstanceKit(nullptr);
    ZORVO_DELETE(gKitServices, kMemSubstance);
    gKitServices = nullptr;
}

#include "Runtime/Textures/ProceduralKitServices.h"

#include <algorithm>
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
#include "Runtime/Textures/Image/TextureCompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/Textures/ProceduralLinking.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
struct KitServicesSnapshot : ProceduralMaterialSnapshot
{
    ProceduralMaterialData data;
};

int gKitServicesContextToken = 0;

// The size of every output buffer handed to the procedural-material system, until its texture takes it.
Mutex gKitServicesSizeMutex;
struct KitServicesBufferSize
{
    int width;
    int height;
    int mipCount;
};
std::map<const void*, KitServicesBufferSize, std::less<const void*>,
         stl_allocator<std::pair<const void* const, KitServicesBufferSize>, kMemSubstance>>
    gKitServicesBufferSizes;

// The bytes of a mip chain in a format; mip count 0 is the full chain.
size_t KitServicesChainBytes(int width, int height, int& mipCount, TextureFormat format)
{
    if (mipCount == 0)
        mipCount = ComputeMipLevelCount(width, height, 1);
    const int64_t bytes = ComputeMipChainSize(width, height, format, mipCount);
    return bytes > 0 ? size_t(bytes) : 0;
}

// The kit computes RGBA with 8 bits per channel whatever code an output was linked with; outputs
// linked for DXT1 (code 1), DXT5 (17) or PVRTC (7) are encoded on the worker as soon as the kit has
// computed them, so that the procedural-material system, the disk cache and the upload see the
// output's upload format. PVRTC is encoded with its alpha: a texture uploading PVRTC without alpha
// takes the same blocks. Other codes (ETC, 11) stay RGBA.
TextureFormat KitServicesFormatOfCode(uint32_t code)
{
    switch (code)
    {
    case 1: return kTexFormatDXT1;
    case 17: return kTexFormatDXT5;
    case 7: return kTexFormatPVRTC_RGBA4;
    default: return kTexFormatRGBA32;
    }
}

void KitServicesEncodeResult(ProceduralKit::Handle::Result& result)
{
    const TextureFormat format = KitServicesFormatOfCode(result.linkedFormatCode);
    if (result.formatCode != ProceduralKit::kOutputFormatRGBA8 || format == kTexFormatRGBA32)
        return;
    std::vector<uint8_t> encoded;
    if (!CompressMipChain(format, result.width, result.height, result.mipCount, result.pixels.data(), encoded))
        return;
    result.pixels.assign(encoded.begin(), encoded.end());
    result.formatCode = result.linkedFormatCode;
}

KitSubstanceHandle* KitServicesHandleOf(SubstanceHandle handle) { return static_cast<KitSubstanceHandle*>(handle); }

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

bool KitServicesCanEncode(uint32_t linkedCode)
{
    return linkedCode == ProceduralKit::kOutputFormatRGBA8 || KitServicesFormatOfCode(linkedCode) != kTexFormatRGBA32;
}

int KitServicesGetOutputDesc(SubstanceHandle handle, uint32_t index, SubstanceOutputDesc* desc)
{
    KitSubstanceHandle* state = KitServicesHandleOf(handle);
    if (state == nullptr || index >= state->GetResults().size())
        return 1;
    const ProceduralKit::Handle::Result& result = state->GetResults()[index];
    if (!KitServicesCanEncode(result.linkedFormatCode))
    {
        // Once per code and process: every output of that code goes the same way.
        const std::string message = FormatString("Procedural output format %u has no encoder here: outputs of that "
                                                 "format are uploaded uncompressed (RGBA32)",
                                                 unsigned(result.linkedFormatCode));
        LogMessageOnce(message.c_str(), kModeWarning, 0);
    }
    desc->uid = result.uid;
    desc->width = result.width;
    desc->height = result.height;
    desc->format = KitServicesFormatOfCode(result.formatCode);
    desc->state = 0;
    return 0;
}

// A copy of pixels in a buffer of the kit's allocation callback, remembered with its size.
bool KitServicesCopyOut(const uint8_t* pixels, size_t size, int width, int height, int mipCount, TextureFormat format,
                        SubstanceTextureData& data)
{
    void* buffer = SubstanceSystem::OnMalloc(size, 16);
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, pixels, size);
    {
        Mutex::AutoLock lock(gKitServicesSizeMutex);
        gKitServicesBufferSizes[buffer] = {width, height, mipCount};
    }
    data.buffer = buffer;
    data.bytes = uint32_t(size);
    data.format = uint32_t(format);
    return true;
}

int KitServicesGetOutputsByUID(SubstanceHandle handle, int, uint32_t uid, int count, SubstanceTextureData* data)
{
    KitSubstanceHandle* state = KitServicesHandleOf(handle);
    if (state == nullptr || count != 1)
        return 1;
    for (const ProceduralKit::Handle::Result& result : state->GetResults())
        if (result.uid == uid)
            return KitServicesCopyOut(result.pixels.data(), result.pixels.size(), result.width, result.height,
                                      result.mipCount, KitServicesFormatOfCode(result.formatCode), *data)
                       ? 0
                       : 2;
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

// The kit computed one output: the procedural-material system fetches it.
void KitServicesOutputReady(void* handle, uint32_t resultIndex)
{
    KitSubstanceHandle& state = *static_cast<KitSubstanceHandle*>(handle);
    if (resultIndex < state.GetResults().size())
        KitServicesEncodeResult(state.GetResults()[resultIndex]);
    SubstanceSystem::OnOutputCompleted(handle, resultIndex);
}

// The kit asks for an image input's pixels (RGBA, 8 bits per channel, at the output's size).
bool KitServicesImageRequested(void* handle, uint32_t inputIndex, int width, int height, ProceduralKit::InputImage& image)
{
    SubstanceInputImageRequest request;
    std::memset(&request, 0, sizeof(request));
    request.width = uint32_t(width);
    request.height = uint32_t(height);
    request.pixelFormat = 0;
    request.mipCount = 1;
    SubstanceSystem::OnInputImageLock(handle, inputIndex, &request);
    SubstanceSystem::OnInputImageUnlock(&request);
    if (request.texture.pixels == nullptr || request.texture.pixelFormat != 0)
        return false;
    image.pixels = static_cast<const uint8_t*>(request.texture.pixels);
    image.width = request.texture.width;
    image.height = request.texture.height;
    return true;
}

bool KitServicesUsesCache(const ProceduralMaterialData& data)
{
    return (data.loadingBehavior == 4 || data.loadingBehavior == 5) && (data.flags & kProceduralCacheStale) == 0;
}

void KitServicesForget(std::vector<std::string>& names, const std::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// Outputs of an unchanged state come from the disk cache: every output found there is handed to the
// procedural-material system (its graph UID goes into cached); true when every output was.
bool ReadSubstanceCache(ProceduralMaterialData& data, std::set<uint32_t>& cached)
{
    ProceduralDiskCache* cache = GetProceduralDiskCache();
    SubstanceSystem* system = GetSubstanceSystem();
    if (!KitServicesUsesCache(data) || cache == nullptr || system == nullptr)
        return false;
    const std::string folder = cache->GetFolder(ProceduralCacheFolderName(data.hash), false);
    uint64_t time = 0;
    std::vector<std::string> names;
    if (folder.empty() || !cache->ReadFolderIndex(folder, &time, &names) || names.empty())
        return false;
    bool all = true;
    std::map<int, SubstanceTextureData> images;
    for (const ProceduralTextureOutput& output : data.outputs)
    {
        if (output.textureID == 0)
            continue;
        const std::string name = ProceduralCacheFileName(GetProceduralGraphUID(output));
        const std::string path = folder + "/" + name;
        ProceduralCacheEntry entry;
        SubstanceTextureData image;
        int mipCount = 0;
        const bool read = ReadProceduralCacheFile(path, entry) && entry.width != 0 && entry.height != 0 &&
                          (mipCount = entry.mipCount,
                           entry.pixels.size() == KitServicesChainBytes(entry.width, entry.height, mipCount,
                                                                        KitServicesFormatOfCode(entry.pixelFormat))) &&
                          KitServicesCopyOut(entry.pixels.data(), entry.pixels.size(), entry.width, entry.height, mipCount,
                                             KitServicesFormatOfCode(entry.pixelFormat), image);
        if (!read)
        {
            std::remove(path.c_str());
            KitServicesForget(names, name);
            all = false;
            continue;
        }
        images[output.textureID] = image;
        cached.insert(GetProceduralGraphUID(output));
    }
    system->SetCurrentOutputs(images);
    if (names.empty())
    {
        cache->DeleteFolder(folder);
        return false;
    }
    cache->WriteFolderIndex(folder, names);
    cache->Touch(folder, cache->Now());
    return all && !cached.empty();
}

// Generated outputs (not those read from the cache) are written to the disk cache.
void WriteSubstanceCache(ProceduralMaterialData& data, const KitSubstanceHandle& handle, const std::set<uint32_t>& cached)
{
    ProceduralDiskCache* cache = GetProceduralDiskCache();
    if (!KitServicesUsesCache(data) || (data.flags & kProceduralCacheWritten) != 0 || cache == nullptr ||
        handle.GetResults().empty())
        return;
    const std::string folder = cache->GetFolder(ProceduralCacheFolderName(data.hash), true);
    if (folder.empty())
        return;
    uint64_t time = 0;
    std::vector<std::string> names;
    if (!cache->ReadFolderIndex(folder, &time, &names))
        names.clear();
    for (const ProceduralKit::Handle::Result& result : handle.GetResults())
    {
        const ProceduralTextureOutput* output = nullptr;
        for (const ProceduralTextureOutput& candidate : data.outputs)
            if (candidate.textureID != 0 && GetProceduralLinkedUID(candidate) == result.uid)
                output = &candidate;
        if (output == nullptr || cached.count(GetProceduralGraphUID(*output)) != 0)
            continue;
        const std::string name = ProceduralCacheFileName(GetProceduralGraphUID(*output));
        const std::string path = folder + "/" + name;
        const bool listed = std::find(names.begin(), names.end(), name) != names.end();
        if (std::FILE* existing = std::fopen(path.c_str(), "rb"))
        {
            std::fclose(existing);
            if (output->uploadState == kProceduralUploadBaked || output->uploadState == kProceduralUploadGenerated)
            {
                if (!listed)
                    names.push_back(name);
                continue;
            }
        }
        ProceduralCacheEntry entry;
        entry.width = uint16_t(result.width);
        entry.height = uint16_t(result.height);
        entry.pixelFormat = uint8_t(result.formatCode);
        entry.mipCount = uint8_t(result.mipCount);
        entry.pixels.assign(result.pixels.begin(), result.pixels.end());
        const bool written = cache->Reserve(uint64_t(entry.pixels.size()) + 12) && WriteProceduralCacheFile(path, entry);
        if (!written)
        {
            std::remove(path.c_str());
            KitServicesForget(names, name);
        }
        else
        {
            cache->ExcludeFromBackup(path);
            if (!listed)
                names.push_back(name);
        }
    }
    if (names.empty())
    {
        cache->DeleteFolder(folder);
        return;
    }
    cache->WriteFolderIndex(folder, names);
    cache->UpdateFolderSize(folder);
    data.flags |= kProceduralCacheWritten;
}

class KitProceduralMaterialServices final : public ProceduralMaterialServices
{
public:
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
    // The record of the material's linked data; null until it was linked.
    SubstanceHandleRecord* GetHandleRecord(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        if (material == nullptr || material->GetData().linkedData == nullptr)
            return nullptr;
        return &material->GetData().linkedData->record;
    }
    void AddPendingGenerations(Object& object, int delta) override
    {
        if (ProceduralMaterial* material = KitServicesMaterial(object))
            material->AddPendingGenerations(delta);
    }
    std::atomic<int32_t>* GetOutstandingCounter(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        if (material == nullptr || material->GetData().linkedData == nullptr)
            return nullptr;
        return &material->GetData().linkedData->users;
    }

    ProceduralMaterialSnapshot* CreateSnapshot(Object& object) override
    {
        ProceduralMaterial* material = KitServicesMaterial(object);
        if (material == nullptr)
            return nullptr;
        KitServicesSnapshot* snapshot = ZORVO_NEW(KitServicesSnapshot, kMemSubstance)();
        if (snapshot == nullptr)
            return nullptr;
        snapshot->materialID = material->GetInstanceID();
        snapshot->data = material->GetData();
        snapshot->record = GetHandleRecord(object);
        return snapshot;
    }
    void DestroySnapshot(ProceduralMaterialSnapshot* snapshot) override
    {
        ZORVO_DELETE(static_cast<KitServicesSnapshot*>(snapshot), kMemSubstance);
    }
    void LinkMaterialList(ProceduralMaterialSnapshot* const* snapshots, size_t count) override
    {
        std::vector<ProceduralMaterialData*> list;
        list.reserve(count);
        for (size_t i = 0; i < count; ++i)
            list.push_back(&static_cast<KitServicesSnapshot*>(snapshots[i])->data);
        PackSubstances(list);
        SubstanceSystem* system = GetSubstanceSystem();
        for (size_t i = 0; i < count; ++i)
        {
            LinkedSubstanceData* linked = list[i]->linkedData;
            snapshots[i]->record = linked != nullptr ? &linked->record : nullptr;
            if (linked != nullptr && system != nullptr)
                system->RegisterMaterialInArchive(linked->record.handle, snapshots[i]->materialID);
        }
    }
    // The linked copy's own state: a link that failed shows here before the material has it.
    bool GetSnapshotState(const ProceduralMaterialSnapshot& snapshot, uint32_t& flags, int& loadingBehavior) override
    {
        const ProceduralMaterialData& data = static_cast<const KitServicesSnapshot&>(snapshot).data;
        flags = data.flags;
        loadingBehavior = data.loadingBehavior;
        return true;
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
        KitSubstanceHandle& handle = *KitServicesHandleOf(snapshot.record->handle);

        std::set<uint32_t> cached;
        if (ReadSubstanceCache(data, cached))
        {
            for (SubstanceInput& input : data.inputs)
                input.flags &= ~uint32_t(kSubstanceInputPush);
            return true;
        }
        system->SetBudgetOwner(snapshot.record);

        bool pushed = false;
        std::set<uint32_t> wanted;
        std::vector<uint32_t> registered;
        ApplyInputs(data, handle, pushed, 0, wanted);
        if ((data.flags & kProceduralReadable) != 0)
            for (const ProceduralTextureOutput& output : data.outputs)
                wanted.insert(GetProceduralGraphUID(output));
        ApplyOutputs(data, handle, pushed, 0, wanted, cached, registered);
        ApplyInputs(data, handle, pushed, 1, wanted);
        ApplyOutputs(data, handle, pushed, 1, wanted, cached, registered);

        const bool start = (data.flags & kProceduralReadable) != 0 || pushed;
        if (start)
        {
            handle.GetInstance().SetImageCallback(&KitServicesImageRequested, &handle);
            if (const int error = handle.Start(&KitServicesOutputReady, &handle))
                system->ReportError("Failed to start substance computation", data.materialID, uint32_t(error));
            handle.GetInstance().SetImageCallback(nullptr, nullptr);
        }
        handle.Flush();
        for (uint32_t uid : registered)
            system->UnregisterOutput(uid);
        if (start)
            WriteSubstanceCache(data, handle, cached);
        return start;
    }

    void HandleInputImage(ProceduralMaterialSnapshot* current, SubstanceHandle handle, uint32_t inputIndex,
                          void* inputImage) override
    {
        if (current == nullptr || handle == nullptr || inputImage == nullptr)
            return;
        ApplyTextureInput(static_cast<KitServicesSnapshot*>(current)->data, handle, inputIndex,
                          *static_cast<SubstanceInputImageRequest*>(inputImage));
    }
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
        KitServicesBufferSize size{0, 0, 1};
        {
            Mutex::AutoLock lock(gKitServicesSizeMutex);
            auto found = gKitServicesBufferSizes.find(data.buffer);
            if (found != gKitServicesBufferSizes.end())
            {
                size = found->second;
                gKitServicesBufferSizes.erase(found);
            }
        }
        if (size.width == 0 ||
            KitServicesChainBytes(size.width, size.height, size.mipCount, TextureFormat(data.format)) != data.bytes)
        {
            ErrorStringObject("Generated output does not match its texture", texture->GetInstanceID());
            return;
        }
        // Outputs arrive in their upload format, or as RGBA where the kit's code has no encoder. PVRTC
        // blocks are the same with or without alpha.
        int32_t format = int32_t(data.format);
        if (format == kTexFormatPVRTC_RGBA4 && texture->GetOutput().uploadFormat == kTexFormatPVRTC_RGB4)
            format = kTexFormatPVRTC_RGB4;
        ProceduralOutputRecord record{static_cast<const uint8_t*>(data.buffer), size.width, size.height, size.mipCount,
                                      format};
        texture->UploadSubstanceOutput(record);
        texture->GetOutput().generated = true;
    }
    // The staging image of an image input takes the texture's pixels at its size and format.
    bool CopyTextureImage(Object& object, void* targetImage) override
    {
        Texture2D* texture = dynamic_cast<Texture2D*>(&object);
        PixelImage* image = static_cast<PixelImage*>(targetImage);
        if (texture == nullptr || image == nullptr || image->data == nullptr || !HasReadableImageData(object))
            return false;
        ImageDescriptor view = *image;
        return texture->ExtractImage(view);
    }
    void FinishCopiedImage(void*) override {}
    bool HasReadableImageData(Object& object) override
    {
        Texture2D* texture = dynamic_cast<Texture2D*>(&object);
        return texture != nullptr && texture->IsReadable() && texture->GetImageCount() > 0 &&
               texture->GetRawImageData() != nullptr;
    }
    void ReleaseInputImages(SubstanceHandle handle) override { KitServicesHandleOf(handle)->ReleaseStaging(); }
    void FillImage(void* targetImage, uint32_t colour) override
    {
        PixelImage* image = static_cast<PixelImage*>(targetImage);
        if (image == nullptr || image->data == nullptr)
            return;
        const uint8_t bytes[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
        ClearImage(*image, bytes, 3);
    }

private:
    // Values (pass 0) or hints (pass 1) of the inputs; the outputs that pushed inputs alter go into
    // altered.
    static void ApplyInputs(ProceduralMaterialData& data, KitSubstanceHandle& handle, bool& pushed, int pass,
                            std::set<uint32_t>& altered)
    {
        SubstanceSystem* system = GetSubstanceSystem();
        size_t imageIndex = 0;
        for (SubstanceInput& input : data.inputs)
        {
            const bool image = input.internalType == 5;
            const size_t thisImage = imageIndex;
            imageIndex += image ? 1 : 0;
            if (KitServicesIsBuiltIn(input, data.flags))
                continue;
            if (pass == 1)
            {
                if ((input.flags & (kSubstanceInputChanged | kSubstanceInputAnnounce)) != 0)
                {
                    if ((input.flags & kSubstanceInputNeverAnnounce) == 0)
                    {
                        const int error = handle.SetInput(ProceduralKit::Handle::kHintFlag, input.internalIndex,
                                                          uint32_t(input.internalType), nullptr);
                        if (error != 0)
                            system->ReportError("Failed to apply substance input as hint", data.materialID, uint32_t(error));
                    }
                    pushed = true;
                    input.flags &= ~uint32_t(kSubstanceInputChanged);
                }
                if ((input.flags & kSubstanceInputPush) != 0)
                {
                    pushed = true;
                    input.flags &= ~uint32_t(kSubstanceInputPush);
                }
                continue;
            }
            if ((input.flags & (kSubstanceInputChanged | kSubstanceInputPush)) == 0 && !image)
                continue;
            int error = 0;
            switch (input.internalType)
            {
            case 0:
            case 1:
            case 2:
            case 3:
                error = handle.SetInput(0, input.internalIndex, uint32_t(input.internalType), input.value.scalar);
                break;
            case 4:
            case 8:
            case 9:
            case 10:
            {
                const int32_t values[4] = {ProceduralKit::KitTruncate(input.value.scalar[0]), ProceduralKit::KitTruncate(input.value.scalar[1]),
                                           ProceduralKit::KitTruncate(input.value.scalar[2]), ProceduralKit::KitTruncate(input.value.scalar[3])};
                error = handle.SetInput(0, input.internalIndex, uint32_t(input.internalType), values);
                break;
            }
            case 5:
                if (thisImage >= data.textureInputs.size())
                    system->ReportError("Failed to apply substance input image", data.materialID, 0);
                else
                    error = handle.SetInput(0, input.internalIndex, 5, &data.textureInputs[thisImage]);
                break;
            default:
                system->ReportError("Unsupported substance input type", data.materialID, 0);
                break;
            }
            if (error != 0)
                system->ReportError("Failed to apply substance input", data.materialID, 0);
            altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
    }

    // The outputs to make: not yet generated (pass 0) or wanted, and not read from the cache. Each is
    // registered with the procedural-material system under its linked UID while it is in flight.
    static void ApplyOutputs(ProceduralMaterialData& data, KitSubstanceHandle& handle, bool& pushed, int pass,
                             std::set<uint32_t>& wanted, const std::set<uint32_t>& cached, std::vector<uint32_t>& registered)
    {
        SubstanceSystem* system = GetSubstanceSystem();
        if (pass == 0)
        {
            for (const ProceduralTextureOutput& output : data.outputs)
            {
                if (output.textureID != 0 && !output.generated)
                {
                    wanted.insert(GetProceduralGraphUID(output));
                    pushed = true;
                }
            }
        }
        for (uint32_t uid : registered)
            system->UnregisterOutput(uid);
        registered.clear();
        for (const ProceduralTextureOutput& output : data.outputs)
        {
            const uint32_t graph = GetProceduralGraphUID(output);
            if (output.textureID == 0 || wanted.count(graph) == 0 || cached.count(graph) != 0)
                continue;
            const uint32_t linked = GetProceduralLinkedUID(output);
            system->RegisterOutput(linked, SubstanceOutputRecord{output.textureID, linked});
            registered.push_back(linked);
        }
        if (registered.empty())
        {
            wanted.clear();
            pushed = false;
            return;
        }
        const uint32_t flags = pass == 1 ? 0x802u : 0x2u;
        if (const int error = handle.PushOutputs(flags, registered.data(), registered.size()))
            system->ReportError("Failed to apply substance texture outputs", data.materialID, uint32_t(error));
    }
};

KitProceduralMaterialServices* gKitServices = nullptr;
} // namespace

void ApplyTextureInput(ProceduralMaterialData& data, SubstanceHandle kitHandle, uint32_t inputIndex,
                       SubstanceInputImageRequest& request)
{
    SubstanceSystem* system = GetSubstanceSystem();
    KitSubstanceHandle* handle = KitServicesHandleOf(kitHandle);
    const SubstanceInput* input = nullptr;
    uint32_t imageIndex = 0;
    for (const SubstanceInput& candidate : data.inputs)
    {
        if (candidate.internalIndex == inputIndex)
        {
            input = &candidate;
            break;
        }
        imageIndex += candidate.internalType == 5 ? 1 : 0;
    }
    if (input == nullptr || imageIndex >= data.textureInputs.size() || handle == nullptr)
    {
        if (system != nullptr)
            system->ReportError("Failed to push Substance texture input : unexpected error", data.materialID, 0);
        return;
    }
    const uint8_t format = request.pixelFormat;
    const bool wide = (format & 0x10) != 0;
    const uint8_t channels = format & uint8_t(~0x10u);
    TextureFormat imageFormat;
    size_t bytesPerPixel;
    switch (channels)
    {
    case 0:
        imageFormat = kTexFormatRGBA32;
        bytesPerPixel = 4;
        break;
    case 8:
        imageFormat = kTexFormatRGB24;
        bytesPerPixel = 3;
        break;
    case 12:
        imageFormat = kTexFormatRGB24;
        bytesPerPixel = 1;
        break;
    default:
        ErrorString(FormatString("Failed to push Substance texture input : unsupported format %d for input %s", int(format),
                                 input->name.c_str()));
        return;
    }
    bytesPerPixel *= wide ? 2 : 1;
    const int width = int(std::min<uint32_t>(request.width, 0xFFFF));
    const int height = int(std::min<uint32_t>(request.height, 0xFFFF));
    SubstanceTextureInput& textureInput = data.textureInputs[imageIndex];
    KitSubstanceHandle::Staging& staging = handle->staging[{data.materialID, imageIndex}];
    const bool same = staging.image != nullptr && staging.image->data != nullptr &&
                      textureInput.requestedWidth == request.width && textureInput.requestedHeight == request.height &&
                      textureInput.requestedFormat == format && staging.image->format == imageFormat;
    if (!same)
    {
        textureInput.requestedWidth = request.width;
        textureInput.requestedHeight = request.height;
        textureInput.requestedFormat = format;
        textureInput.requestedMipCount = request.mipCount;
        if (staging.image == nullptr)
            staging.image = ZORVO_NEW(PixelImage, kMemSubstance)(kMemSubstance);
        if (staging.image == nullptr)
            return;
        staging.image->Reformat(width, height, imageFormat, false);
        ZORVO_FREE(kMemSubstance, staging.buffer);
        staging.buffer = nullptr;
        if (wide)
        {
            staging.buffer = static_cast<uint8_t*>(AllocateWithLabel(size_t(width) * bytesPerPixel * size_t(height), 16,
                                                                     kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                                                     __FILE__, __LINE__));
            if (staging.buffer == nullptr)
            {
                if (system != nullptr)
                    system->ReportError("Could not allocate memory for textureInput.buffer (ApplyTextureInput)",
                                        data.materialID, 0);
                return;
            }
        }
    }
    PixelImage& image = *staging.image;
    if (image.data == nullptr)
        return;
    if (textureInput.textureID != 0 && system != nullptr)
    {
        system->RequestTextureInput(data.materialID, textureInput.textureID, &image);
        const size_t pixels = size_t(width) * size_t(height);
        const size_t source = imageFormat == kTexFormatRGBA32 ? 4 : 3;
        const auto at = [&image, source](size_t i) {
            const size_t x = i % size_t(image.width), y = i / size_t(image.width);
            return static_cast<const uint8_t*>(image.data) + y * size_t(image.rowBytes) + x * source;
        };
        if (channels == 12 && !wide)
        {
            // One channel: the grey level of the colour.
            PixelImage* grey = ZORVO_NEW(PixelImage, kMemSubstance)(width, height, kTexFormatAlpha8, kMemSubstance);
            if (grey != nullptr && grey->data != nullptr)
            {
                for (size_t i = 0; i < pixels; ++i)
                {
                    const uint8_t* p = at(i);
                    static_cast<uint8_t*>(grey->data)[(i / size_t(width)) * size_t(grey->rowBytes) + i % size_t(width)] =
                        uint8_t((unsigned(p[0]) + p[1] + p[2]) / 3);
                }
                ZORVO_DELETE(staging.image, kMemSubstance);
                staging.image = grey;
            }
            else
                ZORVO_DELETE(grey, kMemSubstance);
        }
        else if (wide)
        {
            uint16_t* out = reinterpret_cast<uint16_t*>(staging.buffer);
            for (size_t i = 0; i < pixels; ++i)
            {
                const uint8_t* p = at(i);
                if (channels == 12)
                    out[i] = uint16_t((unsigned(p[0]) + p[1] + p[2]) * 256u / 3u);
                else
                    for (size_t c = 0; c < source; ++c)
                        out[i * source + c] = uint16_t(p[c] * 257u);
            }
        }
    }
    else
    {
        const uint8_t zero[4] = {0, 0, 0, 0};
        ClearImage(image, zero, 3);
        if (staging.buffer != nullptr)
            std::memset(staging.buffer, 0, size_t(width) * bytesPerPixel * size_t(height));
    }
    request.texture.pixels = staging.buffer != nullptr ? static_cast<void*>(staging.buffer) : staging.image->data;
    request.texture.width = uint16_t(width);
    request.texture.height = uint16_t(height);
    request.texture.pixelFormat = format;
    request.texture.channelOrder = 0;
    request.texture.mipCount = request.mipCount;
}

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

#include "Runtime/Graphics/TempRenderTexturePool.h"

#include <mutex>
#include <vector>

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kListEntrySize = 24;
constexpr int kStoreChunkSize = 0x8000;

BlockPool* MakeStore(int blockSize)
{
    BlockPool* pool = ZORVO_NEW(BlockPool, kMemPoolAlloc)(true, "mempoolalloc", blockSize, kStoreChunkSize,
                                                         kMemPoolAlloc);
    BlockPool::RegisterGlobal(pool);
    return pool;
}

std::once_flag gListStoreOnce;
std::once_flag gSetStoreOnce;
BlockPool* gListStore = nullptr;
BlockPool* gSetStore = nullptr;

TempRenderTexturePool* gPool = nullptr;

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
} // namespace

BlockPool& GetMemPoolAllocListStore()
{
    std::call_once(gListStoreOnce, [] { gListStore = MakeStore(kListEntrySize); });
    return *gListStore;
}

BlockPool& GetMemPoolAllocSetNodeStore()
{
    std::call_once(gSetStoreOnce, [] { gSetStore = MakeStore(int(kMemPoolSetNodeSize)); });
    return *gSetStore;
}

void* MemPoolNodeAllocate(size_t bytes)
{
    if (bytes <= kMemPoolSetNodeSize)
        return GetMemPoolAllocSetNodeStore().Allocate(bytes);
    return ZORVO_MALLOC(kMemPoolAlloc, bytes);
}

void MemPoolNodeFree(void* block, size_t bytes)
{
    if (bytes <= kMemPoolSetNodeSize)
        GetMemPoolAllocSetNodeStore().Deallocate(block);
    else
        ZORVO_FREE(kMemPoolAlloc, block);
}

TempRenderTexturePool::TempRenderTexturePool()
    : m_FreeCount(0)
    , m_CreatedCount(0)
    , m_Frame(0)
{
    m_FreeList.previous = &m_FreeList;
    m_FreeList.next = &m_FreeList;
    m_FreeList.releaseFrame = 0;
    m_FreeList.instanceID = 0;
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    while (m_FreeList.next != &m_FreeList)
        Unlink(m_FreeList.next);
}

void TempRenderTexturePool::Unlink(FreeEntry* entry)
{
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    GetMemPoolAllocListStore().Deallocate(entry);
    --m_FreeCount;
}

RenderTexture* TempRenderTexturePool::Get(int width, int height, int depthFormat, int colorFormat, int flags,
                                          int readWrite, int antiAliasing)
{
    GfxDevice* device = GetGfxDevicePtr();
    int defaultFormat = device != nullptr ? device->GetDefaultRTFormat() : 0;
    int defaultHDRFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = defaultHDRFormat;
    else if (colorFormat == kRTFormatDefault)
        colorFormat = defaultFormat;

    // The value a render texture stores: sRGB exists only in linear colour space, so in gamma space an
    // sRGB request matches a texture that stored false.
    bool sRGB = (readWrite == kRTReadWriteSRGB || readWrite == kRTReadWriteDefault) && GetActiveColorSpace() == 1 &&
                colorFormat != defaultHDRFormat;

    bool cubeMap = (flags & kTempRTCubeMap) != 0;
    if (width < 1 || height < 1)
    {
        if (cubeMap)
            return nullptr;
        RenderingServices* services = GetRenderingServices();
        int cameraWidth = 0, cameraHeight = 0;
        if (services == nullptr || !services->GetCurrentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        width = width < 0 ? cameraWidth / -width : cameraWidth;
        height = height < 0 ? cameraHeight / -height : cameraHeight;
    }

    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    if (cubeMap && (width != height || !IsPowerOfTwo(width)))
        return nullptr;

    int dimension = cubeMap ? kTexDimCube : kTexDim2D;
    bool depthSurfaceOption = (flags & kTempRTDepthSurfaceOption) != 0;
    bool dontCreate = (flags & kTempRTDontCreate) != 0;

    for (FreeEntry* entry = m_FreeList.next; entry != &m_FreeList; entry = entry->next)
    {
        RenderTexture* texture = dynamic_object_cast<RenderTexture>(FindObjectInRegistry(entry->instanceID));
        if (texture == nullptr)
            continue;
        if (texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != sRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetDepthSurfaceOption() != depthSurfaceOption ||
            texture->GetWidth() != width || texture->GetHeight() != height)
            continue;

        m_HandedOut.insert(entry->instanceID);
        Unlink(entry);
        texture->ResetTextureSettings();
        texture->ApplySettings();
        texture->SetDiscardFlag(dontCreate);
        if (dontCreate)
            texture->DiscardContentsIfCreated();
        return texture;
    }

    // The graphics layer registers the class that owns the GPU surfaces.
    const ClassInfo* info = FindClassInfo(ClassID_RenderTexture);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    ++m_CreatedCount;
    RenderTexture* texture =
        dynamic_cast<RenderTexture*>(info->factory(kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->AssignNewInstanceID();
    texture->ResetToDefaults();
    texture->SetHideFlags(61);
    texture->SetName(FormatString("TempBuffer %d %ix%i", m_CreatedCount, width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceOption(depthSurfaceOption);
    texture->SetDiscardFlag(dontCreate);
    texture->PostLoad(kPostLoadCreated);
    if (!dontCreate)
        texture->Create();
    m_HandedOut.insert(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    int instanceID = texture->GetInstanceID();
    MemPoolIntSet::iterator found = m_HandedOut.find(instanceID);
    if (found == m_HandedOut.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", instanceID);
        return;
    }
    m_HandedOut.erase(found);

    FreeEntry* entry = static_cast<FreeEntry*>(GetMemPoolAllocListStore().Allocate(sizeof(FreeEntry)));
    if (entry == nullptr)
    {
        // No memory for the entry: the texture cannot be kept for reuse.
        DeleteObject(texture);
        return;
    }
    entry->releaseFrame = m_Frame;
    entry->instanceID = instanceID;
    entry->next = &m_FreeList;
    entry->previous = m_FreeList.previous;
    m_FreeList.previous->next = entry;
    m_FreeList.previous = entry;
    ++m_FreeCount;
}

void TempRenderTexturePool::Update(int maxAge)
{
    m_Frame = int32_t(uint32_t(m_Frame) + 1u);
    FreeEntry* entry = m_FreeList.next;
    while (entry != &m_FreeList)
    {
        FreeEntry* next = entry->next;
        int32_t age = int32_t(uint32_t(m_Frame) - uint32_t(entry->releaseFrame));
        if (age > maxAge || age < 0)
        {
            if (Object* texture = FindObjectInRegistry(entry->instanceID))
                DeleteObject(texture);
            Unlink(entry);
        }
        entry = next;
    }
}

void TempRenderTexturePool::DestroyAll()
{
    std::vector<int> held(m_HandedOut.begin(), m_HandedOut.end());
    m_HandedOut.clear();
    for (int instanceID : held)
    {
        if (Object* texture = FindObjectInRegistry(instanceID))
            DeleteObject(texture);
    }
    while (m_FreeList.next != &m_FreeList)
    {
        FreeEntry* entry = m_FreeList.next;
        if (Object* texture = FindObjectInRegistry(entry->instanceID))
            DeleteObject(texture);
        Unlink(entry);
    }
}

void CreateTempRenderTexturePool()
{
    gPool = new TempRenderTexturePool();
}

TempRenderTexturePool* GetTempRenderTexturePool() { return gPool; }

void DestroyTempRenderTexturePool()
{
    delete gPool;
    gPool = nullptr;
}

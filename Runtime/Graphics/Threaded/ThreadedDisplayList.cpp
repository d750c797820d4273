#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

ThreadedDisplayList::ThreadedDisplayList(const void* commands, size_t size, bool restoreShaders, const uint8_t* stageActive,
                                         int stencilRefBits)
    : m_Commands((const uint8_t*)commands, (const uint8_t*)commands + size), m_RestoreShaders(restoreShaders),
      m_StencilRefBits(stencilRefBits)
{
    std::memcpy(m_ShaderStages, stageActive, sizeof(m_ShaderStages));
}

void ThreadedDisplayList::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        ThreadedDisplayList* self = this;
        ZORVO_DELETE(self, kMemGfxDevice);
    }
}

size_t ThreadedDisplayList::PatchValueSize(int kind)
{
    static const size_t kSizes[kDisplayListPatchKindCount] = {4, 16, 64, 12, 4};
    return kind >= 0 && kind < kDisplayListPatchKindCount ? kSizes[kind] : 0;
}

void ThreadedDisplayList::Call(GfxDeviceClient& client)
{
    if (client.IsSerializing())
        client.WriteCallDisplayList(this);
    else if (client.GetWorker() != nullptr)
        client.GetWorker()->PlayDisplayListNow(this);
    if (m_RestoreShaders)
        client.RestoreShaderStageFlags(m_ShaderStages);
    client.SetStencilRefBits(m_StencilRefBits);
}

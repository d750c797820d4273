#include "Runtime/Camera/CameraCommandBuffers.h"

#include <algorithm>

void CameraCommandBuffers::Add(CameraEvent event, RenderingCommandBuffer* buffer)
{
    if (event >= 0 && event < kCameraEventCount && buffer != nullptr)
        m_Lists[event].push_back(buffer);
}

void CameraCommandBuffers::Remove(CameraEvent event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kCameraEventCount)
        return;
    std::vector<RenderingCommandBuffer*>& list = m_Lists[event];
    list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
}

void CameraCommandBuffers::Execute(CameraEvent event, RenderLoopContext& context)
{
    // A buffer may remove buffers of this list while it runs: walk a copy.
    const std::vector<RenderingCommandBuffer*> list = m_Lists[event];
    for (RenderingCommandBuffer* buffer : list)
        buffer->Execute(context);
}

void CameraCommandBuffers::ReleaseTemporaries()
{
    for (const std::vector<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaries();
}

void CameraCommandBuffers::ReleaseAll()
{
    ReleaseTemporaries();
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
        list.clear();
}

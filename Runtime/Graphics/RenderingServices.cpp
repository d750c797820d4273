#include "Runtime/Graphics/RenderingServices.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<RenderingServices*> gServices{nullptr};
}

RenderingServices* GetRenderingServices() { return gServices.load(); }
void SetRenderingServices(RenderingServices* services) { gServices.store(services); }

RectInt RoundRectToRectInt(const Rectf& rect)
{
    RectInt result;
    result.x = int(std::lround(rect.x));
    result.y = int(std::lround(rect.y));
    result.width = int(std::lround(rect.x + rect.width)) - result.x;
    result.height = int(std::lround(rect.y + rect.height)) - result.y;
    return result;
}

#include "Runtime/Graphics/RenderingServices.h"

#include <algorithm>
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
    // Left and bottom round to nearest (halves up); the right and top edges truncate after adding a
    // half and never go below 0.
    RectInt result;
    result.x = int(std::floor(rect.x + 0.5f));
    result.y = int(std::floor(rect.y + 0.5f));
    const int right = std::max(int(std::trunc(rect.x + rect.width + 0.5f)), 0);
    const int top = std::max(int(std::trunc(rect.y + rect.height + 0.5f)), 0);
    result.width = right - result.x;
    result.height = top - result.y;
    return result;
}

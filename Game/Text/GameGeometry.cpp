#include "Game/Text/GameGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Game
{
namespace
{
IGroundRays* s_GroundRays = nullptr;

float FlatDistance(const ZorvoEngine::Vector3& a, const ZorvoEngine::Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A float to int, truncated; out of range saturates (NaN: 0).
int32_t GeometryToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
} // namespace

void SetGroundRays(IGroundRays* rays) { s_GroundRays = rays; }
IGroundRays* GetGroundRays() { return s_GroundRays; }

int32_t GameUtil::BuildLayerMask(const std::vector<int32_t>& layers, bool invert)
{
    uint32_t mask = 0;
    for (int32_t layer : layers)
        if (layer >= 0 && layer <= 31)
            mask |= 1u << layer;
    return static_cast<int32_t>(invert ? ~mask : mask);
}

float GameUtil::RaycastGroundAt(const ZorvoEngine::Vector3& position, float distance, const ZorvoEngine::Vector3& direction)
{
    const ZorvoEngine::Vector3 origin{position.x + direction.x * distance, position.y + direction.y * distance + 1000.0f,
                                      position.z + direction.z * distance};
    float height = 0;
    if (s_GroundRays && s_GroundRays->CastDown(origin, 1 << kGroundLayer, height))
        return height;
    return kNoHitHeight;
}

ZorvoEngine::Vector3 GameUtil::GetGroundPoint(const ZorvoEngine::Vector3& position, float radius)
{
    const ZorvoEngine::Vector3 directions[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    float highest = kNoHitHeight;
    for (const ZorvoEngine::Vector3& d : directions)
        highest = std::max(highest, RaycastGroundAt(position, radius, d));
    if (highest == kNoHitHeight)
        return {position.x, 0.0f, position.z};
    return {position.x, highest + 0.1f, position.z};
}

ZorvoEngine::Vector3 GameUtil::FindTaggedGroundPoint(const ZorvoEngine::Vector3& position)
{
    if (!s_GroundRays)
        return position;
    for (const IGroundRays::Hit& hit : s_GroundRays->CastDownAll({position.x, 30.0f, position.z}, 40.0f, kDefaultRayLayers))
        if (!hit.isTrigger && hit.hasTag)
            return hit.point;
    return position;
}

void GameUtil::PositionToCell(float x, float z, uint8_t& column, uint8_t& row)
{
    column = static_cast<uint8_t>(GeometryToInt(x / kCellSize + 1.0f));
    row = static_cast<uint8_t>(GeometryToInt(z / kCellSize + 1.0f));
}

int32_t GameUtil::CellIdAt(float x, float z)
{
    uint8_t column = 0, row = 0;
    PositionToCell(x, z, column, row);
    return MakeCellId(column, row);
}

void GameUtil::SplitCellId(uint32_t id, uint8_t& column, uint8_t& row)
{
    column = static_cast<uint8_t>(id / 100);
    row = static_cast<uint8_t>(id % 100);
}

bool GameUtil::IsWithinFlatRange(const ZorvoEngine::Vector3& a, const ZorvoEngine::Vector3& b, float range)
{
    return FlatDistance(a, b) <= range;
}

bool GameUtil::IsBeyondFlatRange(const ZorvoEngine::Vector3& a, const ZorvoEngine::Vector3& b, float range)
{
    return FlatDistance(a, b) >= range;
}

int32_t GameUtil::CellIndexAt(int32_t count, float position, float size)
{
    return std::clamp(GeometryToInt(std::floor(position / size)), 0, std::max(count - 1, 0));
}

int32_t GameUtil::CountPagesFrom(int32_t total, int32_t start, int32_t pageSize)
{
    if (pageSize <= 0)
        return 0; // no pages of no size (and no division by zero)
    const int32_t pages = GeometryToInt(std::ceil(static_cast<double>(total) / pageSize));
    return std::max(pages - start / pageSize + 1, 0);
}

int32_t GameUtil::CeilInRange(int32_t low, int32_t high, int32_t lowResult, float value)
{
    if (value >= static_cast<float>(high))
        return high;
    if (value <= static_cast<float>(low))
        return lowResult;
    return GeometryToInt(std::ceil(value));
}

ZorvoEngine::Vector2 GameUtil::RotateByDegrees(float x, float y, float angle)
{
    const double a = double(angle) * 3.14159265358979323846 / 180.0;
    return ZorvoEngine::Vector2{float(x * std::cos(a) - y * std::sin(a)), float(x * std::sin(a) + y * std::cos(a))};
}
} // namespace Game

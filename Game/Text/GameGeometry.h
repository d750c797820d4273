#pragma once
// The scene geometry the game's 3D code shares: layer masks, the ground height under a point,
// the 45-unit cell grid, flat distances and small range and page helpers. Rays are cast by the
// physics scene through the small service below, which the scene installs.

#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Game
{
// Rays into the physics scene.
class IGroundRays
{
public:
    virtual ~IGroundRays() = default;
    // A ray from origin straight down, unlimited, against the layers of the mask: the height of its
    // hit, false without one.
    virtual bool CastDown(const ZorvoEngine::Vector3& origin, int32_t layerMask, float& hitHeight) = 0;
    struct Hit
    {
        ZorvoEngine::Vector3 point;
        bool isTrigger = false;
        bool hasTag = false; // the collider carries the game's ground-point tag
    };
    // Every hit of a ray from origin down over the distance against the mask, in the physics
    // scene's order.
    virtual std::vector<Hit> CastDownAll(const ZorvoEngine::Vector3& origin, float distance, int32_t layerMask) = 0;
};
// The installed rays (null: none, nothing is ever hit). The caller keeps ownership.
void SetGroundRays(IGroundRays* rays);
IGroundRays* GetGroundRays();

namespace GameUtil
{
inline constexpr int32_t kGroundLayer = 30;
inline constexpr float kCellSize = 45.0f;
inline constexpr float kNoHitHeight = -std::numeric_limits<float>::max();
// Every layer but the one that ignores rays (layer 2).
inline constexpr int32_t kDefaultRayLayers = ~(1 << 2);
inline constexpr const char* kGroundPointTag = "GroundPoint";

// 1 << layer for every layer 0-31 of the list (others skipped); with invert the complement.
int32_t BuildLayerMask(const std::vector<int32_t>& layers, bool invert);
// The ground height 1000 units above position + direction x distance, straight down (layer 30).
float RaycastGroundAt(const ZorvoEngine::Vector3& position, float distance, const ZorvoEngine::Vector3& direction);
// The highest ground one radius away in the four flat directions, 0.1 above it; height 0 without.
ZorvoEngine::Vector3 GetGroundPoint(const ZorvoEngine::Vector3& position, float radius);
ZorvoEngine::Vector3 FindTaggedGroundPoint(const ZorvoEngine::Vector3& position);
void PositionToCell(float x, float z, uint8_t& column, uint8_t& row);
int32_t CellIdAt(float x, float z);
inline int32_t MakeCellId(int32_t column, int32_t row) { return column * 100 + row; }
void SplitCellId(uint32_t id, uint8_t& column, uint8_t& row);
bool IsWithinFlatRange(const ZorvoEngine::Vector3& a, const ZorvoEngine::Vector3& b, float range);
bool IsBeyondFlatRange(const ZorvoEngine::Vector3& a, const ZorvoEngine::Vector3& b, float range);
inline bool InRange(int32_t value, int32_t min, int32_t max) { return min <= value && value <= max; }
inline bool InRangeF(int32_t min, int32_t max, float value) { return static_cast<float>(min) <= value && value <= static_cast<float>(max); }
int32_t CellIndexAt(int32_t count, float position, float size);
int32_t CountPagesFrom(int32_t total, int32_t start, int32_t pageSize);
int32_t CeilInRange(int32_t low, int32_t high, int32_t lowResult, float value);
// (x cos a - y sin a, x sin a + y cos a), a in degrees (counter-clockwise).
ZorvoEngine::Vector2 RotateByDegrees(float x, float y, float angle);
} // namespace GameUtil
} // namespace Game

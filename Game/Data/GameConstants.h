#pragma once
// Fixed numbers the game's features share.

#include <cstdint>

namespace Game
{
namespace GameConstants
{
// The highest role id of the player's own character roles.
inline constexpr uint8_t kMainRoleIdMax = 10;
// The length of the player's role array.
inline constexpr uint16_t kRoleIndexBound = 100;
// Bonus of an equipment piece's bonus index, added to its growth factor when a value is scaled.
inline constexpr float kEquipBonusList[8] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.5f};
// The number of formations the player holds and of places per formation.
inline constexpr uint8_t kFormationCount = 3;
inline constexpr uint8_t kFormationPlaces = 6;
} // namespace GameConstants

// True for the role ids of the player's own character (1 to 10).
inline bool IsMainRoleId(uint16_t roleId) { return roleId != 0 && roleId <= GameConstants::kMainRoleIdMax; }
} // namespace Game

#pragma once
// Fixed numbers the game's features share.

#include <cstdint>

namespace Game
{
namespace GameConstants
{
// Plain numbers.
inline constexpr float kZero = 0.0f;
inline constexpr float kOne = 1.0f;
inline constexpr float kTwo = 2.0f;
// Bit n (1-based) of a byte array is kBitMasks[(n - 1) % 8] of byte (n - 1) / 8.
inline constexpr uint8_t kBitMasks[8] = {1, 2, 4, 8, 16, 32, 64, 128};
// Array lengths of value records and item lists.
inline constexpr uint8_t kRecordArrayLengthA = 4;
inline constexpr uint8_t kRecordArrayLengthB = 2;
inline constexpr uint8_t kUnusedLength2 = 2;
inline constexpr uint8_t kRecordArrayLengthC = 2;
inline constexpr uint8_t kItemListLengthA = 8;
inline constexpr uint8_t kItemLevelSuffixLength = 5;
inline constexpr uint8_t kItemTipLength = 50;
inline constexpr uint8_t kItemListLengthB = 7;
inline constexpr uint16_t kModule4Value = 6512;
inline constexpr uint8_t kUnusedLength20 = 20;
// Growth rows: extra entries and step entries; value-set rows: values and entries.
inline constexpr uint8_t kGrowthExtraCount = 5;
inline constexpr uint8_t kGrowthStepCount = 2;
inline constexpr uint8_t kValueSetValueCount = 5;
inline constexpr uint8_t kValueSetEntryCount = 4;
inline constexpr uint8_t kSlotTableSlotCount = 12;
inline constexpr uint8_t kCostListLengthA = 3;
inline constexpr uint8_t kCostListLengthB = 3;
inline constexpr uint8_t kCostListLengthC = 2;
inline constexpr uint8_t kUnusedLength4 = 4;
inline constexpr uint8_t kUnusedLength3 = 3;
inline constexpr uint8_t kUnusedLength6 = 6;
// The highest role id of the player's own character roles.
inline constexpr uint8_t kMainRoleIdMax = 10;
inline constexpr uint8_t kCostRecordLength = 4;
inline constexpr uint16_t kRoleWindowValue = 300;
inline constexpr uint8_t kUnusedOnes[3] = {1, 1, 1};
inline constexpr uint32_t kUnusedThresholds[3] = {100000, 300000, 500000};
// The length of the player's role array.
inline constexpr uint16_t kRoleIndexBound = 100;
// Bonus of an equipment piece's bonus index, added to its growth factor when a value is scaled.
inline constexpr float kEquipBonusList[8] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.5f};
// The number of formations the player holds and of places per formation.
inline constexpr uint8_t kFormationCount = 3;
inline constexpr uint8_t kFormationPlaces = 6;
inline constexpr uint8_t kPlacementWindowValue = 2;
inline constexpr uint8_t kUnusedLength8 = 8;
inline constexpr uint8_t kUnusedLength4b = 4;
inline constexpr uint8_t kPlayerDataLength12 = 12;
inline constexpr uint16_t kPlayerDataValue72 = 72;
// The enumeration values listed by the module-4 windows.
inline constexpr uint8_t kModule4Kinds[12] = {62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73};
// The main screen's spacing for a screen of that many pixels: width / 1024 x 40.
inline float MainScreenSpacing(float screenWidth) { return screenWidth / 1024.0f * 40.0f; }
} // namespace GameConstants

// True for the role ids of the player's own character (1 to 10).
inline bool IsMainRoleId(uint16_t roleId) { return roleId != 0 && roleId <= GameConstants::kMainRoleIdMax; }
} // namespace Game

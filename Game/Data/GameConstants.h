#pragma once
// Fixed numbers the game's features share.

#include <cstdint>
#include <string_view>

namespace Game
{
namespace GameConstants
{
// The animator's id of a parameter name: the CRC-32 (as zlib computes it) of the name's UTF-8
// bytes taken as a signed number; the empty name gives 0.
constexpr int32_t AnimatorParamId(std::string_view name)
{
    if (name.empty())
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : name)
    {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return static_cast<int32_t>(~crc);
}

// Fixed texts. The time layouts take {0}.. in the order the time helpers name them.
inline constexpr const char16_t* kPlaceholderText = u"--";
inline constexpr const char16_t* kTimeExpiredText = u"Expired";
inline constexpr const char16_t* kSecondsFormat = u"{0}s";
inline constexpr const char16_t* kDaysFormat = u"{0}d";
inline constexpr const char16_t* kDaysHoursFormat = u"{0}d {1}h";
inline constexpr const char16_t* kMinutesFormat = u"{0}m {1}s";
inline constexpr const char16_t* kMinutesFormatB = u"{0}m {1}s"; // the same text as kMinutesFormat
inline constexpr const char16_t* kHoursFormat = u"{0}h {1}m {2}s";
inline constexpr const char16_t* kClockFormat = u"{0}:{1}:{2}";
inline constexpr const char16_t* kYearMonthDayFormat = u"{0}/{1}/{2}";
inline constexpr const char16_t* kDateFormat = u"{0}-{1} {2}:{3}";

// Animator parameter ids (the parameter names are those of the game's animator controllers).
inline constexpr int32_t kAnimFlag = AnimatorParamId("Flag");          // bool
inline constexpr int32_t kAnimFloatA = AnimatorParamId("FloatA");      // float: move speed blend
inline constexpr int32_t kAnimFloatB = AnimatorParamId("FloatB");      // float: stance blend
inline constexpr int32_t kAnimTriggerA = AnimatorParamId("TriggerA");
inline constexpr int32_t kAnimTriggerB = AnimatorParamId("TriggerB");
inline constexpr int32_t kAnimTriggerC = AnimatorParamId("TriggerC");
inline constexpr int32_t kAnimTriggerD = AnimatorParamId("TriggerD");
inline constexpr int32_t kAnimVariant = AnimatorParamId("Variant");    // int: pose 1-6
inline constexpr int32_t kAnimToggle = AnimatorParamId("Toggle");      // int: mode 0 or 1
inline constexpr int32_t kAnimSpareA = AnimatorParamId("SpareA");      // no reader
inline constexpr int32_t kAnimSpareB = AnimatorParamId("SpareB");      // no reader
// The actor code's names for the same parameters.
inline constexpr int32_t kAnimParamFlag = kAnimFlag;
inline constexpr int32_t kAnimParamMoveSpeed = kAnimFloatA;
inline constexpr int32_t kAnimParamStance = kAnimFloatB;
inline constexpr int32_t kAnimParamTrigger1 = kAnimTriggerA;
inline constexpr int32_t kAnimParamTrigger2 = kAnimTriggerB;
inline constexpr int32_t kAnimParamTrigger3 = kAnimTriggerC;
inline constexpr int32_t kAnimParamTrigger4 = kAnimTriggerD;
inline constexpr int32_t kAnimParamPose = kAnimVariant;
inline constexpr int32_t kAnimParamMode = kAnimToggle;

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
// Sprite names: the portrait and item icon format ({0}: the icon number), the item icon of an
// item without a picture, the chat's emote format, the item cell frame and the picture of a role or
// icon without a sprite of its own.
inline constexpr const char16_t* kIconFormat = u"icon_{0}";
inline constexpr const char16_t* kItemIconFallback = u"icon_item_none";
inline constexpr const char16_t* kChatEmoteFormat = u"emote_{0}";
inline constexpr const char16_t* kItemCellFrame = u"cell_frame";
inline constexpr const char16_t* kDefaultSpriteName = u"icon_default";
inline constexpr uint8_t kUnusedLength20 = 20;
// Growth rows: extra entries and step entries; value-set rows: values and entries.
inline constexpr uint8_t kGrowthExtraCount = 5;
inline constexpr uint8_t kGrowthStepCount = 2;
inline constexpr uint8_t kUnusedBytesA[20] = {};
inline constexpr uint8_t kUnusedBytesB[20] = {};
inline constexpr uint8_t kValueSetValueCount = 5;
inline constexpr uint8_t kValueSetEntryCount = 4;
inline constexpr uint8_t kSlotTableSlotCount = 12;
inline constexpr uint8_t kCostListLengthA = 3;
inline constexpr uint8_t kCostListLengthB = 3;
inline constexpr uint8_t kCostListLengthC = 2;
inline constexpr uint8_t kUnusedLength4 = 4;
inline constexpr uint8_t kUnusedLength3 = 3;
inline constexpr uint8_t kUnusedLength6 = 6;
// The same lengths and limits under the names the item and role records use.
inline constexpr uint8_t kItemEffectCount = kRecordArrayLengthA;  // item extra attributes
inline constexpr uint8_t kItemPartCount = kRecordArrayLengthB;    // item main attributes (parts)
inline constexpr uint8_t kRoleAppearanceCount = kCostListLengthA; // role appearances
inline constexpr uint8_t kRoleListCCount = kCostListLengthB;
inline constexpr uint8_t kRoleListBCount = kCostListLengthC;
inline constexpr uint8_t kResourceKindLimit = kItemTipLength; // item kinds below it are resources
// The highest role id of the player's own character roles.
inline constexpr uint8_t kMainRoleIdMax = 10;
inline constexpr uint8_t kCostRecordLength = 4;
inline constexpr uint8_t kRoleListDCount = kCostRecordLength;
inline constexpr uint16_t kRoleWindowValue = 300;
// Five values of the role windows.
inline constexpr uint16_t kRoleWindowValues[5] = {10, 20, 30, 40, 50};
// The level from which formation slot i opens (all open from the start).
inline constexpr uint8_t kSlotUnlockLevels[6] = {};
inline constexpr uint8_t kUnusedOnes[3] = {1, 1, 1};
inline constexpr uint8_t kUnusedPairsA[5][2] = {};
inline constexpr uint8_t kUnusedPairsB[5][2] = {};
inline constexpr uint32_t kUnusedThresholds[3] = {100000, 300000, 500000};
// The length of the player's role array.
inline constexpr uint16_t kRoleIndexBound = 100;
// Bonus of an equipment piece's bonus index, added to its growth factor when a value is scaled.
inline constexpr float kEquipBonusList[8] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.5f};
// The bag's constants: the places past the capacity that the server may still fill, the cap of
// the growth items' level suffix, the top bonus grade, the upgrade-level cap of each equipment
// quality 1-5 (index quality - 1), the power factor of each quality grade (index the grade) and the
// weapon kinds that a role's weapon mask selects (mask bit i + 1: entry i).
inline constexpr uint8_t kExtraBagPlaces = 12;
inline constexpr uint8_t kLevelSuffixCap = 5;
inline constexpr uint8_t kTopBonusGrade = 7;
// The bag window's cell beyond the capacity while the bag holds more records than it.
inline constexpr const char16_t* kBagLockedSprite = u"bag_slot_locked";
inline constexpr uint8_t kEquipLevelCaps[5] = {10, 20, 30, 40, 50};
inline constexpr uint8_t kQualityPowerFactors[6] = {0, 1, 2, 3, 4, 6};
inline constexpr uint8_t kWeaponKindCount = 9;
inline constexpr uint8_t kWeaponKinds[kWeaponKindCount] = {101, 102, 103, 104, 105, 106, 107, 108, 109};
// Seven values of the item lists.
inline constexpr uint8_t kItemListValues[7] = {1, 2, 3, 4, 5, 6, 7};
// The number of formations the player holds and of places per formation.
inline constexpr uint8_t kFormationCount = 3;
inline constexpr uint8_t kFormationPlaces = 6;
inline constexpr uint8_t kFormationSlotCount = kFormationPlaces;
inline constexpr uint8_t kPlacementWindowValue = 2;
// The timed slots of the formation windows.
inline constexpr uint8_t kTimedSlotCount = kPlacementWindowValue;
inline constexpr uint8_t kUnusedLength8 = 8;
inline constexpr uint8_t kUnusedLength4b = 4;
inline constexpr uint8_t kPlayerDataLength12 = 12;
inline constexpr uint16_t kPlayerDataValue72 = 72;
// The enumeration values listed by the module-4 windows.
inline constexpr uint8_t kModule4Kinds[12] = {62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73};
// The main screen's spacing for a screen of that many pixels: width / 1024 x 40.
inline float MainScreenSpacing(float screenWidth) { return screenWidth / 1024.0f * 40.0f; }
// Five values of the module-15 windows.
inline constexpr uint16_t kModule15Values[5] = {1, 2, 3, 4, 5};
// The experience a formation figure needs for its next level: [quality grade - 1][level], quality
// 1-4 and level 0-4.
inline constexpr uint16_t kFigureExperience[4][5] = {
    {100, 200, 400, 800, 1600}, {150, 300, 600, 1200, 2400}, {200, 400, 800, 1600, 3200}, {300, 600, 1200, 2400, 4800}};
} // namespace GameConstants

// True for the role ids of the player's own character (1 to 10).
inline bool IsMainRoleId(uint16_t roleId) { return roleId != 0 && roleId <= GameConstants::kMainRoleIdMax; }
} // namespace Game

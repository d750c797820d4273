#pragma once
// Text helpers of the game that work on a text alone: the formulas of description texts (value
// tags between at-signs, integer arithmetic between hash signs, formatted tags between per-cent
// signs), and the number, time and size layouts shown everywhere.

#include "Game/Foundation/Hook.h"

#include "Game/Data/GameConstants.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Game
{
struct RoleRow;
struct RewardEntry;
struct RoleDetailRecord;

namespace GameUtil
{
// Value tags, then the first expression, then formatted tags.
System::Ref<System::String> ResolveFormula(const System::Ref<System::String>& text);
System::Ref<System::String> ResolveValueTags(const System::Ref<System::String>& text, int32_t start);
System::Ref<System::String> EvaluateFirstExpression(const System::Ref<System::String>& text, int32_t start);
System::Ref<System::String> ResolvePercentTags(const System::Ref<System::String>& text, int32_t start);
// The first expression of the text evaluated and read as an integer (0 when it is none).
int32_t EvaluateNumber(const System::Ref<System::String>& text);
// Parentheses first, then multiplication and division, then addition and subtraction.
System::Ref<System::String> EvaluateExpression(const System::Ref<System::String>& expr, int32_t start);
System::Ref<System::String> ApplyOperators(const System::Ref<System::String>& expr, bool multiplicative);
// Type 1: 1, type 2: the value, others 0.
int32_t ResolveTagValue(int32_t type, int32_t value);
// Type 2: the value with its sign, type 1: the fixed word, others the empty text.
System::Ref<System::String> FormatPercentTag(int32_t type, int32_t value);

// Amounts of ten thousand and more in ten-thousands with their cut first decimal (the sample writes
// them in thousands, "12k"), so that no amount reads a thousand or more below what it is; both
// forms read the same.
System::Ref<System::String> FormatTenThousands(uint32_t amount, bool withDecimal);
// Server dates: OLE automation day counts. A count that is not a number, infinite or outside the
// OLE range is no date: TryFromServerDate answers false and leaves out untouched, the others give
// the empty date (tick 0) in their kind, so a reply with such a date is read on as with any other.
bool TryFromServerDate(double days, System::DateTime& out);
System::DateTime FromServerDate(double days);
System::DateTime FromServerDateAlt(double days);
// A date field of a record on the wire or in stored bytes: the plain OLE date, the empty date for no date.
System::DateTime RecordDate(double days);
// A stored day count (the same OLE automation date) as a date-time.
inline System::DateTime OleDaysToDateTime(double days) { return FromServerDate(days); }
// Seconds of the day (whole days dropped) in the seconds, minutes or hours layout.
System::Ref<System::String> FormatDuration(int32_t seconds);
System::Ref<System::String> FormatTimeLeft(System::DateTime start, System::DateTime end);
System::Ref<System::String> FormatDaysTimeLeft(System::DateTime start, System::DateTime end);
System::Ref<System::String> FormatMonthDayTime(System::DateTime time);
System::TimeSpan AbsTimeDifference(System::DateTime a, System::DateTime b);
System::Ref<System::String> FormatByteSize(int64_t bytes);
System::Ref<System::String> FormatBytePairA(uint8_t a, uint8_t b);
System::Ref<System::String> FormatBytePairB(uint8_t a, uint8_t b);
System::Ref<System::String> FormatBytePairC(uint8_t a, uint8_t b);
// base + the number after the first character; -1 when there is none.
int32_t ParseSuffixNumber(const System::Ref<System::String>& text, int32_t base);

// The time layouts: {0}.. are the placeholders in the order the operations name them.
inline constexpr const char16_t* kTimeExpiredText = GameConstants::kTimeExpiredText;
inline constexpr const char16_t* kSecondsFormat = GameConstants::kSecondsFormat;
inline constexpr const char16_t* kMinutesFormat = GameConstants::kMinutesFormat;
inline constexpr const char16_t* kHoursFormat = GameConstants::kHoursFormat;
inline constexpr const char16_t* kClockFormat = GameConstants::kClockFormat;
inline constexpr const char16_t* kDateFormat = GameConstants::kDateFormat;
inline constexpr int32_t kDaysLeftText = 38057;

// Small lookups from a number to a text id or text (texts fetched without arguments).
int32_t OffsetTextIdM(int32_t n);
System::Ref<System::String> OffsetTextM(int32_t n);
System::Ref<System::String> OffsetTextN(int32_t n);
int32_t OffsetTextIdN(int32_t n);
int32_t OffsetTextIdO(int32_t n);
System::Ref<System::String> GetChannelLabel(int32_t channel);
System::Ref<System::String> GetChannelName(int32_t channel);
// Kind 0-2 formatted with the argument as its single placeholder; alt picks the second texts of
// kinds 1 and 2.
System::Ref<System::String> FormatKindText(int32_t kind, const System::Ref<System::String>& argument, bool alt);
// The holder of a contested map: side 1, 2 or 0 (the flag picks the second texts) with the holder's name.
inline System::Ref<System::String> GetSideHolderText(int32_t side, const System::Ref<System::String>& name, bool flag = false)
{
    return FormatKindText(side, name, flag);
}
System::Ref<System::String> FormatOneBased(int32_t index);
inline void OrBits(int32_t bits, int32_t& flags) { flags |= bits; }
inline void XorBits(int32_t bits, int32_t& flags) { flags ^= bits; }
inline int32_t GetBuildSwitch() { return 0; }

// ---- Families of texts: the name of value v is the text of a base id plus v ----
int32_t OffsetTextIdA(uint32_t v);
int32_t OffsetTextIdB(uint32_t v);
int32_t OffsetTextIdC(uint32_t v);
int32_t OffsetTextIdD(uint32_t v);
int32_t OffsetTextIdE(uint32_t v);
int32_t OffsetTextIdF(uint32_t v);
int32_t OffsetTextIdG(uint32_t v);
int32_t OffsetTextIdH(uint32_t v);
int32_t OffsetTextIdI(uint32_t v);
int32_t OffsetTextIdJ(uint32_t v);
int32_t OffsetTextIdK(int32_t kind, uint32_t v);
int32_t OffsetTextIdL(int32_t kind, uint32_t v);
System::Ref<System::String> OffsetTextA(uint32_t v);
// The side's name (text 20947 + side), a rank title (text 20961 + rank) and a brief's flag text
// (text 20350 + value, 20702 for 255).
inline System::Ref<System::String> GetSideText(uint32_t side) { return OffsetTextA(side); }
System::Ref<System::String> OffsetTextB(uint32_t v);
inline System::Ref<System::String> GetRankText(uint32_t rank) { return OffsetTextB(rank); }
System::Ref<System::String> OffsetTextD(uint32_t v);
inline System::Ref<System::String> GetBriefFlagText(uint32_t value) { return OffsetTextD(value); }
// The level an amount of experience reaches on the level table: from level 1, each level's need
// (its experience to the next) is taken while the amount is not below it. An amount beyond the
// table's total stops at its last level.
uint16_t LevelFromExperience(uint32_t experience);
System::Ref<System::String> OffsetTextB(uint32_t v);
System::Ref<System::String> OffsetTextC(uint32_t v);
System::Ref<System::String> OffsetTextD(uint32_t v);
System::Ref<System::String> OffsetTextE(uint32_t v);
System::Ref<System::String> OffsetTextF(uint32_t v);
System::Ref<System::String> OffsetTextG(uint32_t v);
System::Ref<System::String> OffsetTextH(uint32_t v);
System::Ref<System::String> OffsetTextI(uint32_t v);
System::Ref<System::String> OffsetTextJ(uint32_t v);
System::Ref<System::String> OffsetTextK(int32_t kind, uint32_t v);
System::Ref<System::String> OffsetTextL(int32_t kind, uint32_t v);
// Text 21415 + v for 1-7 (the weekday names); the empty text otherwise. Alias: GetWeekdayName.
System::Ref<System::String> SevenValueText(int32_t v);
System::Ref<System::String> FourValueText(int32_t v);
System::Ref<System::String> EightValueText(int32_t v);
// Text 21395 naming the lowest set bit b (1-16) with text 21053 + b; empty without a bit.
System::Ref<System::String> FirstFlagText(uint16_t flags);
// The tip of a failure code 2-14 of the travel replies; other codes show nothing.
void ShowResultMessage(int32_t code);
// The number in words (at most its five lowest digits), from the digit and place-unit texts.
System::Ref<System::String> NumberToWords(int32_t number);
// "@20001@" gives text 20001; any other text is returned unchanged.
System::Ref<System::String> ResolveTextRef(const System::Ref<System::String>& text);
// Resolves every text of the list in place (missing entries are skipped).
void ResolveLabelTexts(const System::Ref<System::Array<System::Ref<System::String>>>& labels);

// ---- Role, tier and step names ----
// Role ids 0-10 are the player's own character: the player's name and category.
inline constexpr uint32_t kMainRoleBound = 10;
System::Ref<System::String> GetRoleName(uint32_t roleId);
// A reward entry as text: ids 15 and 50 name the role whose id the amount is; any other id the item
// with the amount.
System::Ref<System::String> GetRewardText(uint16_t id, uint32_t amount);
int32_t GetRoleTypeTextId(int32_t type);
System::Ref<System::String> GetRoleTypeName(int32_t type);
int32_t GetCategoryTextId(int32_t category);
System::Ref<System::String> GetCategoryName(int32_t category);
System::Ref<System::String> GetRoleCategoryName(uint32_t roleId);
int32_t GetTierTextId(int32_t tier);
System::Ref<System::String> GetTierName(int32_t tier);
// The name of a slot kind: kinds 101-104 are texts 39113-39116, any other kind the empty text.
System::Ref<System::String> GetSlotKindName(int32_t kind);
System::Ref<System::String> GetStepName(uint32_t step);
// Map flag n (1-32) of a flags word, as its four little-endian bytes; false outside 1-32.
bool HasMapFlag(uint32_t flagsWord, int32_t flag);
// The map label: the map name, then the number or the text.
inline constexpr const char16_t* kMapLabelFormat = u"{0} {1}";
System::Ref<System::String> FormatMapLabel(const System::Ref<System::String>& mapName, const System::Ref<System::String>& suffix);
// The map label of a map's line: its name, then the line's number.
inline constexpr const char16_t* kMapLineFormat = u"{0}, line {1}";
// The map's name text, and the label with a number (the map's line) or a text after it.
System::Ref<System::String> GetMapName(uint32_t mapId);
System::Ref<System::String> FormatMapNameWithNumber(uint32_t mapId, uint8_t number);
System::Ref<System::String> FormatMapNameWithText(uint32_t mapId, const System::Ref<System::String>& text);
inline System::Ref<System::String> FormatMapNameWithLabel(uint32_t sceneId, const System::Ref<System::String>& label)
{
    return FormatMapNameWithText(sceneId, label);
}
// Map flag n of the map's settings row; false for an unknown map or setting.
bool MapHasFlag(uint32_t mapId, int32_t flag);
// The same for the map of a scene (a scene's id is its map's).
inline bool SceneMapHasFlag(uint32_t sceneId, int32_t flag) { return MapHasFlag(sceneId, flag); }
// A random name from the name-part table: family part and two given parts (the second column
// set with style), or the two parts of a two-part name.
System::Ref<System::String> MakeRandomName(bool style);
// Kinds 11, 12 and 17: percent of the player's level row value, rounded up, as decimal text;
// other kinds the expired text.
System::Ref<System::String> FormatLevelScaledAmount(int32_t kind, uint32_t percent);

// ---- Stat names and values: stats 0-28 and 56 are whole numbers, the others tenths ----
int32_t GetStatTextId(uint32_t stat);
System::Ref<System::String> GetStatName(uint32_t stat);
int32_t GetStatLabelId(uint32_t stat);
System::Ref<System::String> GetStatLabel(uint32_t stat);
// Tenths rounded to digits places (0: halves to even; more: halves toward zero), or floored.
// ArgumentOutOfRangeException for digits outside 0-15.
float GetStatDisplayValue(uint32_t stat, int32_t value, bool round, int32_t digits);
inline constexpr const char16_t* kStatValueFormat = u"{0}";
System::Ref<System::String> FormatStatValue(uint32_t stat, int32_t value, bool round, int32_t digits);
// Stat 1-28 of a role detail (25, 27 and others: 0).
int32_t GetDetailStat(uint32_t stat, const RoleDetailRecord& detail);
// Base value index 0-4 of the role row (tenths) scaled by the level: min(50 + 5 x (level / 10), 100) %.
float GetLevelScaledRowStat(uint32_t level, const RoleRow& row, int32_t index);

// ---- Ids, equipment slots, levels and asset names ----
inline bool IsMainRoleId(uint32_t roleId) { return roleId != 0 && roleId <= kMainRoleBound; }
inline bool IsTextId(uint32_t id) { return id >= 20001 && id <= 1000000; }
// 110-113 give slots 1-4, 115 slot 5, 114 slot 6; other kinds 0.
uint8_t KindToEquipSlot(int32_t kind);
// Slots 1-8 give 101, 110, 111, 112, 113, 115, 114, 114; others 0.
uint8_t EquipSlotToKind(int32_t slot);
// The experience needed to leave a level (false when the level has no row). By default the
// level table answers.
using LevelRequirementSource = bool (*)(uint16_t level, uint32_t& requirement);
void SetLevelRequirementSource(LevelRequirementSource source);
// The level a total experience reaches from the start level; the walk stops at a level without a
// row.
uint16_t LevelFromExp(uint32_t exp, uint16_t startLevel);
inline constexpr const char16_t* kModelAssetPrefix = u"model_";
System::Ref<System::String> GetModelAssetName(int32_t model);
inline constexpr const char16_t* kEffectPathFormatA = u"effects/scene/{0}";
inline constexpr const char16_t* kEffectPathFormatB = u"effects/ui/{0}";
inline constexpr const char16_t* kEffectPathFormatC = u"effects/battle/{0}";
System::Ref<System::String> GetEffectAssetPath(uint8_t kind, uint16_t id);
// Texts as UTF-8 bytes (no byte-order mark) and back.
System::Ref<System::Array<uint8_t>> Utf8Bytes(const System::Ref<System::String>& text);
System::Ref<System::String> Utf8Text(const System::Ref<System::Array<uint8_t>>& bytes);

// ---- Kind values and sprite names ----
// The kind's name and the value through the kind's format (kind 2 above 9999 takes kind 1's);
// kinds 6 and above and negative kinds give the empty text.
System::Ref<System::String> FormatKindValue(int32_t kind, int32_t value);
// Side 1 and 2 name their sprites; others none (null).
System::Ref<System::String> GetSideSpriteName(int32_t side);
// Values 1-4 name grades 1-4, every other value grade 5; alt picks the second set.
System::Ref<System::String> GetGradeSpriteName(bool alt, int32_t value);

// ---- Items and reward lines ----
// The item's name (text 31844 when the item table does not hold it) and quality (0 then).
System::Ref<System::String> GetItemName(uint16_t itemId);
uint8_t GetItemQuality(uint16_t itemId);
// The quality colour of grade + 1 (mod 256) as a colour tag around the text.
System::Ref<System::String> WrapInRoleGradeColor(const System::Ref<System::String>& text, uint8_t grade);
// Reward entries by item id: 0 empty, 15 a role (its id in the amount's low 16 bits), 29, 30 and
// 50 not shown. The line is text 21249 with the coloured name and the amount; null when not shown.
System::Ref<System::String> RewardLine(uint16_t itemId, int32_t amount);
// Text 20109 and every shown line, each after a line break, as one notice.
void ShowRewardsMessage(const std::vector<std::pair<uint16_t, int32_t>>& entries);
// The floating texts that rise over the screen (window 9) and the condition watcher, as the reward
// display uses them; installed by their owners.
struct RewardDisplayHooks
{
    // Queues a text in a colour at the default position and duration.
    Hook<void(const System::Ref<System::String>& text, const ZorvoEngine::Color& colour)> EnqueueFloatText{"RewardDisplayHooks", "EnqueueFloatText"};
    Hook<void()> OpenFloatTextWindow{"RewardDisplayHooks", "OpenFloatTextWindow"};
    Hook<void(int32_t kind, int32_t value)> CheckCondition{"RewardDisplayHooks", "CheckCondition"};
};
RewardDisplayHooks& GetRewardDisplayHooks();
// Text 20109 and every shown line as floating texts in the light colour, then the window; with
// checkConditions the watcher of condition kind 16 with value 1.
void ShowRewardsGained(const std::vector<std::pair<uint16_t, int32_t>>& entries, bool checkConditions);
// Text 20881 with the name (a role for items 15 and 50) and the amount, without colour.
System::Ref<System::String> FormatRewardEntry(uint16_t itemId, int32_t amount);
// The chat text of a (3,100) notice entry: its reward line (also FormatNoticeEntry's entry form).
System::Ref<System::String> FormatNoticeEntry(const RewardEntry& entry);
// Text 20947 + code.
System::Ref<System::String> GetTitleText(int32_t code);
// The reward a reward reference names: its packed value holds an item id (bits 0-15) and an
// amount (bits 16-23); a pack (item kind 194) stands for the entries of the reward group its first
// item part names, anything else for the one entry. The packed value of an id comes from the lookup
// the owner of the reference table installs; without one, or for an unknown id, it is 0.
std::vector<std::pair<uint16_t, int32_t>> GetRewardEntries(int32_t id);
void SetPackedRewardLookup(std::function<uint32_t(int32_t id)> lookup);

// The most substitutions one pass makes; a text that needs more is returned as far as it got.
inline constexpr int32_t kMaxFormulaSteps = 4096;
} // namespace GameUtil
} // namespace Game

#pragma once
// Action descriptions with their level-dependent numbers: the description text of an action row
// holds placeholders "{ed}" (entry e of the action's effect group, value field d) that become the
// effect's value scaled for display, each optionally followed by a growth clause
// "[+ed: ...]" whose increment (entry e, field d) is added once per level above 1.

#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct RoleEffectSlot;

namespace ActionText
{
constexpr char16_t kMarker = u'{';
constexpr char16_t kTerminator = u'}';
constexpr char16_t kGrowthMarker = u'[';
constexpr char16_t kGrowthClose = u']';
constexpr char16_t kGrowthSign = u'+';
constexpr char16_t kAlternativeGrowthSign = u'%';
constexpr int32_t kLevelLimit = 300;

// value1-value5 of entry entryNumber - 1 for field 1-5; 0 for any other field or entry.
int32_t EffectValue(int32_t entryNumber, int32_t field, const RoleEffectSlot* entries, int32_t count);

// The description text of the action at the level.
System::Ref<System::String> FormatActionText(uint16_t actionId, int32_t level);
// The same on a given text and effect group (the formatter's core).
System::Ref<System::String> FormatText(const System::Ref<System::String>& text, uint16_t effectGroupId, int32_t level);

// The sub-group of an effect parameter row (kinds 2 and 16 read their values from it); installed
// by the table that holds those rows. While none is installed those kinds read their own group.
void SetEffectParamLookup(std::function<uint16_t(uint16_t paramRowId)> lookup);
} // namespace ActionText
} // namespace Game

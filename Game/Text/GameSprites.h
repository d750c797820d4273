#pragma once
// The shared choices of sprites and colours for game values. Sprites come from the UI's loaded
// sprite table, reached through the small service below that the UI installs.

#include "Game/Foundation/Hook.h"

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>

namespace Game
{
// The UI's loaded sprite table: the sprite of a name, or null (an unknown name is the table's to
// report).
class ISpriteSource
{
public:
    virtual ~ISpriteSource() = default;
    virtual System::Ref<System::Object> GetSprite(const System::Ref<System::String>& name) = 0;
};
// The installed table (null: none, every sprite is null). The caller keeps ownership.
void SetSpriteSource(ISpriteSource* source);
ISpriteSource* GetSpriteSource();

namespace GameUtil
{
// The sprite names these operations ask for.
System::Ref<System::String> QualitySpriteName(int32_t grade);
System::Ref<System::String> OffsetSpriteName(int32_t n, int32_t offset);
System::Ref<System::String> RoleTypeSpriteName(int32_t type);
System::Ref<System::String> MarkKindSpriteName(int32_t kind);
System::Ref<System::String> EquipKindSpriteName(int32_t kind);
// Grades 1-5 have frames of their own; every other grade the sixth.
System::Ref<System::Object> GetQualitySprite(int32_t grade);
System::Ref<System::Object> GetOffsetSprite(int32_t n);    // prefix + (n + 250)
System::Ref<System::Object> GetOffsetSprite232(int32_t n); // prefix + (n + 232)
System::Ref<System::Object> GetNumberedSprite(uint16_t number);
System::Ref<System::Object> GetNumberedSpriteB(uint16_t number);
// Null for id 0; the icon of the timed-effect row, the default sprite when it has none.
System::Ref<System::Object> GetTimedEffectIcon(uint32_t id);
// The icon of a timed entry's display row, the default sprite when there is none of its number.
System::Ref<System::Object> GetTimedEntryIcon(uint16_t id);
// Null for activity 0; the activity icon of the row's icon number, the activity default when no
// sprite has that name.
inline constexpr const char16_t* kActivityIconFormat = u"activity_icon_{0}";
inline constexpr const char16_t* kActivityIconDefault = u"activity_icon_default";
System::Ref<System::Object> GetActivityIcon(uint32_t activityId);
// The player's portrait: one set for gender 0, one for the other; leader kinds 1-8 have their own,
// any other kind the set's default (kind 0).
System::Ref<System::String> GetPortraitName(uint8_t gender, uint8_t leaderKind);
// Null for role 0; the portrait of the role's first appearance, else the default sprite.
System::Ref<System::Object> GetRoleIcon(uint32_t roleId);
// Appearance entry 1-3 (others: the first); the default sprite for role 0, an unknown role or an
// entry the row does not have.
System::Ref<System::Object> GetRoleIconAt(uint32_t roleId, int32_t entry);
System::Ref<System::Object> GetRoleTypeSprite(int32_t type);
System::Ref<System::Object> GetMarkKindSprite(int32_t kind);
System::Ref<System::Object> GetEquipKindSprite(int32_t kind);
// The item's icon: null for item 0; a role card (kind 154 with a role) or a role-linked item (kind
// 116, first part 1) the role's portrait; a special item (kind 151) its bonus row's icon number
// in the second numbered format; any other the icon-number sprite; the default when missing.
System::Ref<System::Object> GetItemIcon(uint16_t itemId);
// The sprite name of an icon kind and number: kind 0 the item icons' name, kinds 1-5 their own
// numbered names ("icon3_12"); any other kind has none (empty).
inline constexpr const char16_t* kIconKindFormat = u"icon{0}_{1}";
System::Ref<System::String> GetIconName(int32_t kind, int32_t number);
// 1-based bit 1-16 of the item's flag word (an unknown item reads all zero).
bool ItemHasFlag(uint16_t itemId, int32_t bit);
// The sprite of side 1 or 2; null for any other side.
System::Ref<System::Object> GetSideSprite(int32_t side);
// The quality colour of grade + 1 (mod 256).
ZorvoEngine::Color GetRoleGradeColor(uint8_t grade);
// Red on maps where characters may be attacked (map flag 10), else light cream.
// Alias: GetPointNameColor.
ZorvoEngine::Color GetMapNameColor(uint32_t mapId);

// ---- Scene unit markers ----
// What the marker choice of kinds 17 and 18 asks of two feature controllers (false when not
// installed): whether the module-19 list 1 or 2 has entries, and whether the module-3 result
// feature has reached its target.
struct UnitMarkerHooks
{
    Hook<bool(int32_t list)> HasSceneListEntries{"UnitMarkerHooks", "HasSceneListEntries"};
    Hook<bool()> IsResultTargetReached{"UnitMarkerHooks", "IsResultTargetReached"};
};
UnitMarkerHooks& GetUnitMarkerHooks();
// Sprite names by unit kind (empty: no sprite) and by the mark value of a character unit.
System::Ref<System::String> GetUnitIconName(int32_t kind);
System::Ref<System::String> GetUnitMarkerName(int32_t kind);
ZorvoEngine::Color GetUnitMarkerColor(int32_t kind);
ZorvoEngine::Color GetUnitNameColor(int32_t kind);
System::Ref<System::String> GetMarkSpriteName(int32_t mark);
System::Ref<System::String> GetMarkIconName(int32_t mark);
ZorvoEngine::Color GetMarkColor(int32_t mark);
} // namespace GameUtil
} // namespace Game

#include "Game/Text/GameSprites.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Text/GameUtil.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
ISpriteSource* s_SpriteSource = nullptr;

// Sprite names of the UI atlas.
constexpr const char* kQualityFrames[6] = {"frame_quality_1", "frame_quality_2", "frame_quality_3",
                                           "frame_quality_4", "frame_quality_5", "frame_quality_0"};
constexpr const char* kOffsetPrefix = "num_";
constexpr const char16_t* kNumberedFormat = u"icon_effect_{0}";
constexpr const char16_t* kNumberedFormatB = u"icon_mark_{0}";
constexpr const char* kPortraitSetA = "portrait_leader_a_";
constexpr const char* kPortraitSetB = "portrait_leader_b_";
constexpr const char* kMarkNames[3] = {"mark_kind_1", "mark_kind_2", "mark_kind_3"};
constexpr const char* kEquipNames[8] = {"equip_kind_0", "equip_kind_1", "equip_kind_2", "equip_kind_3",
                                        "equip_kind_4", "equip_kind_5", "equip_kind_6", "equip_kind_7"};

Ref<Object> SpriteNamed(const Ref<String>& name)
{
    return s_SpriteSource ? s_SpriteSource->GetSprite(name) : nullptr;
}

Ref<Object> DefaultSprite() { return SpriteNamed(String::New(std::u16string_view(GameConstants::kDefaultSpriteName))); }

Ref<Object> PortraitOf(uint16_t displayId)
{
    const EffectDisplayRow display = ConfigTables::GetEffectDisplayRow(displayId);
    return SpriteNamed(String::Format(GameConstants::kIconFormat, display.iconNumber));
}
} // namespace

void SetSpriteSource(ISpriteSource* source) { s_SpriteSource = source; }
ISpriteSource* GetSpriteSource() { return s_SpriteSource; }

Ref<String> GameUtil::QualitySpriteName(int32_t grade)
{
    return String::New(kQualityFrames[grade >= 1 && grade <= 5 ? grade - 1 : 5]);
}

Ref<String> GameUtil::OffsetSpriteName(int32_t n, int32_t offset)
{
    return String::New(std::string(kOffsetPrefix) + std::to_string(static_cast<int64_t>(n) + offset));
}

Ref<String> GameUtil::RoleTypeSpriteName(int32_t type)
{
    if (type == 0)
        return String::New("");
    return String::New("role_type_" + std::to_string(type >= 1 && type <= 8 ? type : 9));
}

Ref<String> GameUtil::MarkKindSpriteName(int32_t kind)
{
    return String::New(kMarkNames[kind == 2 ? 0 : kind == 3 || kind == 4 ? 1 : 2]);
}

Ref<String> GameUtil::EquipKindSpriteName(int32_t kind)
{
    if (kind >= 101 && kind <= 109)
        return String::New(kEquipNames[0]);
    if (kind >= 110 && kind <= 115)
        return String::New(kEquipNames[kind - 109]);
    return String::New(kEquipNames[7]);
}

Ref<Object> GameUtil::GetQualitySprite(int32_t grade) { return SpriteNamed(QualitySpriteName(grade)); }
Ref<Object> GameUtil::GetOffsetSprite(int32_t n) { return SpriteNamed(OffsetSpriteName(n, 250)); }
Ref<Object> GameUtil::GetOffsetSprite232(int32_t n) { return SpriteNamed(OffsetSpriteName(n, 232)); }
Ref<Object> GameUtil::GetNumberedSprite(uint16_t number) { return SpriteNamed(String::Format(kNumberedFormat, number)); }
Ref<Object> GameUtil::GetNumberedSpriteB(uint16_t number) { return SpriteNamed(String::Format(kNumberedFormatB, number)); }

Ref<Object> GameUtil::GetTimedEntryIcon(uint16_t id)
{
    Ref<Object> sprite = GetNumberedSprite(ConfigTables::GetTimedEntryRow(id).iconNumber);
    return sprite.Get() ? sprite : DefaultSprite();
}

Ref<Object> GameUtil::GetTimedEffectIcon(uint32_t id)
{
    if (id == 0)
        return nullptr;
    // A missing row reads icon number 0.
    const ActorEffectRow row = ConfigTables::GetChanceRow(static_cast<uint16_t>(id));
    Ref<Object> sprite = GetNumberedSprite(row.iconNumber);
    return sprite.Get() ? sprite : DefaultSprite();
}

Ref<Object> GameUtil::GetActivityIcon(uint32_t activityId)
{
    if (activityId == 0)
        return nullptr;
    const ActorEffectRow row = ConfigTables::GetChanceRow(static_cast<uint16_t>(activityId));
    Ref<Object> sprite = SpriteNamed(String::Format(kActivityIconFormat, int32_t(row.iconNumber)));
    return sprite.Get() ? sprite : SpriteNamed(String::New(std::u16string_view(kActivityIconDefault)));
}

Ref<String> GameUtil::GetPortraitName(uint8_t gender, uint8_t leaderKind)
{
    const int32_t kind = leaderKind >= 1 && leaderKind <= 8 ? leaderKind : 0;
    return String::New(std::string(gender == 0 ? kPortraitSetA : kPortraitSetB) + std::to_string(kind));
}

Ref<Object> GameUtil::GetRoleIcon(uint32_t roleId)
{
    if (roleId == 0)
        return nullptr;
    const RoleRow row = ConfigTables::GetRoleRow(static_cast<uint16_t>(roleId));
    if (row.id != 0 && row.appearanceIds.Get() && row.appearanceIds->GetLength() > 0)
        if (Ref<Object> sprite = PortraitOf((*row.appearanceIds)[0]))
            return sprite;
    return DefaultSprite();
}

Ref<Object> GameUtil::GetRoleIconAt(uint32_t roleId, int32_t entry)
{
    if (roleId == 0)
        return DefaultSprite();
    const RoleRow row = ConfigTables::GetRoleRow(static_cast<uint16_t>(roleId));
    const int32_t index = entry >= 1 && entry <= 3 ? entry - 1 : 0;
    if (row.id == 0 || !row.appearanceIds.Get() || row.appearanceIds->GetLength() <= index)
        return DefaultSprite();
    Ref<Object> sprite = PortraitOf((*row.appearanceIds)[index]);
    return sprite.Get() ? sprite : DefaultSprite();
}

Ref<String> GameUtil::GetIconName(int32_t kind, int32_t number)
{
    if (kind == 0)
        return String::Format(GameConstants::kIconFormat, number);
    if (kind >= 1 && kind <= 5)
        return String::Format(kIconKindFormat, kind, number);
    return String::Empty();
}

Ref<Object> GameUtil::GetItemIcon(uint16_t itemId)
{
    if (itemId == 0)
        return nullptr;
    const ItemRow row = ConfigTables::GetItemRow(itemId);
    const bool hasPart = row.mainAttrs.Get() && row.mainAttrs->GetLength() > 0;
    const ItemMainAttr part = hasPart ? (*row.mainAttrs)[0] : ItemMainAttr{};
    Ref<Object> sprite;
    if (row.kind == 154 && part.value != 0)
        sprite = GetRoleIcon(part.value);
    else if (row.kind == 116 && part.attr == 1)
        sprite = GetRoleIcon(part.value);
    else if (row.kind == 151)
        sprite = GetNumberedSpriteB(ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(row.setId & 0xFF)).iconNumber);
    else
        sprite = SpriteNamed(String::Format(GameConstants::kIconFormat, row.iconNumber));
    return sprite.Get() ? sprite : DefaultSprite();
}

Ref<Object> GameUtil::GetSideSprite(int32_t side)
{
    const Ref<String> name = GetSideSpriteName(side);
    return name.Get() ? SpriteNamed(name) : nullptr;
}

bool GameUtil::ItemHasFlag(uint16_t itemId, int32_t bit)
{
    const uint16_t flags = ConfigTables::GetItemRow(itemId).flags;
    return bit >= 1 && bit <= 16 && (flags & (1u << (bit - 1))) != 0;
}

Ref<Object> GameUtil::GetRoleTypeSprite(int32_t type) { return SpriteNamed(RoleTypeSpriteName(type)); }
Ref<Object> GameUtil::GetMarkKindSprite(int32_t kind) { return SpriteNamed(MarkKindSpriteName(kind)); }
Ref<Object> GameUtil::GetEquipKindSprite(int32_t kind) { return SpriteNamed(EquipKindSpriteName(kind)); }

ZorvoEngine::Color GameUtil::GetRoleGradeColor(uint8_t grade)
{
    return UIPalette::GetQualityColor(static_cast<QualityGrade>(static_cast<uint8_t>(grade + 1)));
}

ZorvoEngine::Color GameUtil::GetMapNameColor(uint32_t mapId)
{
    return MapHasFlag(mapId, 10) ? UIPalette::Entry(15) : UIPalette::Entry(9);
}

namespace
{

// The icon set I1-I13 and the marker set M1-M14 (index 0 unused), and K1-K3.
std::string UnitIcon(int32_t n) { return "unit_icon_" + std::to_string(n); }
std::string UnitMarker(int32_t n) { return "unit_marker_" + std::to_string(n); }
std::string MarkName(int32_t n) { return "unit_mark_" + std::to_string(n); }

// Kinds 17 and 18: 13/14 (the "active" picture) or 2.
bool UnitKindActive(int32_t kind)
{
    const GameUtil::UnitMarkerHooks& h = GameUtil::GetUnitMarkerHooks();
    if (kind == 17)
        return (h.HasSceneListEntries && h.HasSceneListEntries(1)) ||
               (h.HasSceneListEntries && h.HasSceneListEntries(2));
    return !(h.IsResultTargetReached && h.IsResultTargetReached());
}

Ref<String> UnitName(const std::string& name) { return String::New(name); }
} // namespace

GameUtil::UnitMarkerHooks& GameUtil::GetUnitMarkerHooks()
{
    static UnitMarkerHooks* hooks = new UnitMarkerHooks();
    return *hooks;
}

Ref<String> GameUtil::GetUnitIconName(int32_t kind)
{
    if (kind >= 2 && kind <= 9)
        return UnitName(UnitIcon(kind - 1));
    switch (kind)
    {
    case 12:
    case 19: return UnitName(UnitIcon(9));
    case 13: return UnitName(UnitIcon(10));
    case 14: return UnitName(UnitIcon(11));
    case 15: return UnitName(UnitIcon(12));
    case 17:
    case 18: return UnitName(UnitIcon(UnitKindActive(kind) ? 13 : 2));
    default: return String::New("");
    }
}

Ref<String> GameUtil::GetUnitMarkerName(int32_t kind)
{
    if (kind >= 2 && kind <= 9)
        return UnitName(UnitMarker(kind - 1));
    switch (kind)
    {
    case 11:
    case 16: return UnitName(UnitMarker(9));
    case 12:
    case 19: return UnitName(UnitMarker(10));
    case 13: return UnitName(UnitMarker(11));
    case 14: return UnitName(UnitMarker(12));
    case 15: return UnitName(UnitMarker(13));
    case 17:
    case 18: return UnitName(UnitMarker(UnitKindActive(kind) ? 14 : 2));
    default: return String::New("");
    }
}

ZorvoEngine::Color GameUtil::GetUnitMarkerColor(int32_t kind)
{
    switch (kind)
    {
    case 1:
    case 3:
    case 17:
    case 18: return ColourFromBytes(161, 233, 99);
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15: return ColourFromBytes(62, 219, 241);
    case 11:
    case 12:
    case 13:
    case 16:
    case 19: return ColourFromBytes(249, 66, 13);
    default: return ColourFromBytes(245, 245, 245);
    }
}

ZorvoEngine::Color GameUtil::GetUnitNameColor(int32_t kind)
{
    return kind == 11 || kind == 16 ? ColourFromBytes(187, 0, 0) : ColourFromBytes(255, 255, 255);
}

Ref<String> GameUtil::GetMarkSpriteName(int32_t mark)
{
    switch (mark)
    {
    case 1: return UnitName(MarkName(1));
    case 2: return UnitName(UnitMarker(14));
    case 3: return UnitName(MarkName(2));
    case 4: return String::New(std::u16string_view(GameConstants::kDefaultSpriteName));
    default: return String::New("");
    }
}

Ref<String> GameUtil::GetMarkIconName(int32_t mark)
{
    switch (mark)
    {
    case 1: return UnitName(MarkName(3));
    case 2: return UnitName(UnitIcon(13));
    case 3:
    case 4: return String::New(std::u16string_view(GameConstants::kDefaultSpriteName));
    default: return String::New("");
    }
}

ZorvoEngine::Color GameUtil::GetMarkColor(int32_t mark)
{
    return mark == 0 || mark == 255 ? ColourFromBytes(112, 160, 255) : ColourFromBytes(255, 255, 255);
}
} // namespace Game

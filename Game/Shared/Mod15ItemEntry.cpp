#include "Game/Shared/Mod15ItemEntry.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/TextArgs.h"

#include <string>

namespace Game
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(Mod15ItemEntry, "Assembly-CSharp.dll", "", "ItemEntry") {}

namespace
{
// The tier label's prefix: one for tiers 1-9, one for the tiers above.
constexpr const char* kLowTierPrefix = "T";
constexpr const char* kHighTierPrefix = "T+";
} // namespace

void Mod15ItemEntry::SetItemId(uint16_t id)
{
    itemId = id;
    itemRow = ConfigTables::GetItemRow(id);
    const bool hasPart = itemRow.mainAttrs && itemRow.mainAttrs->GetLength() > 0;
    const ItemMainAttr part = hasPart ? (*itemRow.mainAttrs)[0] : ItemMainAttr{};
    isRoleCard = itemRow.kind == kRoleCardKind && part.attr == 1;
    roleId = isRoleCard ? part.value : 0;
    if (isRoleCard)
        roleRow = ConfigTables::GetRoleRow(roleId);
}

void Mod15ItemEntry::SetBonusTier(int32_t tier)
{
    bonusTier = tier;
    hasBonus = tier > 0;
    tierReached = PlayerData::Instance()->GetTier() >= tier;
    if (tier > 0)
        tierText = TextArgs::Text(21022, std::string(tier <= 9 ? kLowTierPrefix : kHighTierPrefix) + std::to_string(tier));
}

bool Mod15ItemEntry::IsBonusSettled() const
{
    if (!hasBonus || claimFlagId == 0)
        return true;
    return PlayerData::Instance()->HasFlag(claimFlagId);
}

int32_t Mod15ItemEntry::GetNameTextId() const
{
    return static_cast<int32_t>(isRoleCard ? roleRow.nameTextId : itemRow.nameTextId);
}

// A role row keeps its quality grade at offset 60.
uint8_t Mod15ItemEntry::GetQuality() const { return isRoleCard ? roleRow.ordinal : itemRow.quality; }

std::array<uint16_t, 3> Mod15ItemEntry::GetModelIds() const
{
    if (!isRoleCard)
        return {50001, 10003, 0};
    const uint16_t first = roleRow.appearanceIds && roleRow.appearanceIds->GetLength() > 0 ? (*roleRow.appearanceIds)[0] : 0;
    return {roleRow.value14, first, 0};
}
} // namespace Game

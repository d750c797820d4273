#pragma once
// The display record of one reward item of a module-15 feature: the item with a copy of its row,
// and for a role card the role with a copy of its row; besides the item the fields of one day of
// the sign-in calendar (list position, tier bonus and its claim flag, texts and marks). The timed
// reward's slots derive from it.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Platform/Managed/Runtime.h"

#include <array>
#include <cstdint>

namespace Game
{
class Mod15ItemEntry : public System::Object
{
    ZORVO_CLASS(Mod15ItemEntry, System::Object)

public:
    static constexpr uint8_t kRoleCardKind = 116;

    void SetItemId(uint16_t id);
    uint16_t GetItemId() const { return itemId; }
    // The tier from which the day's bonus may be claimed (0: none); the player's tier is compared
    // once, here.
    void SetBonusTier(int32_t tier);
    int32_t GetBonusTier() const { return bonusTier; }
    void SetClaimFlagId(uint16_t id) { claimFlagId = id; }
    uint16_t GetClaimFlagId() const { return claimFlagId; }
    // No bonus, no claim flag, or the claim flag set.
    bool IsBonusSettled() const;
    int32_t GetNameTextId() const;
    uint8_t GetQuality() const;
    // Role card: its two model display ids; any other item 50001 and 10003.
    std::array<uint16_t, 3> GetModelIds() const;

    int32_t index = 0;
    uint16_t itemId = 0;
    int32_t bonusTier = 0;
    uint16_t claimFlagId = 0;
    bool hasBonus = false;
    bool tierReached = false;
    ItemRow itemRow{};
    System::Ref<System::String> countText;
    System::Ref<System::String> tierText;
    System::Ref<System::String> statusText;
    bool multiReward = false;
    bool makeUpMark = false;
    bool todayMark = false;
    bool claimed = false;
    bool isRoleCard = false;
    uint16_t roleId = 0;
    RoleRow roleRow{};
};
} // namespace Game

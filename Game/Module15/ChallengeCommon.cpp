#include "Game/Module15/ChallengeCommon.h"
#include "Game/Player/SpendRule.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <cstring>

namespace Game::Challenge
{
using namespace System;

void PrepareOpponent(Win125Opponent& r)
{
    if (r.Level == 0 && r.RoleId == 0 && r.Power == 0)
    {
        PlayerData* player = PlayerData::Instance();
        const RoleRecord role = player->GetRole(0);
        r.Level = player->GetLevel();
        r.Power = static_cast<uint32_t>(player->GetFormationPower());
        r.Name = GameText::GetText(21171);
        r.RoleId = role.roleId;
        r.Grade = static_cast<uint8_t>(role.level2.Level);
    }
    if (r.Grade < 1 || r.Grade > 4)
        r.Grade = 1;
}

int32_t CountTickets(uint8_t parameter)
{
    int32_t count = 0;
    for (const ItemInfoRef& item : GameUtil::FindItemsByKind(173))
    {
        const ItemRow row = ConfigTables::GetItemRow(item->GetItemId());
        const bool matches = row.mainAttrs && row.mainAttrs->GetLength() > 0 && (*row.mainAttrs)[0].attr == parameter;
        if (matches)
            count += item->GetStackCount();
    }
    return count;
}

void ShowRechargeDialog()
{
    GameUtil::ShowDialog(GameText::GetText(28098), GameText::GetText(28002), GameText::GetText(20001),
                         [] {
                             if (GetResourceHooks().OpenWin78)
                                 GetResourceHooks().OpenWin78(0);
                         },
                         4);
}

Ref<Array<uint8_t>> TakeWrittenPayload()
{
    PacketBuffer& current = PacketIO::Current();
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(current.Length);
    if (current.Length > 0)
        std::memcpy(bytes->Data(), current.Data->Data(), static_cast<size_t>(current.Length));
    PacketIO::BeginRequest();
    return bytes;
}

void BuyWithPayload(uint32_t price, uint8_t entry, const std::function<void()>& write, std::function<void()> bought)
{
    if (Spend::Check({1, price}) != Spend::Refusal::None)
    {
        ShowRechargeDialog();
        return;
    }
    PacketIO::BeginRequest();
    write();
    Mod3Sub30Ctrl::Instance()->Use(
        entry, TakeWrittenPayload(),
        [bought = std::move(bought)](bool ok) {
            if (ok && bought)
                bought();
        },
        0);
}

Ref<String> FormatAttempts(int32_t outerText, uint8_t used, uint8_t allowed)
{
    // Text 20146 is the shared count pair, whose numbers go in as {0} and {1} wherever it is shown.
    const Ref<String> pair = GameText::GetTextWith(20146, static_cast<int32_t>(allowed) - used, static_cast<int32_t>(allowed));
    return TextArgs::Text(outerText, pair);
}
} // namespace Game::Challenge

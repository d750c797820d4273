#include "Game/MainScreen/Mod6Sub7Ctrl.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/Foundation/ReplySink.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(Mod6Sub7Ctrl) {}
// Tests start every exchange from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gMod6Sub7CtrlReset = (ReplySink::AddSeamReset(&Mod6Sub7Ctrl::Release), true);

namespace
{
constexpr int32_t kBuyDialogAlign = 4;

void SendTargetRequest(uint8_t main, uint8_t sub, int32_t id)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(uint32_t(id));
    NetManager::SendRequest(main, sub, true);
}
} // namespace

void Mod6Sub7Ctrl::SetTarget(uint8_t targetMode, int32_t id)
{
    mode = targetMode;
    targetId = id;
}

void Mod6Sub7Ctrl::QueryCampaign() { SendTargetRequest(6, 7, targetId); }
void Mod6Sub7Ctrl::QueryScene() { SendTargetRequest(19, 8, targetId); }

void Mod6Sub7Ctrl::SetOffer(uint8_t kind, int32_t cost, uint8_t boughtCount, uint8_t limitCount)
{
    currencyKind = kind;
    price = cost;
    bought = boughtCount;
    limit = limitCount;
}

void Mod6Sub7Ctrl::ShowBuyDialog()
{
    // The purchase the dialog confirms is the one it was shown for: a later query does not redirect it.
    const uint8_t buyMode = mode;
    const int32_t buyTarget = targetId;
    GameUtil::ShowDialog3(GameText::GetText(28127), GameText::GetTextWith(28128, price), GameText::GetText(20002),
                          [] { Mod6Sub7Ctrl::Instance()->Clear(); }, GameText::GetText(28129),
                          [buyMode, buyTarget] { BuyFor(buyMode, buyTarget); }, kBuyDialogAlign);
}

void Mod6Sub7Ctrl::ShowLimitDialog()
{
    if (PlayerData::Instance()->GetTier() >= 20)
    {
        GameUtil::ShowMessage(GameText::GetText(20662), kMessageNotice);
        return;
    }
    GameUtil::ShowDialog3(GameText::GetText(28125), GameText::GetText(28126), GameText::GetText(20002),
                          [] { Mod6Sub7Ctrl::Instance()->Clear(); }, GameText::GetText(20004), &OnRaiseTier,
                          kBuyDialogAlign);
}

void Mod6Sub7Ctrl::BuyFor(uint8_t targetMode, int32_t id)
{
    if (targetMode == 0)
        SendTargetRequest(6, 8, id);
    else if (targetMode == 1)
        SendTargetRequest(19, 9, id);
}

void Mod6Sub7Ctrl::OnRaiseTier() { Win77Ctrl::Instance()->OpenWin78(0); }

bool Mod6Sub7Ctrl::HasEnoughCurrency() const
{
    PlayerData* player = PlayerData::Instance();
    uint32_t amount = 0;
    int32_t shortKind = 0;
    if (currencyKind == 1)
    {
        amount = player->GetCurrency1();
        shortKind = 1;
    }
    else if (currencyKind == 2)
    {
        amount = player->GetCurrency3();
        shortKind = 3;
    }
    else
        return true;
    if (int64_t(amount) >= int64_t(price))
        return true;
    GameUtil::ShowNotEnough(shortKind);
    return false;
}

void Mod6Sub7Ctrl::Clear()
{
    mode = 0;
    targetId = 0;
    currencyKind = 0;
    price = 0;
    bought = 0;
    limit = 0;
}
} // namespace Game

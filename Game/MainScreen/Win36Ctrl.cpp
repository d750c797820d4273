#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/Mod6Sub7Ctrl.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/Foundation/ReplySink.h"
#include "Platform/Managed/ClassInfo.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(Win36Ctrl) {}
// Tests start every exchange from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gWin36CtrlReset = (ReplySink::AddSeamReset(&Win36Ctrl::Release), true);
// The per-account reset is there from the start, whether or not the controller has been made yet.
[[maybe_unused]] static const bool gWin36AccountReset =
    (AccountResets::RegisterInstanceReset<Win36Ctrl>("Win36Ctrl", &Win36Ctrl::ClearSelectedStage), true);

namespace
{
constexpr int32_t kStageDialogAlign = 4;
constexpr int32_t kNoThreeStarsText = 21479;
constexpr int32_t kFewerRunsText = 28116;
constexpr int32_t kSweepMax = 10;
constexpr int32_t kAsManyAsPossible = 255;

bool StageFlagSet(uint16_t flag) { return PlayerData::Instance()->HasFlagB(flag); }
} // namespace

// ---- Rules ----

bool Win36Ctrl::HasStageRow(uint32_t key)
{
    const Ref<System::Dictionary<uint32_t, StageRow>> table = ConfigTables::StageRows();
    if (table.Get() && table->ContainsKey(key))
        return true;
    GAME_LOG1(String::New("No stage row " + std::to_string(key)));
    return false;
}

bool Win36Ctrl::CheckRowRequirement(uint32_t key)
{
    return HasStageRow(key) && StageFlagSet(ConfigTables::GetStageRow(key).flagId);
}

bool Win36Ctrl::IsStageUnlocked(uint32_t key)
{
    if (!HasStageRow(key))
        return false;
    const uint16_t prerequisite = ConfigTables::GetStageRow(key).flagId2;
    return prerequisite == 0 || StageFlagSet(prerequisite);
}

bool Win36Ctrl::HasThreeStars(const StageRow& row)
{
    return StageFlagSet(row.flagId) && StageFlagSet(row.value16) && StageFlagSet(row.value18);
}

bool Win36Ctrl::CanSweep(const StageRow& row) { return HasThreeStars(row) && Mod3Sub101Ctrl::Instance()->TestFlag(8); }

bool Win36Ctrl::SweepOnlySaysWhy(const StageRow& row, int32_t remaining, bool repeated)
{
    if (!HasThreeStars(row))
        return true;
    // As SweepRepeated meets them: no attempt left with the energy there offers the attempts first.
    return repeated && !(remaining <= 0 && HasEnergyFor(row)) && !CanSweep(row);
}

bool Win36Ctrl::HasEnergyFor(const StageRow& row)
{
    return uint8_t(Mod4Sub110Ctrl::Instance()->GetCount()) >= row.value5;
}

int32_t Win36Ctrl::GetSweepCount(const StageRow& row, int32_t requested)
{
    const int32_t cost = row.value5;
    // A stage that costs no energy is never short of it: as many runs as asked for, at most ten.
    if (cost == 0)
        return requested == kAsManyAsPossible ? kSweepMax : std::clamp(requested, 0, kSweepMax);
    const int32_t affordable = int32_t(uint8_t(Mod4Sub110Ctrl::Instance()->GetCount())) / cost;
    if (requested == kAsManyAsPossible)
        return std::min(affordable, kSweepMax);
    if (affordable <= requested)
        return std::max(affordable, 0);
    return std::min(requested, kSweepMax);
}

bool Win36Ctrl::HasClaimableChest()
{
    const Ref<System::Dictionary<uint32_t, StageFlagsRow>> index = ConfigTables::StageIndexRows();
    if (!index.Get())
        return false;
    PlayerData* player = PlayerData::Instance();
    for (auto entry : *index)
    {
        const StageFlagsRow& row = entry.Value;
        if (row.value4 != 0 || row.flag2 == 0 || row.flag1 == 0 || row.value6 == 0)
            continue;
        for (int32_t d = 1; d <= row.value6; ++d)
        {
            const StageStarEntry tally = player->GetStageStars(MakeStageKey(row.flag1, row.flag2, 0, uint8_t(d)));
            if (tally.Stars != tally.MaxStars)
                continue;
            if (!player->HasFlag(ConfigTables::GetStageSecondValue(MakeChapterKey(row.flag1, row.flag2), d)))
                return true;
        }
    }
    return false;
}

// ---- Actions ----

bool Win36Ctrl::PassesRunChecks(const StageRow& row, int32_t remaining)
{
    if (!HasEnergyFor(row))
    {
        Mod4Sub110Ctrl::Instance()->Refill();
        return false;
    }
    if (remaining <= 0)
    {
        Mod6Sub7Ctrl* purchase = Mod6Sub7Ctrl::Instance();
        purchase->SetTarget(0, int32_t(row.id));
        purchase->QueryCampaign();
        return false;
    }
    if (Spend::Check({0, 0, true, false}) != Spend::Refusal::None)
    {
        ShowBagFullDialog();
        return false;
    }
    return true;
}

void Win36Ctrl::SweepRepeated(const StageRow& row, int32_t requested)
{
    if (!HasThreeStars(row))
    {
        GameUtil::ShowMessage(GameText::GetText(kNoThreeStarsText), kMessageNotice);
        return;
    }
    // No attempt left is what stops a sweep of no runs first: the attempts are offered, rather
    // than the privilege a sweep of some runs would need.
    if (requested <= 0 && HasEnergyFor(row))
    {
        PassesRunChecks(row, requested);
        return;
    }
    if (!CanSweep(row))
    {
        GameUtil::ShowDialog3(GameText::GetText(161509), GameText::GetText(161510), GameText::GetText(20513),
                              [] { OnSweepLockedButton(1); }, GameText::GetText(21085), [] { OnSweepLockedButton(2); },
                              kStageDialogAlign);
        return;
    }
    if (!PassesRunChecks(row, requested))
        return;
    const int32_t count = GetSweepCount(row, requested);
    // A run count of 0 would ask the server for nothing.
    if (count <= 0)
        return;
    SendSweep(row, uint8_t(count));
    if (uint8_t(count) < requested)
        GameUtil::ShowMessage(GameText::GetText(kFewerRunsText), kMessageNotice);
}

void Win36Ctrl::SweepOnce(const StageRow& row, int32_t remaining)
{
    if (!HasThreeStars(row))
    {
        GameUtil::ShowMessage(GameText::GetText(kNoThreeStarsText), kMessageNotice);
        return;
    }
    if (PassesRunChecks(row, remaining))
        SendSweep(row, 1);
}

bool Win36Ctrl::CheckCanFight(const StageRow& row, int32_t remaining) { return PassesRunChecks(row, remaining); }

void Win36Ctrl::SendSweep(const StageRow& row, uint8_t count)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(row.id);
    PacketIO::WriteByte(count);
    NetManager::SendRequest(6, 9, true);
}

void Win36Ctrl::SendStageChoice(uint32_t key, uint8_t choice)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(key);
    PacketIO::WriteByte(choice);
    NetManager::SendRequest(6, 5, true);
}

void Win36Ctrl::RefreshStageWindows()
{
    if (StageDetailWindow* stage = StageDetailWindow::FindShown())
        stage->Refresh();
    if (ChapterMapWindow* map = ChapterMapWindow::FindShown())
        map->RefreshCards();
}

void Win36Ctrl::AddStageListener(IEventListener<uint16_t>* listener) { EventHub::Instance()->AddShortValueListener(listener); }

void Win36Ctrl::RemoveStageListener(IEventListener<uint16_t>* listener)
{
    RemoveHubListener<uint16_t>(&EventHub::RemoveShortValueListener, listener);
}

void Win36Ctrl::ShowBagFullDialog()
{
    GameUtil::ShowDialog3(GameText::GetText(28097), GameText::GetText(38144), GameText::GetText(38142), &OpenWindow18,
                          GameText::GetText(38143), &OpenWindow71, kStageDialogAlign);
}

void Win36Ctrl::OnSweepLockedButton(int32_t button)
{
    if (button == 1)
        UIManager::Navigate(36, {0});
    else if (button == 2)
        UIManager::Navigate(83, {});
}

void Win36Ctrl::OpenWindow18()
{
    if (const auto& open = GetResourceHooks().OpenWin18Page)
        open(0);
}
void Win36Ctrl::OpenWindow71() { Win71Ctrl::Instance()->OpenPage(0); }
} // namespace Game

#include "Game/MainScreen/Win34Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/Module3Panels/Win126Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/Foundation/ReplySink.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(Win34Ctrl) {}
// Tests start every exchange from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gWin34CtrlReset = (ReplySink::AddSeamReset(&Win34Ctrl::Release), true);

namespace
{
constexpr int32_t kStateBackHome = 7;

Win34TipEntry ResultTip(uint32_t textId, int32_t icon, void (*action)())
{
    return Win34TipEntry{textId, String::New(Win34Ctrl::kTipIcons[icon]), action};
}

// The player's level: the level of role record 0.
uint16_t ResultPlayerLevel() { return PlayerData::Instance()->GetRole(0).level; }

// A non-empty role record at an index from 1 to the role count minus 1.
bool ResultHasOtherRoles()
{
    PlayerData* player = PlayerData::Instance();
    const int32_t count = player->GetRoleCount();
    for (int32_t i = 1; i < count; ++i)
        if (player->IsRoleOccupied(i))
            return true;
    return false;
}

// The tip actions close the result first; a tip can only be pressed while window 34 shows.
void ResultCloseForTip() { Win34Ctrl::ResetSceneState(); }
} // namespace

// ---- The result ----

uint8_t Win34Ctrl::ResolveStarCount() const
{
    const uint32_t key = BattleLink::GetStageKey();
    if (key == 0)
        return 1;
    return PlayerData::Instance()->GetStageStars(key).Stars;
}

void Win34Ctrl::SetResult(const std::vector<Win34RewardEntry>& entries, uint8_t stars)
{
    starCount = stars != 0 ? stars : ResolveStarCount();
    firstSum = secondSum = thirdSum = 0;
    rewards.clear();
    for (const Win34RewardEntry& entry : entries)
    {
        const int32_t amount = int32_t(entry.amount);
        switch (entry.itemId)
        {
            case 6:
            case 12: firstSum += amount; break;
            case 7:
            case 13: secondSum += amount; break;
            case 16:
            case 17: thirdSum += amount; break;
            case 0: break;
            default: rewards.push_back(entry); break;
        }
    }
}

void Win34Ctrl::RefreshView()
{
    BattleResultWindow* window = BattleResultWindow::FindShown();
    if (window == nullptr)
        return;
    window->SetRewardCount(GetRewardCount());
    window->ShowTexts();
    window->StartStars();
}

Win34RewardEntry Win34Ctrl::GetReward(int32_t index) const
{
    return index >= 0 && index < GetRewardCount() ? rewards[size_t(index)] : Win34RewardEntry{};
}

Win34TipEntry Win34Ctrl::GetTipA(int32_t index) const
{
    return index >= 0 && index < GetTipACount() ? tipsA[size_t(index)] : Win34TipEntry{};
}

Win34TipEntry Win34Ctrl::GetTipB(int32_t index) const
{
    return index >= 0 && index < GetTipBCount() ? tipsB[size_t(index)] : Win34TipEntry{};
}

void Win34Ctrl::SetSum(int32_t which, int32_t value) { (which != 0 ? thirdSum : firstSum) = value; }

// ---- After a battle ----

void Win34Ctrl::OnBattleFinished()
{
    openPending = false;
    const BattleSwitches switches = BattleLink::GetSwitches();
    // A won battle opens the result by its first switch, a lost one by its second; a lost activity
    // battle goes to the activity controller and back home like a battle without a result.
    const bool opens = BattleLink::IsWon() ? switches.Switch1 >= 1 && switches.Switch1 <= 3 : switches.Switch2 == 1;
    if (opens)
    {
        openPending = true;
        OpenResultWindow();
        return;
    }
    if (!BattleLink::IsWon() && (switches.Switch2 == 2 || switches.Switch2 == 3))
        Mod19Sub1Ctrl::Instance()->OnActivityBattleEnd();
    BattleLink::RestorePreviousMode();
    if (UIManager::IsShown(11))
        UIManager::Back();
    EventHub::Instance()->DispatchStateCode(kStateBackHome);
}

void Win34Ctrl::OpenResultWindow()
{
    BuildTipsA();
    BuildTipsB();
    UIManager::ReplaceTop(34, {});
    openPending = false;
}

void Win34Ctrl::BuildTipsA()
{
    tipsA.clear();
    const uint16_t level = ResultPlayerLevel();
    const bool others = ResultHasOtherRoles();
    if (others)
        tipsA.push_back(ResultTip(20239, 0, &TipOtherRoles));
    tipsA.push_back(ResultTip(56012, 1, &TipMainRole));
    if (level >= 10)
        tipsA.push_back(ResultTip(20984, 2, &TipWindow22));
    if (ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(0).roleId).type != 9)
        tipsA.push_back(ResultTip(56014, 3, &TipFeature20714));
    if (others && level >= 19)
        tipsA.push_back(ResultTip(56015, 4, &TipSelectedRole));
    if (level >= 25)
        tipsA.push_back(ResultTip(230492, 5, &TipFeature21578));
}

void Win34Ctrl::BuildTipsB()
{
    tipsB.clear();
    tipsB.push_back(ResultTip(20986, 6, &TipWindow126));
    if (ResultPlayerLevel() >= 5)
        tipsB.push_back(ResultTip(20987, 7, &TipFormation));
}

void Win34Ctrl::Clear()
{
    rewards.clear();
    firstSum = secondSum = thirdSum = 0;
    rankValue = rankExtra = 0;
}

void Win34Ctrl::Close()
{
    Clear();
    if (!UIManager::IsShown(34))
        return;
    BattleLink::ReleasePooledModels();
    UIManager::Back();
    if (Mod19Sub1Ctrl::Instance()->IsActive())
        Mod19Sub1Ctrl::SendLeave();
    EventHub::Instance()->DispatchStateCode(kStateBackHome);
}

void Win34Ctrl::ResetSceneState()
{
    Win34Ctrl* self = Instance();
    self->SetStarCount(0);
    if (BattleLink::GetSceneMode() == 3)
        BattleLink::RestorePreviousMode();
    self->Close();
}

// ---- Tips ----

void Win34Ctrl::TipOtherRoles()
{
    RoleListFilter* roles = RoleListFilter::Instance();
    roles->Build(0, 0, 1, 0);
    if (roles->GetCount() == 0)
        return;
    ResultCloseForTip();
    Win33Ctrl::Instance()->OpenFeature(20826, true);
}

void Win34Ctrl::TipMainRole()
{
    ResultCloseForTip();
    RoleListFilter* roles = RoleListFilter::Instance();
    roles->Build(0, 0, 0, 0);
    roles->ShowRoleDetail(0);
}

void Win34Ctrl::TipWindow22()
{
    ResultCloseForTip();
    Win33Ctrl::Instance()->OpenFeature(20244, true);
    // The step advance's feature navigates to window 22 itself: a second navigation would stack
    // the window twice, and its Back would only open it again.
    if (!UIManager::IsShown(22))
        UIManager::Navigate(22, {1, 1});
}

void Win34Ctrl::TipFeature20714()
{
    ResultCloseForTip();
    Win33Ctrl::Instance()->OpenFeature(20714, true);
}

void Win34Ctrl::TipSelectedRole()
{
    RoleListFilter* roles = RoleListFilter::Instance();
    roles->Build(0, 0, 1, 0);
    if (roles->GetCount() == 0)
        return;
    roles->SetSelectedRole(roles->GetRoleIndexAt(0));
    ResultCloseForTip();
    Win33Ctrl::Instance()->OpenFeature(21033, true);
}

void Win34Ctrl::TipFeature21578()
{
    ResultCloseForTip();
    Win33Ctrl::Instance()->OpenFeature(21578, true);
}

void Win34Ctrl::TipWindow126()
{
    ResultCloseForTip();
    Win126Ctrl::Instance()->Open(0);
}

void Win34Ctrl::TipFormation()
{
    ResultCloseForTip();
    UIManager::Navigate(13, {1});
}
} // namespace Game

#include "Game/Roles/Windows/RoleQuickUpgradeFlow.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/RoleActionHold.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

namespace Game
{
namespace
{

Ref<String> DialogText(const QuickUpgradeDialog& d)
{
    const Ref<String> format = GameText::GetText(d.textId);
    const auto& a = d.args;
    if (a.size() == 3)
        return GameText::FillWith(format, a[0], a[1], a[2]);
    if (a.size() == 2)
        return GameText::FillWith(format, a[0], a[1]);
    return format;
}
} // namespace

RoleQuickUpgradeFlow::RoleQuickUpgradeFlow(RoleActionHold& hold)
    : m_Hold(hold), m_Self(std::make_shared<RoleQuickUpgradeFlow*>(this))
{
}

void RoleQuickUpgradeFlow::PlanQuickUpgrade()
{
    if (m_Hold.currentRole == 0)
    {
        TextArgs::NoticeText(QuickUpgradePlanner::kTextMainRole);
        return;
    }
    const QuickUpgradePlan plan = QuickUpgradePlanner::Plan(QuickUpgradePlanner::InputsFor(m_Hold.currentRole));
    quickPlan = plan.actionPlan;
    quickPlanPending = true;
    plannedRoleLevels = plan.roleLevels;
    if (!plan.messages.empty())
    {
        for (int32_t text : plan.messages)
            TextArgs::NoticeText(text);
        return;
    }
    ConfirmQuickUpgrade(plan);
}

void RoleQuickUpgradeFlow::ConfirmQuickUpgrade(const QuickUpgradePlan& plan)
{
    const PlayerData* player = PlayerData::Instance();
    const QuickUpgradeDialog d = QuickUpgradePlanner::Dialog(plan, player->GetCurrency3(), player->GetCurrency4());
    if (d.messageText != 0)
    {
        TextArgs::NoticeText(d.messageText);
        return;
    }
    std::weak_ptr<RoleQuickUpgradeFlow*> self = m_Self;
    const int64_t moneyLeft = plan.moneyLeft;
    const uint8_t levels = plan.roleLevels;
    const bool levelStep = d.runsLevelStep;
    std::function<void()> confirm = [self, moneyLeft, levels, levelStep] {
        std::shared_ptr<RoleQuickUpgradeFlow*> flow = self.lock();
        if (!flow)
            return;
        if (levelStep)
        {
            (*flow)->moneyAfterQuick = moneyLeft;
            (*flow)->StartQuickUpgrade(levels);
        }
        else
        {
            (*flow)->ApplyQuickUpgrade(moneyLeft);
        }
    };
    const Ref<String> title = GameText::GetText(QuickUpgradePlanner::kDialogTitle);
    if (showDialog)
        showDialog(title, DialogText(d), std::move(confirm));
    else
        GameUtil::ShowDialog(title, DialogText(d), String::Empty(), std::move(confirm), 4);
}

void RoleQuickUpgradeFlow::StartQuickUpgrade(uint8_t levels)
{
    if (levels == 0)
    {
        ApplyQuickUpgrade(moneyAfterQuick);
        return;
    }
    std::weak_ptr<RoleQuickUpgradeFlow*> self = m_Self;
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kLevelEntry,
        [self, levels](bool ok, const Ref<System::Array<uint8_t>>&) {
            if (std::shared_ptr<RoleQuickUpgradeFlow*> flow = self.lock())
                (*flow)->OnLevelItemQueried(ok, levels);
        },
        true, m_Hold.currentRole);
}

void RoleQuickUpgradeFlow::OnLevelItemQueried(bool ok, uint8_t levels)
{
    if (!ok)
        return;
    Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::New(3);
    (*payload)[0] = 1;
    (*payload)[1] = m_Hold.currentRole;
    (*payload)[2] = levels;
    std::weak_ptr<RoleQuickUpgradeFlow*> self = m_Self;
    Mod3Sub30Ctrl::Instance()->Use(
        kLevelEntry, payload,
        [self](bool used) {
            if (std::shared_ptr<RoleQuickUpgradeFlow*> flow = self.lock())
                (*flow)->OnLevelItemUsed(used);
        },
        m_Hold.currentRole);
}

void RoleQuickUpgradeFlow::OnLevelItemUsed(bool ok)
{
    if (ok)
        ApplyQuickUpgrade(moneyAfterQuick);
}

void RoleQuickUpgradeFlow::ApplyQuickUpgrade(int64_t moneyLeft)
{
    PlayerData* player = PlayerData::Instance();
    if (moneyLeft < 0 || int64_t{player->GetCurrency3()} < moneyLeft)
        return;
    // The server's update follows; until then the window shows what is left.
    player->SetCurrency3(static_cast<uint32_t>(moneyLeft));
    showPowerChange = true;
    if (onApplied)
        onApplied();
    for (size_t i = 0; i < quickPlan.size(); ++i)
    {
        if (quickPlan[i] == 0)
            continue;
        PacketIO::BeginRequest();
        PacketIO::WriteByte(m_Hold.currentRole);
        PacketIO::WriteByte(static_cast<uint8_t>(i));
        PacketIO::WriteUInt16(quickPlan[i]);
        NetManager::SendRequest(4, 22, true);
    }
    quickPlan.clear();
    quickPlanPending = false;
}
} // namespace Game

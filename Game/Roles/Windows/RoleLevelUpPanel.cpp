#include "Game/Roles/Windows/RoleLevelUpPanel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
namespace
{
uint32_t NextLevelExp(uint32_t level) { return ConfigTables::GetLevelRow(static_cast<uint16_t>(level)).threshold2; }
} // namespace

RoleLevelUpPanel::RoleLevelUpPanel() : m_Self(std::make_shared<RoleLevelUpPanel*>(this)) {}

void RoleLevelUpPanel::Show()
{
    costPerLevel = RoleListFilter::Instance()->levelDivisor;
}

void RoleLevelUpPanel::Fill(uint8_t role)
{
    modelInEffectLayer = false;
    if (role == 255)
        return;
    const PlayerData* player = PlayerData::Instance();
    const RoleRecord record = player->GetRole(role);
    if (record.roleId == 0)
        return;
    nextCost3 = static_cast<uint32_t>(record.level) * static_cast<uint32_t>(costPerLevel);
    cost3 = nextCost3;
    nextCost4 = NextLevelExp(record.level);
    cost3Short = player->GetCurrency3() < nextCost3;
    cost4Short = player->GetCurrency4() < nextCost4;
    buttonsInteractable = !cost3Short && !cost4Short;
    statusMark = buttonsInteractable && RoleFields::Busy(record) == 1;
    levelControls = record.level < player->GetLevel();
}

void RoleLevelUpPanel::OnPress()
{
    if (!effectsStopped)
    {
        endTimerOn = false;
        endTime = 0;
    }
    if (!buttonsInteractable)
        return;
    pendingLevels = 0;
    if (requestPending)
        return;
    heldRole = PlayerData::Instance()->GetRole(currentRole);
    repeatInterval = firstRepeatDelay;
    cost3 = cost4 = 0;
    holding = true;
    repeating = false;
}

void RoleLevelUpPanel::SayWhatIsShort() const
{
    // The resource the next level lacks, as the panel shows it in red.
    GameUtil::ShowMessage(String::New(cost4Short ? u"Not enough experience for the next level."
                                                 : u"Not enough coins for the next level."),
                          kMessageNotice);
}

void RoleLevelUpPanel::OnRelease()
{
    if (!buttonsInteractable)
    {
        SayWhatIsShort();
        return;
    }
    holding = false;
    holdTime = 0;
    if (repeating)
    {
        SendPendingLevels();
        effectsShown = false;
        endTimerOn = true;
        endTime = 0;
        repeating = false;
    }
    else
    {
        if (!effectsShown)
        {
            endTimerOn = false;
            endTime = 0;
        }
        SendLevelUp(currentRole, 1);
    }
}

void RoleLevelUpPanel::Extra(float dt)
{
    if (holding)
    {
        if (holdTime <= holdDelay)
        {
            holdTime += dt;
        }
        else
        {
            repeating = true;
            if (!effectsShown)
                PlayHoldEffects(true);
            if (!repeatStepping)
                return;
            if (repeatTime <= repeatInterval)
            {
                repeatTime += dt;
            }
            else
            {
                const PlayerData* player = PlayerData::Instance();
                const uint32_t k = uint32_t{heldRole.level} + pendingLevels;
                const uint32_t exp = NextLevelExp(k);
                const uint64_t price = uint64_t{k} * static_cast<uint32_t>(costPerLevel) + cost3;
                if (uint64_t{cost4} + exp <= player->GetCurrency4() && price <= player->GetCurrency3() &&
                    k < player->GetLevel())
                {
                    cost3 = static_cast<uint32_t>(price);
                    cost4 += exp;
                    ++pendingLevels;
                    if (showProjection)
                        showProjection(static_cast<uint16_t>(k));
                }
                else
                {
                    // The buttons look not ready; the release sends what was gathered.
                    OnRelease();
                }
                repeatTime = 0;
                repeatInterval = repeatInterval <= 0.5f ? 0.5f : repeatInterval + 0.1f;
            }
        }
    }
    if (modelInEffectLayer)
    {
        if (modelLayerTime > effectTime)
        {
            modelInEffectLayer = false;
            modelLayerTime = 0;
        }
        else
        {
            modelLayerTime += dt;
        }
    }
    if (endTimerOn)
    {
        if (endTime > effectTime)
        {
            endTime = 0;
            endTimerOn = false;
            StopEffects();
        }
        else
        {
            endTime += dt;
        }
    }
}

void RoleLevelUpPanel::SendPendingLevels()
{
    SendLevelUp(currentRole, pendingLevels == 0 ? uint8_t{1} : static_cast<uint8_t>(pendingLevels & 0xFF));
}

void RoleLevelUpPanel::SendLevelUp(uint8_t role, uint8_t levels)
{
    requestPending = true;
    if (currentRole != 0 && currentRole != 255 && PlayerData::Instance()->GetRole(currentRole).roleId == 0)
        return;
    std::weak_ptr<RoleLevelUpPanel*> self = m_Self;
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kLevelEntry,
        [self, role, levels](bool ok, const Ref<System::Array<uint8_t>>&) {
            if (std::shared_ptr<RoleLevelUpPanel*> panel = self.lock())
                (*panel)->OnLevelQueried(ok, role, levels);
        },
        true, currentRole);
}

void RoleLevelUpPanel::OnLevelQueried(bool ok, uint8_t role, uint8_t levels)
{
    if (!ok)
        return;
    Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::New(3);
    (*payload)[0] = 1;
    (*payload)[1] = role;
    (*payload)[2] = levels;
    std::weak_ptr<RoleLevelUpPanel*> self = m_Self;
    // A use that is not sent (unaffordable, unknown) has no reply to wait for.
    if (!Mod3Sub30Ctrl::Instance()->Use(
            kLevelEntry, payload,
            [self](bool used) {
                if (std::shared_ptr<RoleLevelUpPanel*> panel = self.lock())
                    (*panel)->OnLevelUpReply(used);
            },
            currentRole))
        requestPending = false;
}

void RoleLevelUpPanel::OnLevelUpReply(bool ok)
{
    requestPending = false;
    endTimerOn = true;
    endTime = 0;
    if (!ok)
    {
        GameUtil::ShowMessage(GameText::GetText(kTextFailed), kMessageNotice);
        return;
    }
    if (holding)
        return;
    Fill(currentRole);
    PlayerData* player = PlayerData::Instance();
    player->RefreshAllRoleDetails();
    powerAfter = player->GetFormationPower();
    if (powerAfter != powerBefore)
    {
        FloatTextCtrl* texts = FloatTextCtrl::Instance();
        texts->ShowValueChange(static_cast<uint32_t>(powerBefore), static_cast<uint32_t>(powerAfter));
        texts->OpenWindow();
    }
    if (onLevelUp)
        onLevelUp();
    if (!player->HasFlag(kNoLevelUpEffectFlag))
    {
        modelInEffectLayer = true;
        modelLayerTime = 0;
    }
    PlayHoldEffects(true);
    endTimerOn = true;
    endTime = 0;
}

void RoleLevelUpPanel::RequestMaxLevels()
{
    if (effectsShown)
        return;
    if (!buttonsInteractable)
    {
        SayWhatIsShort();
        return;
    }
    std::weak_ptr<RoleLevelUpPanel*> self = m_Self;
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kLevelEntry,
        [self](bool ok, const Ref<System::Array<uint8_t>>& ids) {
            if (std::shared_ptr<RoleLevelUpPanel*> panel = self.lock())
                (*panel)->OnMaxLevelsQueried(ok, ids && ids->GetLength() > 0 ? (*ids)[0] : kLevelEntry);
        },
        true, currentRole);
}

void RoleLevelUpPanel::OnMaxLevelsQueried(bool ok, uint8_t entryId)
{
    if (!ok)
        return;
    PlayerData* player = PlayerData::Instance();
    const uint32_t l0 = player->GetRole(currentRole).level;
    const uint64_t c3 = player->GetCurrency3();
    const uint64_t c4 = player->GetCurrency4();
    uint64_t spent3 = Mod3Sub30Ctrl::Instance()->GetCountA(entryId);
    uint64_t spent4 = NextLevelExp(l0);
    powerBefore = player->GetFormationPower();
    uint32_t i = l0;
    if (spent4 <= c4)
    {
        for (;;)
        {
            if (spent3 > c3 || player->GetLevel() <= i + 1)
                break;
            const uint32_t n = i + 1;
            const uint64_t e = NextLevelExp(n);
            if (spent4 + e > c4)
                break;
            const uint64_t t = uint64_t{static_cast<uint32_t>(costPerLevel)} * n + spent3;
            if (t > c3)
                break;
            spent3 = t;
            spent4 += e;
            i = n;
            if (spent4 > c4)
                break;
        }
    }
    cost3 = static_cast<uint32_t>(spent3);
    cost4 = static_cast<uint32_t>(spent4);
    pendingLevels = static_cast<uint16_t>(i - l0 + 1);
    const Ref<String> text = GameText::GetTextWith(kTextMaxLevels, static_cast<int64_t>(i + 1),
                                            static_cast<int64_t>(spent4), static_cast<int64_t>(spent3));
    std::weak_ptr<RoleLevelUpPanel*> self = m_Self;
    std::function<void()> confirm = [self] {
        if (std::shared_ptr<RoleLevelUpPanel*> panel = self.lock())
            (*panel)->SendPendingLevels();
    };
    if (showDialog)
        showDialog(GameText::GetText(kDialogTitle), text, std::move(confirm));
    else
        GameUtil::ShowDialog(GameText::GetText(kDialogTitle), text, String::Empty(), std::move(confirm), 4);
}

void RoleLevelUpPanel::PlayHoldEffects(bool withEffects)
{
    repeatStepping = false;
    effectsShown = true;
    if (!withEffects)
        return;
    effectsStopped = false;
    powerBefore = PlayerData::Instance()->GetFormationPower();
}

void RoleLevelUpPanel::StopEffects()
{
    if (!effectsShown)
        return;
    effectsShown = false;
    effectsStopped = true;
}
} // namespace Game

#include "Game/Module4/Win56Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Log/GameLog.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"

#include <algorithm>
#include <set>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win56Ctrl)
{
}

namespace
{
// A test exchange starts from a fresh controller, as it does from fresh seams.
[[maybe_unused]] const bool gWin56Reset = (ReplySink::AddSeamReset(&Win56Ctrl::Release), true);
// A new account starts without the last one's guides.
[[maybe_unused]] const bool gWin56AccountReset = (AccountResets::Register("Win56Ctrl",
                                                                         [] {
                                                                             if (!Win56Ctrl::HasInstance())
                                                                                 return;
                                                                             Win56Ctrl* guide = Win56Ctrl::Instance();
                                                                             guide->queue.clear();
                                                                             guide->EndGroup(true, false);
                                                                             guide->skipRequested = false;
                                                                             guide->pendingTrigger = 0;
                                                                         }),
                                                 true);

constexpr int32_t kFirstGuideFlag = 751;
constexpr int32_t kLastGuideFlag = 850;
constexpr int32_t kMessageBoxWindow = 1;
constexpr int32_t kLayerBelowMessageBox = 7;
constexpr int32_t kLayerAboveMessageBox = 9;
constexpr int32_t kMapWindow = 51;
constexpr int32_t kGuideSignal = 9;
constexpr int32_t kEndText = 230287;
constexpr int32_t kFlag806Text = 230289;

bool Win56IsGuideFlag(int32_t flag) { return flag >= kFirstGuideFlag && flag <= kLastGuideFlag; }
} // namespace

Win56Services& Win56Ctrl::Services()
{
    static Win56Services services;
    return services;
}

void Win56Ctrl::Init()
{
    pendingTrigger = 0;
    EventHub* hub = EventHub::Instance();
    hub->AddWindowEventListener(this);
    hub->AddPlayerFlagListener(this);
    hub->AddStateCodeListener(this);
}

void Win56Ctrl::OnRelease()
{
    RemoveHubListener<WindowEvent>(&EventHub::RemoveWindowEventListener, this);
    RemoveHubListener<PlayerFlag>(&EventHub::RemovePlayerFlagListener, this);
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
}

int32_t Win56Ctrl::StepParam(const GuideStepRow& s) { return GameText::ParseIntOrZero(s.text1 ? s.text1->View() : u""); }

bool Win56Ctrl::IsGuideOff() const { return PlayerData::Instance()->HasFlag(kGuidesOffFlag); }

bool Win56Ctrl::LoggedIn() const { return Services().IsLoggedIn && Services().IsLoggedIn(); }

// ---- Starting ----------------------------------------------------------------------------------

bool Win56Ctrl::NextAutomaticGroup(GuideGroupRow& found)
{
    if (IsGuideOff())
        return false;
    if (!allGroupsBuilt)
    {
        allGroupsBuilt = true;
        if (Ref<Dictionary<uint16_t, GuideGroupRow>> rows = ConfigTables::Win56Rows())
            for (const auto pair : *rows)
                allGroups.push_back(pair.Value);
    }
    const PlayerData* player = PlayerData::Instance();
    for (const GuideGroupRow& row : allGroups)
        if (row.id != 0 && row.enabled != 0 && row.flagId != 0 && row.gateKind == 1 && !player->HasFlag(row.flagId))
        {
            found = row;
            return true;
        }
    return false;
}

bool Win56Ctrl::OpenGroup(uint16_t groupId, GuideGroupRow& found)
{
    const GuideGroupRow row = ConfigTables::GetWin56Row(groupId);
    if (row.id == 0 || row.enabled == 0 || PlayerData::Instance()->HasFlag(row.flagId))
        return false;
    found = row;
    return true;
}

uint16_t Win56Ctrl::FindStep(uint16_t stepId, uint16_t mapId, uint16_t stage)
{
    // A chain that comes back to a step it passed would never end: it finds nothing.
    std::set<uint16_t> seen;
    uint16_t id = stepId;
    while (true)
    {
        const GuideStepRow row = ConfigTables::GetWin56DetailRow(id);
        if (row.id == 0 || !seen.insert(row.id).second)
            return 0;
        const uint16_t requiredMap = row.selector.first;
        const uint16_t requiredStage = row.selector.second;
        if (requiredMap == 0 || (requiredMap == mapId && requiredStage == stage))
            return row.id;
        if (requiredMap != mapId || requiredStage >= stage)
            return 0;
        id = row.nextId;
    }
}

void Win56Ctrl::StartGuide(int32_t mode, uint16_t groupId, std::function<void()> onFinishedCall)
{
    if (!enabled)
        PlayerData::Instance()->SetFlag(kGuidesOffFlag);
    else
    {
        GuideGroupRow candidate{};
        bool haveGroup = false;
        if (mode == 1)
        {
            haveGroup = NextAutomaticGroup(candidate);
            if (!haveGroup && Services().AddLevelNotice)
                Services().AddLevelNotice();
        }
        else if (groupId != 0)
            haveGroup = OpenGroup(groupId, candidate);
        uint16_t stepId = 0;
        if (haveGroup)
        {
            const bool mainGame = PlayerData::Instance()->HasFlag(kMainGameFlag);
            if (UIManager::GetWindow(kMapWindow) && mainGame)
            {
                uint16_t mapId = 0;
                uint16_t stage = 0;
                if (Services().CurrentMapLink && Services().CurrentMapLink(mapId, stage))
                    stepId = FindStep(candidate.value8, mapId, stage);
            }
            else
                stepId = FindStep(candidate.value8, 0, 0);
        }
        // A group that runs or waits already is not queued again: the battle asks at every unit
        // it selects, and each copy would show the group once more after it ended.
        if (haveGroup && stepId != 0 && IsRunningOrQueued(candidate.id))
            haveGroup = false;
        if (haveGroup && stepId != 0)
        {
            queue.push_back(Pending{candidate.id, stepId, std::move(onFinishedCall)});
            GAME_LOG1(String::New("guide queued: group {0}, step {1}"), int32_t{candidate.id}, int32_t{stepId});
            TryStartNext();
            return;
        }
    }
    if (onFinishedCall)
        onFinishedCall();
}

void Win56Ctrl::Refresh() { StartGuide(1, 0, nullptr); }

bool Win56Ctrl::IsWaitingForTarget() const
{
    if (step.id == 0)
        return false;
    return m_TargetMissing || (m_StepTarget.Get() && (m_StepTarget == nullptr || !m_StepTarget->get_activeInHierarchy()));
}

bool Win56Ctrl::IsRunningOrQueued(uint16_t groupId) const
{
    if (group.id == groupId)
        return true;
    return std::any_of(queue.begin(), queue.end(), [groupId](const Pending& p) { return p.groupId == groupId; });
}

void Win56Ctrl::TryStartNext()
{
    if (queue.empty() || group.id != 0 || step.id != 0)
        return;
    stepActive = true;
    Pending next = std::move(queue.front());
    queue.pop_front();
    group = ConfigTables::GetWin56Row(next.groupId);
    step = ConfigTables::GetWin56DetailRow(next.stepId);
    onFinished = std::move(next.onFinished);
    groupKind = group.gateKind;
    if (stepNumber == 0 && group.value5 == 0)
        stepNumber = 1;
    GAME_LOG1(String::New("guide shows: group {0}, step number {1}, step {2}"), int32_t{group.id}, stepNumber,
              int32_t{step.id});
    UIManager::Open(kWindow, {});
}

// ---- Steps -------------------------------------------------------------------------------------

void Win56Ctrl::SetupStep(const Ref<ZorvoEngine::UI::Button>& clickArea, const Ref<Action<>>& advance)
{
    stepKind = StepKind(step);
    m_TargetMissing = false;
    m_StepTarget = nullptr;
    const int32_t param = StepParam(step);
    switch (stepKind)
    {
    case 2:
    {
        Ref<ZorvoEngine::GameObject> target = ZorvoEngine::GameObject::Find(step.text1);
        Ref<ZorvoEngine::UI::Button> button = target ? target->GetComponent<ZorvoEngine::UI::Button>() : nullptr;
        // A button that is not on the screen yet (its window closed, another window in front of
        // the game) is looked for again as windows open; meanwhile the step shows nothing.
        m_TargetMissing = !button;
        if (!button || !clickArea)
            return;
        m_StepTarget = target;
        clickArea->set_clickEvent(button->get_clickEvent());
        if (PlayerData::Instance()->HasFlag(kMainGameFlag) && advance && button->get_clickEvent())
            button->get_clickEvent()->AddListener(advance);
        return;
    }
    case 3:
        stepParam = param;
        if (UIManager::IsShown(param))
        {
            if (param == kMessageBoxWindow)
                UIManager::SetWindowLayer(kWindow, kLayerAboveMessageBox);
            AdvanceStep();
        }
        return;
    case 4:
    case 5:
    case 10:
        stepParam = param;
        return;
    case 6:
        // A flag that cannot be sent would hold the step for good: it completes at once.
        if (Win56IsGuideFlag(param) && LoggedIn())
        {
            m_StepReplyOut = true;
            SendFlag(static_cast<uint16_t>(param));
        }
        else
            AdvanceStep();
        return;
    case 7:
        if (Win56IsGuideFlag(param))
            PlayerData::Instance()->SetFlag(param);
        AdvanceStep();
        return;
    case 9:
        stepParam = param;
        if (Services().SetBattleAuto)
            Services().SetBattleAuto(stepParam == 1);
        AdvanceStep();
        return;
    default:
        return;
    }
}

void Win56Ctrl::SelectListTab()
{
    if (!stepActive)
        return;
    stepKind = StepKind(step);
    if (stepKind != 2 || GameText::ParseIntOrZero(step.text2 ? step.text2->View() : u"") != 1)
        return;
    const uint8_t tab = static_cast<uint8_t>(GameText::ParseIntOrZero(step.text3 ? step.text3->View() : u""));
    if (Services().SelectListTab)
        Services().SelectListTab(tab);
}

void Win56Ctrl::AdvanceStep()
{
    if (stepKind == 6 && StepParam(step) == kGuidesOffFlag)
        GameUtil::ShowMessage(GameText::GetText(kFlag806Text), kMessageNotice);
    if (step.nextId == 0)
    {
        ignoreNextAdvance = false;
        FinishGroup();
        return;
    }
    if (ignoreNextAdvance)
    {
        ignoreNextAdvance = false;
        return;
    }
    const int32_t n = stepNumber;
    ++stepNumber;
    // After the intro page the same first step shows as step 1.
    const uint16_t nextStep = n != 0 ? step.nextId : step.id;
    queue.push_back(Pending{group.id, nextStep, std::move(onFinished)});
    onFinished = nullptr;
    GAME_LOG1(String::New("guide queued: group {0}, step {1}"), int32_t{group.id}, int32_t{nextStep});
    group.id = 0;
    step.id = 0;
    groupKind = 0;
    stepKind = 0;
    skipTaps = 0;
    stepParam = -1;
    m_TargetMissing = false;
    m_StepTarget = nullptr;
    TryStartNext();
}

void Win56Ctrl::OnFlagReply()
{
    if (m_StepReplyOut)
    {
        m_StepReplyOut = false;
        AdvanceStep();
    }
    else if (m_SkipReplyOut > 0)
    {
        --m_SkipReplyOut;
        ignoreNextAdvance = false;
    }
}

void Win56Ctrl::FinishGroup()
{
    // The finished group ends before a waiting request starts, which it could not while the group
    // is still current.
    const bool waiting = !queue.empty();
    const int32_t kind = groupKind;
    EndGroup(false, false);
    if (waiting)
    {
        TryStartNext();
        return;
    }
    if (kind == 1 && PlayerData::Instance()->HasFlag(kMainGameFlag))
        StartGuide(1, 0, nullptr);
}

void Win56Ctrl::ShowEndMessage()
{
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = GameText::GetText(static_cast<int32_t>(group.messageTextId));
    GameUtil::ShowMessage(GameText::GetText(kEndText, args), kMessageNotice);
}

void Win56Ctrl::SendFlag(uint16_t flagId)
{
    PacketIO::WriteUInt16(flagId);
    NetManager::SendRequest(4, 55, true);
}

void Win56Ctrl::EndGroup(bool silent, bool skipped)
{
    if (skipped)
    {
        // The flag's confirmation only ends the skip; without a request there is none to wait for.
        if (Win56IsGuideFlag(group.flagId) && LoggedIn())
        {
            ignoreNextAdvance = true;
            ++m_SkipReplyOut;
            SendFlag(group.flagId);
        }
        ShowEndMessage();
        if (silent)
            ignoreNextAdvance = false;
    }
    else if (silent)
        ignoreNextAdvance = false;
    else if (groupKind == 2)
        ShowEndMessage();
    m_StepReplyOut = false;
    m_TargetMissing = false;
    m_StepTarget = nullptr;
    stepActive = false;
    stepNumber = 0;
    group = GuideGroupRow{};
    step = GuideStepRow{};
    std::function<void()> callback = onFinished;
    if (!silent && callback)
        callback();
    // The callback may have started the next group.
    if (group.id != 0 || step.id != 0)
        return;
    onFinished = nullptr;
    groupKind = 0;
    stepKind = 0;
    skipTaps = 0;
    stepParam = -1;
    UIManager::Close(kWindow);
}

void Win56Ctrl::SkipAllGuides()
{
    EndGroup(true, false);
    skipRequested = true;
    PacketIO::WriteSByte(2);
    NetManager::SendRequest(1, 78, true);
}

void Win56Ctrl::Reset()
{
    RecordCall("Win56Ctrl", "Reset");
    EndGroup(false, false);
}

// ---- Events ------------------------------------------------------------------------------------

void Win56Ctrl::OnEvent(const WindowEvent& e) { OnWindowEvent(e.windowId, static_cast<int32_t>(e.action)); }
void Win56Ctrl::OnEvent(const PlayerFlag& e) { OnIdEvent(e.Id, e.State); }
void Win56Ctrl::OnEvent(const StateCode& code) { OnSignal(static_cast<int32_t>(code)); }

void Win56Ctrl::OnWindowEvent(int32_t windowId, int32_t action)
{
    // A tap step waiting for its button: the window that opened may hold it. Showing the guide
    // window again sets the step up anew.
    if (m_TargetMissing && action == static_cast<int32_t>(WindowAction::Opened) && windowId != kWindow && step.id != 0)
        UIManager::Open(kWindow, {});
    if (action == static_cast<int32_t>(WindowAction::Closed))
    {
        if (windowId == kMessageBoxWindow)
            UIManager::SetWindowLayer(kWindow, kLayerBelowMessageBox);
        if (stepKind == 4 && stepParam == windowId)
            AdvanceStep();
    }
    else if (action == static_cast<int32_t>(WindowAction::Opened) && stepKind == 3 && stepParam == windowId)
    {
        if (windowId == kMessageBoxWindow)
            UIManager::SetWindowLayer(kWindow, kLayerAboveMessageBox);
        AdvanceStep();
    }
}

void Win56Ctrl::OnIdEvent(uint16_t id, uint8_t action)
{
    if (stepKind == 5 && action == 1 && id == stepParam)
        AdvanceStep();
}

void Win56Ctrl::OnSignal(int32_t signal)
{
    if (signal != kGuideSignal || pendingTrigger == 0)
        return;
    const uint16_t trigger = pendingTrigger;
    pendingTrigger = 0;
    if (trigger == kNextAutomaticGroup)
        StartGuide(1, 0, nullptr);
    else
        StartGuide(2, trigger, nullptr);
}

void Win56Ctrl::OnBattleEvent()
{
    if (stepKind == 8)
        AdvanceStep();
}

bool Win56Ctrl::OnBattleAction(const std::vector<int32_t>& arguments)
{
    if (stepKind != 10)
        return true;
    if (arguments.size() != 1 || arguments[0] != stepParam)
        return false;
    AdvanceStep();
    return true;
}

void Win56Ctrl::OnBattleEnd(int32_t mode, int32_t id, const std::function<void()>& continuation)
{
    RecordCall("Win56Ctrl", "OnBattleEnd", mode, id);
    if (continuation)
        continuation();
}
} // namespace Game

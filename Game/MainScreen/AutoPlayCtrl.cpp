#include "Game/MainScreen/AutoPlayCtrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module15Lists/MainMenuView.h"
#include "Game/Player/ActionGates.h"
#include "Game/UI/GameUi.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(AutoPlayCtrl) {}
// Tests start from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gAutoPlayCtrlReset = (ReplySink::AddSeamReset(&AutoPlayCtrl::Release), true);

namespace
{
constexpr int32_t kBattleWindow = 11;
// The words for Auto tapped outside an activity.
constexpr int32_t kAutoOutsideActivityText = 51101;
constexpr uint8_t kCommandPhase = 2;

bool Ask(const std::function<bool()>& hook) { return hook && hook(); }

// State 2: the next task of window 51, once the scene lets an action start.
class AutoSeekState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        MainMenuView* menu = MainMenuView::Find();
        if (!menu || !GameUtil::CanStartSceneAction())
            return;
        menu->StartNextTask();
        m_Owner->ChangeState(3);
    }
};

// State 4: an effect sequence is held; once it plays, wait for its end.
class AutoEffectState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        const AutoPlayCtrl::Hooks& h = AutoPlayCtrl::GetHooks();
        if (Ask(h.hasEffectSequence) && Ask(h.sequencePlaying))
            m_Owner->ChangeState(5);
    }
};

// State 5: waits until no sequence is held and none plays.
class AutoEffectWaitState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        const AutoPlayCtrl::Hooks& h = AutoPlayCtrl::GetHooks();
        if (!Ask(h.hasEffectSequence) && !Ask(h.sequencePlaying))
            m_Owner->ChangeState(2);
    }
};

// State 6: the battle waits for a command; its auto mode is pressed once.
class AutoBattleState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        BattleWindow* window = BattleWindow::Find();
        if (!window || !UIManager::IsShown(kBattleWindow) || Ask(AutoPlayCtrl::GetHooks().battleAuto))
            return;
        window->OnAutoClicked();
        m_Owner->ChangeState(8);
    }
};

// State 8: waits for the battle's end.
class AutoBattleWaitState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        if (!BattleLink::IsRunning())
            m_Owner->ChangeState(2);
    }
};

// State 9: waits for the home scene to stop being ready; state 10 for it to be ready again.
class AutoSceneLeaveState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        if (!Ask(AutoPlayCtrl::GetHooks().sceneReady))
            m_Owner->ChangeState(10);
    }
};

class AutoSceneEnterState final : public AutoPlayState
{
public:
    using AutoPlayState::AutoPlayState;
    void Execute(StateMachine<int32_t>&) override
    {
        if (Ask(AutoPlayCtrl::GetHooks().sceneReady))
            m_Owner->ChangeState(2);
    }
};
} // namespace

AutoPlayCtrl::Hooks& AutoPlayCtrl::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

AutoPlayCtrl::AutoPlayCtrl()
{
    // 0 rests; 1 and 7 are reached by no transition; 3 waits while the walk lasts.
    m_States[0] = std::make_unique<AutoPlayState>(this);
    m_States[1] = std::make_unique<AutoPlayState>(this);
    m_States[2] = std::make_unique<AutoSeekState>(this);
    m_States[3] = std::make_unique<AutoPlayState>(this);
    m_States[4] = std::make_unique<AutoEffectState>(this);
    m_States[5] = std::make_unique<AutoEffectWaitState>(this);
    m_States[6] = std::make_unique<AutoBattleState>(this);
    m_States[7] = std::make_unique<AutoPlayState>(this);
    m_States[8] = std::make_unique<AutoBattleWaitState>(this);
    m_States[9] = std::make_unique<AutoSceneLeaveState>(this);
    m_States[10] = std::make_unique<AutoSceneEnterState>(this);
    for (int32_t i = 0; i < kStateCount; ++i)
        m_Machine.AddState(i, m_States[size_t(i)].get());
}

void AutoPlayCtrl::Init() { AddListeners(); }

void AutoPlayCtrl::OnRelease() { RemoveListeners(); }

void AutoPlayCtrl::SetAutoPlay(bool on)
{
    if (Mod19Sub1Ctrl::Instance()->IsActive())
    {
        autoPlay = on ? 1 : 0;
        RefreshAutoIndicator();
        return;
    }
    autoPlay = 0;
    ChangeState(0);
    // Outside an activity there is nothing to play on its own: the tap says so rather than nothing.
    if (on)
        GameUtil::ShowMessage(GameText::GetText(kAutoOutsideActivityText), kMessageNotice);
}

void AutoPlayCtrl::RefreshAutoIndicator()
{
    if (MainMenuView* menu = MainMenuView::Find())
        menu->ShowAutoIndicator(autoPlay != 0);
}

void AutoPlayCtrl::ChangeState(int32_t index) { m_Machine.ChangeState(index); }

void AutoPlayCtrl::AddListeners()
{
    if (m_Listening)
        return;
    EventHub::Instance()->AddMoveCodeListener(this);
    EventHub::Instance()->AddStateCodeListener(this);
    m_Listening = true;
}

void AutoPlayCtrl::RemoveListeners()
{
    if (!m_Listening)
        return;
    RemoveHubListener<MoveCode>(&EventHub::RemoveMoveCodeListener, this);
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    m_Listening = false;
}

void AutoPlayCtrl::OnMovementModeValue(int32_t value)
{
    if (value != kTaskWalk && autoPlay != 0)
        SetAutoPlay(false);
}

void AutoPlayCtrl::OnSceneStateValue(int32_t value)
{
    if (value == kSceneClearing && autoPlay != 0)
        ChangeState(9);
}

void AutoPlayCtrl::Tick()
{
    const Hooks& h = GetHooks();
    if (Ask(h.sceneUnitsBusy) || autoPlay == 0)
        return;
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    if (activity->battleEnded || !activity->IsActive())
    {
        SetAutoPlay(false);
        return;
    }
    // The waits (5, 8, and the scene hand-off 9 and 10) end by their own steps.
    const int32_t current = GetStateIndex();
    if (current != 5 && current != 8 && current != 9 && current != 10)
    {
        int32_t next = 2;
        if (h.battlePhase && h.battlePhase() == kCommandPhase)
            next = 6;
        else if (Ask(h.hasEffectSequence))
            next = 4;
        else if (Ask(h.playerWalking))
            next = 3;
        ChangeState(next);
    }
    m_Machine.Update();
}

int32_t AutoPlayCtrl::GetStateIndex() const
{
    const IState<int32_t>* current = m_Machine.Current();
    for (int32_t i = 0; i < kStateCount; ++i)
        if (m_States[size_t(i)].get() == current)
            return i;
    return -1;
}
} // namespace Game

#include "Game/EventScripts/EventScriptSystem.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/ActionGates.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Player/SceneRules.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <memory>
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
GAME_DEFINE_CLASS(EventScriptSystem) {}

void DeferredBattleStart::Set(const BattleSwitches& s, uint8_t player, uint8_t partner, uint16_t ownRow,
                              const std::vector<uint16_t>& enemies)
{
    if (enemies.empty())
        return;
    pending = true;
    enemyRowIds = enemies;
    switches = s;
    ownRowId = ownRow;
    playerSlot = player;
    partnerSlot = partner;
}

void DeferredBattleStart::Run()
{
    if (!pending)
        return;
    DeferredBattleStart battle = *this;
    Clear();
    BattleScene::Instance()->StartLocalBattle(battle.switches, battle.playerSlot, battle.partnerSlot, battle.ownRowId,
                                              battle.enemyRowIds);
}

void EventScriptSystem::Init()
{
    m_Conditions = std::make_unique<EventConditionRegistry>();
    m_Steps = std::make_unique<EventStepHandlers>(this);
    m_Context.Reset();
    m_Requests.clear();
    EventHub::Instance()->AddWindowEventListener(this);
    EventHub::Instance()->AddStateCodeListener(this);
    m_Locked.clear();
    m_Locked.reserve(10);
    m_DeferredBattle.Clear();
    m_CutsceneMode = false;
    m_Player = BattleTween::s_PlayerFactory ? BattleTween::s_PlayerFactory() : nullptr;
}

void EventScriptSystem::OnRelease()
{
    if (m_Player)
        m_Player->Clear();
    m_Player.reset();
    m_Steps.reset();
    m_Conditions.reset();
    m_Context.Reset();
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    RemoveHubListener<WindowEvent>(&EventHub::RemoveWindowEventListener, this);
}

// ---- Starting ----

bool EventScriptSystem::CanRunScripts() const
{
    if (BattleScene::Instance()->GetBusyFlag())
        return false;
    if (!HomeSceneManager::Instance()->IsSceneReady())
        return false;
    return !Mod19Sub1Ctrl::Instance()->IsActive();
}

void EventScriptSystem::StartScript(ZorvoEngine::GameObject* target, int32_t scriptId, int32_t source, uint8_t kind,
                                    int32_t unitId)
{
    if (!CanRunScripts() || IsScriptLocked(scriptId) || m_Context.IsBusy())
        return;
    const EventScriptRow row = ConfigTables::GetEffectSequenceRow(scriptId);
    if (row.Id < 1)
        return;
    if (kind != 0 && kind != 255 && kind != row.Value)
        return;
    if (BattleScene::Instance()->IsRunning() && row.Value != 3 && row.Value != 4)
        return;
    m_Context.Reset();
    if (!m_Context.Load(target, row, static_cast<uint8_t>(source), kind, static_cast<uint16_t>(unitId)))
        return;
    EvaluateStage(m_Context);
}

void EventScriptSystem::StartRequest(ZorvoEngine::GameObject* target, const EventScriptRequest& request)
{
    if (!CanRunScripts() || IsScriptLocked(request.Value) || m_Context.IsBusy())
        return;
    const EventScriptRow row = ConfigTables::GetEffectSequenceRow(request.Value);
    if (row.Id < 1)
        return;
    if (request.Marker != 0 && request.Marker != row.Value)
        return;
    if (GameUtil::IsFlag1996Set() && BattleScene::Instance()->IsRunning() && row.Value != 3 && row.Value != 4)
        return;
    m_Context.Reset();
    if (!m_Context.LoadRequest(target, row, request))
        return;
    EventHub::Instance()->DispatchStateCode(8);
    EvaluateStage(m_Context);
}

void EventScriptSystem::StartNextRequest()
{
    if (m_StartingNext)
    {
        // Called from inside a chained script's end: the outer call starts it after unwinding.
        m_ChainPending = true;
        return;
    }
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_StartingNext};
    m_StartingNext = true;
    int32_t starts = 0;
    do
    {
        m_ChainPending = false;
        if (starts++ == kMaxChainedStarts)
        {
            ResetContext();
            break;
        }
        StartNextRequestOnce();
    } while (m_ChainPending);
}

void EventScriptSystem::StartNextRequestOnce()
{
    if (m_Requests.empty())
    {
        CancelScript();
        return;
    }
    m_Context.Reset();
    const EventScriptRequest request = m_Requests.front();
    m_Requests.pop_front();
    // The player's actor model is the target of queued scripts; the scene actors do not expose it
    // yet, and no condition reads the target.
    StartRequest(nullptr, request);
}

void EventScriptSystem::EnqueueScript(int32_t scriptId)
{
    EventScriptRequest request{};
    request.Kind = 0;
    request.Value = scriptId;
    request.Marker = 0;
    request.SceneId = HomeSceneManager::Instance()->GetSceneId();
    request.Value12 = 0;
    m_Requests.push_back(request);
}

// ---- Running ----

void EventScriptSystem::EvaluateStage(EventContext& context)
{
    const int32_t s = context.stageIndex;
    const int32_t n = context.row.Steps.Get() ? context.row.Steps->GetLength() : 0;
    if (s >= n)
    {
        context.state = 6;
        FinishScript();
        return;
    }
    const EventStage stage = (*context.row.Steps)[s];
    const bool passed = m_Conditions->CheckStage(context.target.Get(), context.row, stage, context);
    if (context.code == kScriptStop)
    {
        context.MarkForReport();
        FinishScript();
    }
    else if (context.code == kScriptBroken)
    {
        context.state = 6;
        FinishScript();
    }
    else
        TakeBranch(passed ? 0 : 1, context);
}

void EventScriptSystem::TakeBranch(int32_t failed, EventContext& context)
{
    if (failed != 0 && failed != 1)
        return;
    const int32_t n = context.row.Steps.Get() ? context.row.Steps->GetLength() : 0;
    if (context.stageIndex < n)
    {
        const EventStage stage = (*context.row.Steps)[context.stageIndex];
        const int32_t first = failed == 0 ? stage.value3 : stage.value5;
        const int32_t last = failed == 0 ? stage.value4 : stage.value6;
        if (first != 255 && last != 255 && first <= last)
            for (int32_t i = first; i <= last; ++i)
                context.EnqueueStep(static_cast<uint8_t>(i));
    }
    RunNextStep();
}

void EventScriptSystem::RunNextStep()
{
    // A loop rather than the recursion of "run the next step again": a long step range does not
    // deepen the stack. Steps that move to another stage still nest through EvaluateStage.
    for (;;)
    {
        const int32_t index = m_Context.NextStep();
        if (index == 255 && m_Context.pendingSteps.empty())
        {
            FinishScript();
            return;
        }
        m_Steps->Execute(m_Context, static_cast<uint32_t>(index));
        switch (m_Context.code)
        {
            case kScriptWaiting: return;
            case kScriptStop: FinishScript(); return;
            case kScriptBroken:
                m_Context.state = 6;
                FinishScript();
                return;
            case kScriptFree:
                // The step ended the script itself (a finish or a reset through a nested stage).
                return;
            default: break;
        }
    }
}

void EventScriptSystem::FinishScript()
{
    EventContext& c = m_Context;
    switch (c.state)
    {
        case 0:
            ResetContext();
            m_DeferredBattle.Run();
            break;
        case 1:
            if (c.choice == 0)
                ReportRequest();
            else
            {
                ReportChoice();
                c.choice = 0;
            }
            if (c.code != kScriptFree)
                c.state = 5;
            break;
        case 2:
            ReportAbort(0);
            c.state = 5;
            break;
        case 3: StartNextRequest(); break;
        case 4:
            ReportKindZero();
            if (c.code != kScriptFree)
                c.state = 5;
            break;
        case 6:
            ReportAbort(1);
            ResetContext();
            break;
        default: break;
    }
}

void EventScriptSystem::Resume()
{
    EventContext& c = m_Context;
    if (c.code != kScriptWaiting)
        return;
    c.code = kScriptRunning;
    if (c.resumeStage < 0)
        RunNextStep();
    else
    {
        c.stageIndex = static_cast<uint8_t>(c.resumeStage);
        c.resumeStage = -1;
        EvaluateStage(c);
    }
}

void EventScriptSystem::AnswerChoice(int32_t value, int32_t nextStage)
{
    EventContext& c = m_Context;
    // A dialogue the server opened (18,22) with no script loaded has nothing to continue: marking
    // the free runner as waiting would keep it busy for good, and nothing would ever resume it.
    if (c.code == kScriptFree)
        return;
    c.code = kScriptWaiting;
    if (nextStage < 0)
    {
        ResetContext();
        return;
    }
    c.choice = static_cast<uint8_t>(value);
    c.resumeStage = nextStage;
    c.MarkForReport();
}

void EventScriptSystem::SetChoice(uint8_t value)
{
    m_Context.choice = value;
    m_Context.state = 1;
}

void EventScriptSystem::CancelScript()
{
    const bool announced = m_Context.announced;
    ResetContext();
    if (announced)
        EventHub::Instance()->DispatchStateCode(9);
}

void EventScriptSystem::ResetAll()
{
    ResetContext();
    StopTweens();
}

// ---- Reports ----

namespace
{
// Hands the payload written since BeginRequest to the installed observer.
void ObserveReport(uint8_t sub)
{
    if (EventScriptObserver* observer = EventScriptObserver::Current())
    {
        const PacketBuffer& payload = PacketIO::Current();
        observer->OnReport(18, sub, payload.Data ? payload.Data->Data() : nullptr, payload.Length);
    }
}
} // namespace

void EventScriptSystem::SendReport(uint8_t sub)
{
    ObserveReport(sub);
    NetManager::SendRequest(18, sub, true, [](bool stillWaiting) {
        // The answer did not come within the request wait: free the runner.
        if (!stillWaiting && EventScriptSystem::HasInstance() && EventScriptSystem::Instance()->GetState() == 5)
            EventScriptSystem::Instance()->ResetContext();
    });
    if (!NetManager::IsConnected())
        ResetContext();
}

void EventScriptSystem::ReportRequest()
{
    const EventScriptRequest& r = m_Context.request;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(r.Kind);
    PacketIO::WriteInt32(r.Value);
    PacketIO::WriteByte(r.Marker);
    PacketIO::WriteUInt16(r.SceneId);
    PacketIO::WriteUInt16(r.Value12);
    SendReport(1);
}

void EventScriptSystem::ReportChoice()
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt32(m_Context.request.Value);
    PacketIO::WriteByte(m_Context.choice);
    SendReport(2);
}

void EventScriptSystem::ReportKindZero()
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt32(m_Context.request.Value);
    SendReport(3);
}

void EventScriptSystem::ReportAbort(uint8_t flag)
{
    m_Context.code = kScriptFree;
    if (BattleScene::Instance()->IsRunning())
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteInt32(m_Context.request.Value);
    PacketIO::WriteByte(flag);
    ObserveReport(254);
    NetManager::SendRequest(18, 254, true);
}

// ---- Between steps ----

void EventScriptSystem::OnWindowEvent(int32_t windowId, uint8_t action)
{
    EventContext& c = m_Context;
    if (windowId == m_ProgressWindowId)
    {
        OnProgressWindow(windowId);
        return;
    }
    if (windowId != c.awaitedWindow || windowId < 0)
        return;
    if (action == 2)
    {
        if (c.state == 0)
            c.state = 2;
        c.awaitedWindow = -1;
        if (c.choice != 0)
            Resume();
        else
        {
            c.code = kScriptRunning;
            RunNextStep();
        }
    }
    else if (action == 1)
        OnWindow52(windowId);
    else
    {
        c.awaitedWindow = -1;
        RunNextStep();
    }
}

void EventScriptSystem::OnGameEvent(int32_t value)
{
    switch (value)
    {
        case 6:
            StopTweens();
            ResetContext();
            break;
        case 11: KillTweens(); break;
        case 13: LeaveCutsceneMode(); break;
        default: break;
    }
}

// ---- The action sequence and cutscenes ----

void EventScriptSystem::PlayTween(const BattleAction& action)
{
    if (!IsTweenPlaying())
        ForgetTweens();
    m_Tweens.push_back(action);
    if (m_Player)
        m_Player->Play(action);
}

void EventScriptSystem::PlayTweens(const std::vector<BattleAction>& actions)
{
    if (!IsTweenPlaying())
        ForgetTweens();
    m_Tweens.insert(m_Tweens.end(), actions.begin(), actions.end());
    if (m_Player)
        for (const BattleAction& action : actions)
            m_Player->Play(action);
}

void EventScriptSystem::PlayActionNow(const BattleAction& action)
{
    m_ActionsNow.push_back(action);
    if (m_Player)
        m_Player->PlayAlone(action);
}

bool EventScriptSystem::IsTweenPlaying() const { return m_Player ? m_Player->IsActive() : !m_Tweens.empty(); }

void EventScriptSystem::PadTweens(bool before, float seconds)
{
    (before ? m_PadBefore : m_PadAfter) += seconds;
    if (!m_Player)
        return;
    if (before)
        m_Player->PrependInterval(seconds);
    else
        m_Player->AppendInterval(seconds);
}

void EventScriptSystem::AddTweenEndCallback()
{
    ++m_EndCallbacks;
    // The player is cleared when the runner is released, so the callback never outlives it.
    if (m_Player)
        m_Player->EnqueueCallback([this] { OnTweensDone(); });
}

void EventScriptSystem::PauseTweens()
{
    if (m_Player)
        m_Player->Pause();
}

void EventScriptSystem::ResumeTweens()
{
    if (m_Player)
        m_Player->Start();
}

void EventScriptSystem::StopTweens()
{
    if (m_Player)
        m_Player->Clear();
    ForgetTweens();
    m_ActionsNow.clear();
}

// A started sequence that is killed runs its end callbacks; one that never started keeps them.
void EventScriptSystem::KillTweens()
{
    if (m_Player)
        m_Player->Kill();
    else
        ForgetTweens();
}

void EventScriptSystem::SkipTweens()
{
    if (m_Player)
    {
        m_Player->Kill();
        m_Player->Flush();
    }
    else
        for (int32_t i = m_EndCallbacks; i > 0; --i)
            OnTweensDone();
    ForgetTweens();
}

// Without the notification the cutscene window never closed and the scene stayed hidden with the
// script waiting for good. The sequence has finished here, so it is only forgotten, not killed.
void EventScriptSystem::OnTweensDone()
{
    ++m_Completions;
    ForgetTweens();
    if (m_CutsceneMode)
        EventHub::Instance()->DispatchStateCode(12);
}

// The records of a sequence that is gone.
void EventScriptSystem::ForgetTweens()
{
    m_Tweens.clear();
    m_TweensStarted = false;
    m_PadBefore = 0;
    m_PadAfter = 0;
    m_EndCallbacks = 0;
}

void EventScriptSystem::OnWindow52(int32_t windowId)
{
    if (windowId != 52)
        return;
    EnterCutsceneMode();
    m_Context.awaitedWindow = -1;
}

void EventScriptSystem::EnterCutsceneMode()
{
    m_CutsceneMode = true;
    m_Context.code = kScriptWaiting;
    SceneActorManager::Instance()->SetOthersVisible(false);
    SceneObjectManager::Instance()->HideAll();
    SceneUnitManager::Instance()->HideAllUnits();
    EventHub::Instance()->DispatchStateCode(10);
    m_TweensStarted = true;
    if (m_Player)
        m_Player->Start();
}

// The scene is shown again also when no script is loaded any more (a hidden scene would stay
// hidden); only a loaded script goes on.
void EventScriptSystem::LeaveCutsceneMode()
{
    m_CutsceneMode = false;
    const bool loaded = m_Context.code != kScriptFree;
    if (loaded && GameUtil::IsFlag1996Set())
        UIManager::Navigate(2, {});
    SceneActorManager::Instance()->SetOthersVisible(true);
    SceneObjectManager::Instance()->ShowAll();
    SceneUnitManager::Instance()->ShowAllUnits();
    if (!loaded)
        return;
    m_Context.code = kScriptRunning;
    RunNextStep();
}

// ---- Progress action ----

namespace
{
void SetPlayerLayerKind(uint8_t kind)
{
    if (SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor())
        actor->SetLayerKind(kind);
}
} // namespace

void EventScriptSystem::StartProgressAction(uint8_t unitType, const System::Ref<System::String>& text, float milliseconds)
{
    const float seconds = milliseconds / 1000.0f;
    // The tick applies the unit type's layer settings on the first update and about once a second.
    auto tickTimer = std::make_shared<float>(1.0f);
    auto value = std::make_shared<float>(0.0f);
    m_ProgressTween = Tweening::Tweens::ToFloat([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, seconds);
    m_ProgressTween->SetAutoKill(true);
    m_ProgressTween->OnUpdate(System::Action<>::New([tickTimer, unitType] {
        if (*tickTimer >= 1.0f)
        {
            *tickTimer = 0;
            SetPlayerLayerKind(GameUtil::UnitTypeToObjectKind(unitType));
        }
        else
            *tickTimer += GameClock::DeltaTime();
    }));
    m_ProgressTween->Play();
    m_ProgressWindowData = System::New<TimedPromptRecord>();
    m_ProgressWindowData->Ctor(text, System::Action<>::New([] { EventScriptSystem::Instance()->CancelProgress(); }),
                               System::Action<>::New([] { EventScriptSystem::Instance()->FinishProgress(); }), seconds);
    m_ProgressWindowId = 54;
    UIManager::Open(54, {});
}

void EventScriptSystem::OnProgressWindow(int32_t windowId)
{
    if (windowId != 54)
        return;
    m_ProgressWindowId = -1;
    EventHub::Instance()->DispatchPromptRecord(m_ProgressWindowData);
}

void EventScriptSystem::ClearProgressWindow()
{
    m_ProgressWindowId = -1;
    m_ProgressWindowData = nullptr;
}

void EventScriptSystem::CancelProgress()
{
    if (m_ProgressTween)
        m_ProgressTween->Kill();
    m_ProgressTween = nullptr;
    SetPlayerLayerKind(0);
    ClearProgressWindow();
    m_Context.code = kScriptStop;
    m_Context.state = 2;
    FinishScript();
}

void EventScriptSystem::FinishProgress()
{
    if (m_ProgressTween)
        m_ProgressTween->Kill();
    m_ProgressTween = nullptr;
    SetPlayerLayerKind(0);
    m_Context.code = kScriptRunning;
    RunNextStep();
}

bool EventScriptSystem::IsPlayerNear(float x, float, float z, float range) const
{
    const SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (!actor)
        return false;
    const float reach = std::max(actor->GetModelRadius() + range, 2.5f);
    const float dx = actor->GetX() - x;
    const float dz = actor->GetZ() - z;
    return dx * dx + dz * dz <= reach * reach;
}
void InstallEventScriptsForBattle()
{
    BattleScripts::Install([]() -> IBattleScripts* { return EventScriptSystem::Instance(); });
    // The scene's message gate asks whether a script runs; a hook already installed is kept.
    GateHooks& gates = GetGateHooks();
    if (!gates.EffectSystemBusy.Installed())
        gates.EffectSystemBusy = [] { return EventScriptSystem::Instance()->IsScriptRunning(); };
}
} // namespace Game

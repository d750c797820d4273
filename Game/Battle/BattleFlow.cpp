#include "Game/Battle/BattleFlow.h"
#include "Game/Foundation/AccountResets.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleScripts.h"
#include "Game/Battle/BattleSequence.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Game
{
GAME_DEFINE_CLASS(BattleFlow)
{
    ZORVO_METHOD(Update);
    ZORVO_METHOD(Finish);
}
// The flow is the battle's controller in the return to the login screen's resets.
[[maybe_unused]] static const bool gBattleFlowAccountReset = (AccountResets::Register("BattleCtrl",
                                                                                     [] {
                                                                                         if (BattleFlow::HasInstance())
                                                                                             BattleFlow::Instance()->ResetAccount();
                                                                                     }),
                                                              true);

namespace
{
BattleScene* Scene()
{
    return BattleScene::Instance().Get();
}
} // namespace

void BattleFlow::EnsureLists()
{
    if (!orderList.Get())
        ResetCollections();
}

void BattleFlow::Init()
{
    speed = kDefaultSpeed;
    endCountdown = kEndCountdown;
    EnsureLists();
}

void BattleFlow::SetState(uint8_t value)
{
    previousState = state;
    state = value;
    if (value == Over && !ending)
    {
        ending = true;
        endCountdown = kEndCountdown;
    }
}

bool BattleFlow::SetSpeed(float value)
{
    if (!(value > 0.0f))
        return false;
    speed = value;
    if (BattleScene::HasInstance())
        Scene()->ApplyUnitAnimSpeed();
    return true;
}

// ---- Collections and resets ----

void BattleFlow::ResetCollections()
{
    fightRecords.clear();
    orderList = System::List<System::Ref<BattleUnit>>::New();
    doneList = System::List<System::Ref<BattleUnit>>::New();
    preemptive = System::List<System::Ref<BattleUnit>>::New();
    assistList = doneList;
    markedPositions.clear();
}

void BattleFlow::ClearLists()
{
    EnsureLists();
    fightRecords.clear();
    preemptive->Clear();
    orderList->Clear();
    markedPositions.clear();
}

void BattleFlow::ClearCounters()
{
    finished = false;
    round = 0;
    state = 0;
    previousState = 0;
    stepCounter = 0;
}

void BattleFlow::ResetFlow()
{
    opening = false;
    paused = false;
    actionsBegun = false;
    ending = false;
    endCountdown = kEndCountdown;
    roundsStarted = false;
    ClearSequences();
    fightRecords.clear();
    pendingCallbacks.clear();
    pending1.clear();
    pending2.clear();
    entryMoves.clear();
    exitMoves.clear();
}

void BattleFlow::ClearSequences()
{
    if (BattleSequencePlayer::HasInstance())
        BattleSequencePlayer::Instance()->Clear();
    busy = false;
}

void BattleFlow::ResetSteps()
{
    ClearLists();
}

void BattleFlow::PlayWaveIntro()
{
    // The wave's opening sequence plays on the stage while the flow is entering.
    opening = state == Entering;
}

void BattleFlow::StartRounds()
{
    EnsureLists();
    round = 0;
    finished = false;
    ending = false;
    endCountdown = kEndCountdown;
    defeats = 0;
    roundsStarted = true;
    actionsBegun = true;
    Scene()->ResetClock();
    if (BattleWindow* window = BattleWindow::Find())
        window->SetTurnText(round);
    StartNextTurn();
}

void BattleFlow::StartForNewWave()
{
    ClearLists();
    ClearSequences();
    ending = false;
    endCountdown = kEndCountdown;
    SetState(Entering);
    if (BattleScene::HasInstance() && Scene()->sceneSlots)
        Scene()->sceneSlots->CreateAdvanceRoutine()->MoveNext();
    StartNextTurn();
}

void BattleFlow::Finish()
{
    if (finished)
        return;
    finished = true;
    ResetFlow();
    SetState(Over);
    ending = false;
    Scene()->FinishEndedBattle();
}

// ---- Rounds ----

void BattleFlow::PrepareNextTurn()
{
    round = static_cast<uint8_t>(round + 1);
    if (BattleWindow* window = BattleWindow::Find())
        window->SetTurnText(round);
    BattleScene* scene = Scene();
    if (round > 1)
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t slot = 0; slot < 9; ++slot)
                if (scene->units[side][slot]->IsPresent())
                    scene->units[side][slot]->EndRound();
    scene->ChooseEnemySetting();
    scene->ChooseOwnSetting();
    RequestStageSequence();
    StartStageSequence();
    orderList->Clear();
    BuildOrder();
}

void BattleFlow::StartNextTurn()
{
    EnsureLists();
    if (state == Over)
        return;
    PrepareNextTurn();
    if (state != Over)
        BeginCommandPhase();
}

void BattleFlow::BeginCommandPhase()
{
    if (state == Over)
        return;
    choiceTime = kChoiceSeconds;
    SetState(Choosing);
}

void BattleFlow::BeginRoundPlayback()
{
    if (state == Over)
        return;
    FillPreemptive();
    SetState(Playing);
}

void BattleFlow::UpdateChoice(float dt)
{
    BattleScene* scene = Scene();
    if (choiceTime == kChoiceSeconds)
    {
        choiceTime -= dt > 0 ? dt : 0.0001f;
        if (autoPlay)
        {
            scene->ReturnToChoice();
            return;
        }
        scene->turnCursor = scene->ownFirst;
        scene->NextTurn();
        return;
    }
    choiceTime -= dt;
    if (choiceTime <= 1.0f)
        scene->ReturnToChoice();
}

void BattleFlow::QueueUnitDefeat(const System::Ref<ZorvoEngine::GameObject>&, uint16_t, uint8_t)
{
    ++defeats;
}

void BattleFlow::PlayActionNow(const System::Ref<BattleUnit>& unit)
{
    if (unit)
        ActUnit(unit, false);
}

// ---- Action order ----

bool BattleFlow::Beats(const BattleUnit& n, const BattleUnit& l, bool firstMoveSide)
{
    if (n.GetSpeed() != l.GetSpeed())
        return n.GetSpeed() > l.GetSpeed();
    if (n.data.Attributes.OrderKey != l.data.Attributes.OrderKey)
        return n.data.Attributes.OrderKey > l.data.Attributes.OrderKey;
    if (n.GetSide() == l.GetSide())
        return n.GetSlot() < l.GetSlot();
    return firstMoveSide ? n.GetSide() > l.GetSide() : n.GetSide() < l.GetSide();
}

void BattleFlow::InsertByPriorityInto(const UnitList& list, const System::Ref<BattleUnit>& unit)
{
    const bool firstMove = BattleScene::HasInstance() && BattleScene::Instance()->firstMoveSide;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (Beats(*unit, *list->get_Item(i), firstMove))
        {
            list->Insert(i, unit);
            return;
        }
    list->Add(unit);
}

void BattleFlow::BuildOrder()
{
    doneList->Clear();
    BattleScene* scene = Scene();
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            if (scene->units[side][slot]->IsPresent())
                InsertByPriority(scene->units[side][slot]);
}

void BattleFlow::FillPreemptive()
{
    preemptive->Clear();
    BattleScene* scene = Scene();
    CommandList commands;
    if (!scene->roundCommands->TryGetValue(round, commands) || !commands.Get())
        return;
    for (int32_t i = 0; i < commands->Count(); ++i)
    {
        const BattleCommand c = commands->get_Item(i);
        const BattleActionRow row = ConfigTables::GetBattleActionRow(c.actionId);
        if (ActionRow::Byte21(row) != 5)
            continue;
        for (int32_t k = 0; k < orderList->Count(); ++k)
        {
            const System::Ref<BattleUnit> u = orderList->get_Item(k);
            if (u->GetSide() == c.side && u->GetSlot() == c.slot)
            {
                if (u->CanAct())
                {
                    InsertByPriorityInto(preemptive, u);
                    orderList->RemoveAt(k);
                }
                break;
            }
        }
    }
}

void BattleFlow::PruneOrder()
{
    for (int32_t i = orderList->Count() - 1; i >= 0; --i)
        if (orderList->get_Item(i)->GetHp() == 0)
            orderList->RemoveAt(i);
}

void BattleFlow::MarkFirstActed()
{
    if (orderList->Count() == 0)
        return;
    doneList->Add(orderList->get_Item(0));
    orderList->RemoveAt(0);
}

void BattleFlow::MoveInOrder(int32_t from, int32_t to)
{
    const int32_t n = orderList->Count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    const System::Ref<BattleUnit> u = orderList->get_Item(from);
    orderList->RemoveAt(from);
    orderList->Insert(to, u);
}

bool BattleFlow::IsPositionFree(uint8_t value) const
{
    return std::find(markedPositions.begin(), markedPositions.end(), value) == markedPositions.end();
}

void BattleFlow::ShiftMarkedPositions()
{
    for (uint8_t& p : markedPositions)
        p = static_cast<uint8_t>(p - (combo ? 2 : 1));
    effectLayer = false;
}

// ---- Acting ----

bool BattleFlow::CheckBattleOver()
{
    BattleScene* scene = Scene();
    bool stands[2] = {false, false};
    // One unit standing is enough for its side: the rest of that side is not looked at.
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9 && !stands[side]; ++slot)
            stands[side] = scene->units[side][slot]->IsPresent();
    if (stands[0] && stands[1])
        return false;
    if (stands[0] && !stands[1])
        scene->result = 1;
    else if (stands[1] && !stands[0])
        scene->result = 2;
    return true;
}

namespace
{
// The record of one action, built where the list of records to show keeps it.
struct FightRecordOf
{
    const BattleSideSetting& setting;
    BattleUnit& actor;
    const System::Ref<BattleUnit>& target;
    ActionChoice choice;

    operator sFightInfo() const { return BattleCalc::BuildFightInfo(setting, actor, target, choice); }
};
} // namespace

void BattleFlow::ActUnit(const System::Ref<BattleUnit>& unit, bool fromOrder)
{
    BattleScene* scene = Scene();
    ActionChoice choice{};
    System::Ref<BattleUnit> target;
    BattleCalc::ChooseScriptedAction(*unit, choice, target);
    const BattleSideSetting setting = scene->GetSideSetting(unit->GetSide());
    fightRecords.emplace_back(FightRecordOf{setting, *unit, target, choice});
    const size_t at = fightRecords.size() - 1;
    ++stepCounter;
    if (onFightRecord)
        onFightRecord(fightRecords[at]);
    if (!fightRecords[at].parts[0].targets->empty())
        BattleLog::Instance()->AddActionLine(fightRecords[at]);
    else
        ShiftMarkedPositions();
    if (fromOrder)
        MarkFirstActed();
    else
        doneList->Add(unit);
}

bool BattleFlow::ActPreemptive()
{
    if (preemptive->Count() == 0)
        return false;
    for (int32_t i = 0; i < preemptive->Count(); ++i)
    {
        const System::Ref<BattleUnit> u = preemptive->get_Item(i);
        if (u->IsPresent())
            ActUnit(u, false);
    }
    preemptive->Clear();
    busy = true;
    BuildSequences();
    return true;
}

void BattleFlow::ActNext()
{
    const System::Ref<BattleUnit> u = orderList->get_Item(0);
    if (!u->IsPresent())
    {
        // A unit without a model on the field cannot act: it leaves the order.
        orderList->RemoveAt(0);
        return;
    }
    ActUnit(u, true);
}

BattleFlow::Steps BattleFlow::StepList(const sFightInfo& info, bool partnerExists, bool reactorExists)
{
    Steps steps; // (part, step)
    const bool p1 = partnerExists && info.parts[1].InUse();
    const bool r2 = reactorExists && info.parts[2].InUse();
    if (p1)
        steps.push_back({1, 1});
    steps.push_back({0, 2});
    if (partnerExists)
    {
        if (p1)
            steps.push_back({1, 3});
        steps.push_back({0, 4});
        if (p1)
            steps.push_back({1, 5});
    }
    else
        steps.push_back({0, 4});
    steps.push_back({0, 6});
    if (p1)
        steps.push_back({1, 7});
    if (r2)
    {
        steps.push_back({2, 8});
        steps.push_back({2, 9});
        steps.push_back({2, 10});
    }
    if (info.parts[0].roundResults && !info.parts[0].roundResults->empty())
        steps.push_back({0, 11});
    steps.push_back({0, 12});
    if (p1)
        steps.push_back({1, 13});
    steps.push_back({0, 14});
    return steps;
}

void BattleFlow::BuildSequences()
{
    BattleScene* scene = Scene();
    const System::Ref<BattleSequencePlayer> player = BattleSequencePlayer::Instance();
    for (size_t i = 0; i < fightRecords.size(); ++i)
    {
        const sFightInfo& info = fightRecords[i];
        // The units hold their views while the record is turned into steps.
        BattleUnitView* views[3] = {};
        bool exists[3] = {};
        for (int32_t k = 0; k < 3; ++k)
        {
            const FightPart& part = info.parts[k];
            if (part.side > 1 || part.slot > 8)
                continue;
            if (const System::Ref<BattleUnit>& unit = scene->GetUnitAt(part.side, part.slot))
            {
                exists[k] = true;
                views[k] = unit->view.Get();
            }
        }
        const System::Ref<BattleActionSequence> sequence = player->TakeSequence();
        const uint8_t kind = ActionRow::Byte21(info.parts[0].row);
        if (kind == 3 || kind == 4)
            effectLayer = true;
        combo = exists[1] && info.parts[1].InUse();
        const Steps steps = StepList(info, exists[1], exists[2]);
        sequence->steps.reserve(steps.size());
        for (const auto& s : steps)
            sequence->AddStep(System::Ref<BattleUnitView>(views[s.first]), s.second);
        // The list is emptied below: the record moves into its sequence.
        sequence->SetRecord(std::move(fightRecords[i]));
        sequence->lastFlag = i + 1 == fightRecords.size();
        player->Enqueue(sequence);
    }
    player->ResetFlag();
    fightRecords.clear();
    busy = !player->IsEmpty();
}

void BattleFlow::UpdateEnding(float dt)
{
    if (actionsBegun)
    {
        // The first frame of the ending: the wave's closing script.
        RequestStageSequence();
        StartStageSequence();
        actionsBegun = false;
        ending = true;
        return;
    }
    if (!ending)
        return;
    if (endCountdown <= 0)
    {
        ending = false;
        endCountdown = kEndCountdown;
        Scene()->HandleBattleEnd();
        return;
    }
    if (endCountdown == kEndCountdown)
    {
        if (BattleScene::HasInstance() && Scene()->sceneSlots)
            Scene()->sceneSlots->SetActive(true);
        Scene()->HideMarkers();
        if (Scene()->result == 1 || Scene()->result == 2)
        {
            const uint8_t winner = Scene()->result == 1 ? 0 : 1;
            PlayPoseForSide(winner, 6);
            GAME_LOG1(System::String::New(winner == 0 ? "Battle over: the first side won" : "Battle over: the second side won"));
        }
        endCountdown = Scene()->result == 3 ? 0 : endCountdown * speed;
    }
    endCountdown -= dt;
}

void BattleFlow::Update()
{
    const float dt = GameClock::DeltaTime();
    if (paused || !roundsStarted)
        return;
    // A view sequence plays: its player clears the flag once its queue is empty.
    if (busy)
        return;
    // A queued battle tween starts here, and the flow waits while it plays.
    if (BattleTween::HasInstance())
    {
        BattleTween* tween = BattleTween::Instance();
        if (!tween->IsPlaying())
            tween->Play();
        if (tween->IsPlaying())
            return;
    }
    if (!fightRecords.empty())
    {
        BuildSequences();
        return;
    }
    if (!pendingCallbacks.empty())
    {
        std::vector<std::function<void()>> callbacks = std::move(pendingCallbacks);
        pendingCallbacks.clear();
        for (auto& c : callbacks)
            c();
    }
    switch (state)
    {
    case Playing:
    {
        if (CheckBattleOver())
        {
            SetState(Over);
            return;
        }
        if (ActPreemptive())
            return;
        PruneOrder();
        if (orderList->Count() > 0)
        {
            ActNext();
            return;
        }
        Scene()->AfterRoundShown();
        return;
    }
    case Choosing: UpdateChoice(dt); return;
    case Over: UpdateEnding(dt); return;
    default: return;
    }
}

// ---- Pending lists, camera, turn routine ----

void BattleFlow::RunPendingList1()
{
    auto list = std::move(pending1);
    pending1.clear();
    for (auto& e : list)
        if (e.first && e.first->view)
            e.first->view->SetModelShown(true);
}

void BattleFlow::RunPendingList2()
{
    auto list = std::move(pending2);
    pending2.clear();
    for (auto& e : list)
        if (e.first && e.first->view)
            e.first->view->Remove();
}

bool BattleFlow::ShakePreset(int32_t preset, float& strength, float& seconds, float& second)
{
    switch (preset)
    {
    case 1: strength = 20; seconds = 0.2f; second = 0.2f; return true;
    case 2: strength = 60; seconds = 0.5f; second = 0.4f; return true;
    case 3: strength = 40; seconds = 0.8f; second = 0.5f; return true;
    default: return false;
    }
}

void BattleFlow::EndTurn()
{
    Scene()->AddTurnTime(speed * 0.5f);
}

// ---- Stage sequences ----

void BattleFlow::StartEffectSequence(ZorvoEngine::GameObject* target, int32_t scriptId, int32_t source, uint8_t kind,
                                     int32_t unitId)
{
    if (!stageSequenceRequest && state != Entering)
        return;
    stageSequenceRequest = false;
    if (IBattleScripts* scripts = BattleScripts::Get())
        scripts->StartScript(target, scriptId, source, kind, unitId);
}

void BattleFlow::StartStageSequence()
{
    if (!stageSequenceRequest && state != Entering)
        return;
    ZorvoEngine::GameObject* target = nullptr;
    if (SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor())
        if (actor->GetModel())
            target = actor->GetModel()->get_gameObject().Get();
    const BattleWaveRow stage = Scene()->GetStageRecord(Scene()->waveIndex);
    StartEffectSequence(target, static_cast<int32_t>(stage.value14), 2, 4, 0);
}

void BattleFlow::StartStageSequenceThen(std::function<void()> callback)
{
    RequestStageSequence();
    StartStageSequence();
    BattleTween::Instance()->PlayQueued(std::move(callback));
}

void BattleFlow::ResetForTests() { ResetAccount(); }

void BattleFlow::ResetAccount()
{
    stageSequenceRequest = false;
    ResetFlow();
    ClearCounters();
    ResetCollections();
    speed = kDefaultSpeed;
    autoPlay = false;
    isKind11 = false;
    defeats = 0;
    onFightRecord = nullptr;
}
} // namespace Game

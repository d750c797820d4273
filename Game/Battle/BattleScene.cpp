// The battle manager: its set-up, life cycle, queries and the battle routine that enters a battle.

#include "Game/Battle/BattleScene.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Characters/ActorModel.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/Exception.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/UnitSpawner.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(BattleScene)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(OnDestroy);
    ZORVO_METHOD(IsRunning);
    ZORVO_METHOD(GetBusyFlag);
    ZORVO_METHOD(ClearBusy);
    ZORVO_METHOD(PrepareBattle);
    ZORVO_METHOD(StartBattle);
    ZORVO_METHOD(ResetBattle);
}
[[maybe_unused]] static const bool gBattleSceneAccountReset = (AccountResets::Register("BattleScene",
                                                                                      [] {
                                                                                          if (BattleScene::HasInstance())
                                                                                              BattleScene::Instance()->ResetAccount();
                                                                                      }),
                                                               true);

namespace
{
// The opening walk-in moves in the run (animation state 5), as an entrance of kind 0 does.
constexpr int32_t kWalkInMove = 5;
} // namespace

// ---- Set-up ----

void BattleScene::EnsureSetUp()
{
    if (roundCommands.Get())
        return;
    System::Ref<BattleScene> self(this);
    modelSpawner = UnitSpawner::Create([self](const System::Ref<SpawnedUnit>& s) { self->OnUnitModelSpawned(s); });
    effectSpawner = UnitSpawner::Create([self](const System::Ref<SpawnedUnit>& s) { self->OnSummonObjectSpawned(s); });
    roundCommands = System::Dictionary<uint8_t, CommandList>::New();
    effectSlots = System::List<int32_t>::New();
    waves = System::List<BattleWaveRow>::New();
    enemyFormations = System::List<Formation>::New();
    ownFormations = System::List<Formation>::New();
    enemyRules = System::List<SettingRule>::New();
    ownRules = System::List<SettingRule>::New();
    summonObjects = System::List<System::Ref<ZorvoEngine::GameObject>>::New();
    cameraBase = ZorvoEngine::Vector3{-200, 0, 0};
    bannerFrom = ZorvoEngine::Vector2{1000, 145};
    bannerTo = ZorvoEngine::Vector2{-150, 145};
    modelOffset = ZorvoEngine::Vector3{0, 0, -30};
    sceneSlots = System::New<BattleStage>();
    opponentName = System::String::Empty();
    titleText = System::String::Empty();
    resultText = System::String::Empty();
    enemySetting = NewRecord<BattleSideSetting>();
    ownSetting = NewRecord<BattleSideSetting>();
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            units.Set(side, slot, BattleUnit::New());
}

void BattleScene::Awake()
{
    EnsureSetUp();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(CachedGameObject().Get()));
}

void BattleScene::Init()
{
    EnsureSetUp();
    busy = false;
    if (!m_Listening)
    {
        EventHub::Instance()->AddBattleCodeListener(this);
        EventHub::Instance()->AddNavigationRequestListener(this);
        m_Listening = true;
    }
}

void BattleScene::StopListening()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    if (EventHub::HasInstance())
    {
        EventHub::Instance()->RemoveBattleCodeListener(this);
        EventHub::Instance()->RemoveNavigationRequestListener(this);
    }
}

void BattleScene::OnDestroy()
{
    StopListening();
}

void BattleScene::OnEvent(const BattleCode& kind)
{
    OnMapEvent(static_cast<int32_t>(kind));
}

void BattleScene::OnEvent(const NavigationRequest& request)
{
    OnRequestEvent(request);
}

void BattleScene::OnMapEvent(int32_t kind)
{
    if (kind != 3)
        busy = true;
    SetMapTitle();
    stageId = 0;
}

void BattleScene::OnRequestEvent(const NavigationRequest& request)
{
    if (request.kind == 5 && request.values.Get() && request.values->GetLength() > 0)
        RequestStage(request.values->Data()[0]);
}

// ---- Queries ----

void BattleScene::ResetOwnRange()
{
    ownFirst = 0;
    ownLast = 1;
}

void BattleScene::ClearCommands()
{
    if (roundCommands.Get())
        roundCommands->Clear();
}

const System::Ref<BattleUnit>& BattleScene::GetUnitAt(uint8_t side, uint8_t slot) const
{
    static const System::Ref<BattleUnit> none;
    if (side > 1 || slot > 8)
        return none;
    return units[side][slot];
}

void BattleScene::UnitGrid::Set(int32_t side, int32_t slot, const System::Ref<BattleUnit>& unit)
{
    m_Units[side][slot] = unit;
    ++m_Writes;
}

void BattleScene::UnitGrid::Swap(int32_t side, int32_t a, int32_t b)
{
    std::swap(m_Units[side][a], m_Units[side][b]);
    ++m_Writes;
}

const System::Ref<BattleUnit>& BattleScene::GetUnitBySerial(int32_t serial) const
{
    static const System::Ref<BattleUnit> none;
    // The first place in side, then slot order holding the serial; small serials through the index.
    if (serial >= 0 && serial < kSerialsIndexed)
    {
        if (!m_SerialIndexBuilt || m_SerialIndexWrites != units.Writes() || m_SerialIndexChanges != UnitSerial::Changes())
        {
            m_SerialPlaces.fill(kNoPlace);
            for (int32_t place = 17; place >= 0; --place)
                if (const System::Ref<BattleUnit>& u = units[place / 9][place % 9]; u && u->serial >= 0 && u->serial < kSerialsIndexed)
                    m_SerialPlaces[static_cast<size_t>(u->serial)] = static_cast<uint8_t>(place);
            m_SerialIndexBuilt = true;
            m_SerialIndexWrites = units.Writes();
            m_SerialIndexChanges = UnitSerial::Changes();
        }
        const uint8_t place = m_SerialPlaces[static_cast<size_t>(serial)];
        return place == kNoPlace ? none : units[place / 9][place % 9];
    }
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            if (units[side][slot] && units[side][slot]->serial == serial)
                return units[side][slot];
    return none;
}

System::Ref<System::Array<System::Ref<BattleUnit>>> BattleScene::GetSideUnits(uint8_t side) const
{
    if (side > 1 || !units[side][0])
        return nullptr;
    System::Ref<System::Array<System::Ref<BattleUnit>>> a = System::Array<System::Ref<BattleUnit>>::New(9);
    for (int32_t i = 0; i < 9; ++i)
        a->Data()[i] = units[side][i];
    return a;
}

System::Ref<System::List<System::Ref<BattleUnit>>> BattleScene::GetPresentUnits(uint8_t side) const
{
    if (side > 1 || !units[side][0])
        return nullptr;
    System::Ref<System::List<System::Ref<BattleUnit>>> list = System::List<System::Ref<BattleUnit>>::New();
    for (int32_t i = 0; i < 9; ++i)
        if (units[side][i] && units[side][i]->IsPresent())
            list->Add(units[side][i]);
    return list;
}

System::Ref<BattleUnit> BattleScene::GetFirstMarkedUnit() const
{
    for (int32_t i = 0; i < 9; ++i)
        if (units[0][i] && (units[0][i]->data.Flag32 & 1) != 0)
            return units[0][i];
    return nullptr;
}

void BattleScene::SwapSlots(uint8_t side, uint8_t a, uint8_t b)
{
    if (a == b || side > 1 || a > 8 || b > 8)
        return;
    units.Swap(side, a, b);
    units[side][a]->SetSlot(a);
    units[side][b]->SetSlot(b);
}

BattleWaveRow BattleScene::GetWave(int32_t n) const
{
    if (waves.Get() && n >= 1 && n <= waves->Count())
        return waves->get_Item(n - 1);
    return NewRecord<BattleWaveRow>();
}

ZorvoEngine::Vector3 BattleScene::GetUnitPosition(uint8_t side, uint8_t slot) const
{
    if (sceneSlots)
        if (const System::Ref<ZorvoEngine::Transform>& anchor = sceneSlots->GetAnchorTransform(side, slot))
            return anchor->get_position();
    if (side > 1 || slot > 8)
        System::ThrowIndexOutOfRangeException();
    return cameraBase + BattleStage::AnchorOffset(side, slot);
}

ZorvoEngine::Vector3 BattleScene::ViewportToCanvas(ZorvoEngine::Vector3 v)
{
    const float w = ConfigTables::GetScreenWidth();
    const float h = ConfigTables::GetScreenHeight();
    const float s = ConfigTables::GetUiScale();
    return ZorvoEngine::Vector3{(v.x * w - ConfigTables::GetHalfScreenWidth()) * s,
                                (v.y * h - ConfigTables::GetHalfScreenHeight()) * s, 0};
}

namespace
{
// The home scene's camera, which sees the battle (null without one).
System::Ref<ZorvoEngine::Camera> SceneCamera()
{
    if (!HomeSceneManager::HasInstance())
        return nullptr;
    System::Ref<ZorvoEngine::Camera> camera = HomeSceneManager::Instance()->GetCamera();
    return IsDead(camera.Get()) ? nullptr : camera;
}
} // namespace

ZorvoEngine::Vector3 BattleScene::WorldToCanvasPoint(const System::Ref<ZorvoEngine::Transform>& transform)
{
    if (IsDead(transform.Get()))
        return ZorvoEngine::Vector3{0, 0, 0};
    // Without a scene camera the point is the centre of the view.
    const System::Ref<ZorvoEngine::Camera> camera = SceneCamera();
    if (!camera)
        return ViewportToCanvas(ZorvoEngine::Vector3{0.5f, 0.5f, 0});
    return ViewportToCanvas(camera->WorldToViewportPoint(transform->get_position()));
}

ZorvoEngine::Vector3 BattleScene::GetUnitScreenPoint(uint8_t side, uint8_t slot) const
{
    const System::Ref<ZorvoEngine::Camera> camera = SceneCamera();
    if (!camera)
        return ViewportToCanvas(ZorvoEngine::Vector3{0.5f, 0.5f, 0});
    return ViewportToCanvas(camera->WorldToViewportPoint(GetUnitPosition(side, slot)));
}

ZorvoEngine::Vector3 BattleScene::GetUnitTransformPosition(const System::Ref<BattleUnitView>& view) const
{
    if (!view || !view->GetModel())
        return ZorvoEngine::Vector3{0, 0, 0};
    return WorldToCanvasPoint(view->GetModel()->get_transform());
}

// ---- Life cycle ----

void BattleScene::PrepareBattle()
{
    EnsureSetUp();
    resultShown = false;
    commandsSent = false;
    stageIdShown = stageId;
    result = 0;
    endReason = 0;
    nextUnitSerial = 1;
    turnOrder.fill(0);
    ClearFormations();
    waves->Clear();
    Win34Ctrl::Instance()->Clear();
    BattleFlow* flow = BattleFlow::Instance().Get();
    flow->ClearCounters();
    flow->isKind11 = false;
    Mod4Sub23Ctrl::Instance()->SelectRole(0);
    resultText = System::String::Empty();
}

void BattleScene::StartBattle()
{
    EnsureSetUp();
    running = true;
    System::Ref<BattleScene> self(this);
    battleRoutine = CoroutineMgr::Start(CreateBattleRoutine(), [self](CoroutineEx& runner, EndState state) {
        if (state != EndState::Failed)
            return;
        // A battle whose entry failed is dropped rather than left half set up.
        ErrorString("The battle could not be entered: " + runner.Error());
        self->battleRoutine = CoroutineHandle();
        self->ResetBattle();
    });
}

void BattleScene::ResetBattle()
{
    EnsureSetUp();
    opponentName = System::String::Empty();
    stageId = 0;
    localBattle = false;
    running = false;
    endPending = false;
    watchMode = false;
    waves->Clear();
    // A battle stopped while it was being entered gives the shared stage back.
    if (StartupState::loadStage == 10)
        StartupState::loadStage = stageBeforeBattle;
    ReleaseSummonObjects();
    ClearFormations();
    ClearCommands();
    StopRoutine();
    modelSpawner->Stop();
    if (BattleWindow* window = BattleWindow::Find())
    {
        window->ClearCards();
        window->ClearFloatTexts();
        window->ClearPlaceMarkers();
    }
    endCallback = nullptr;
    if (HomeSceneManager::HasInstance())
        HomeSceneManager::Instance()->GetCameraController()->Restore();
    if (BattleFlow::HasInstance())
    {
        BattleFlow::Instance()->ResetFlow();
        BattleFlow::Instance()->ResetSteps();
    }
}

void BattleScene::LeaveBattle()
{
    if (BattleWindow* window = BattleWindow::Find())
    {
        window->SetSpeed(1);
        window->SetAuto(false);
    }
    ResetBattle();
}

void BattleScene::StopRoutine()
{
    battleRoutine.Stop();
    battleRoutine = CoroutineHandle();
}

void BattleScene::ResetClock()
{
    startTime = GameClock::RealTime();
    minDuration = 0;
}

void BattleScene::AddTime(float seconds)
{
    minDuration += seconds;
}

void BattleScene::HandleBattleEnd()
{
    if (localBattle)
        ContinueOrFinish();
    else
        SendResult();
}

void BattleScene::FinishEndedBattle()
{
    if (abortFlag)
    {
        BattleFlow::Instance()->SetState(BattleFlow::Over);
        return;
    }
    BattleTween::Instance()->Stop();
    InvokeEndCallback();
    ResetBattle();
    Win34Ctrl::Instance()->OnBattleFinished();
}

void BattleScene::AfterRoundShown()
{
    BattleFlow::Instance()->StartNextTurn();
}

void BattleScene::ReturnToChoice()
{
    BattleFlow* flow = BattleFlow::Instance().Get();
    if (flow->GetState() == BattleFlow::Over)
        return;
    if (localBattle || watchMode)
    {
        flow->BeginRoundPlayback();
        return;
    }
    SendRoundCommands();
    flow->SetState(BattleFlow::WaitingServer);
}

void BattleScene::SetEndCallback(std::function<void()> callback)
{
    BattleFlow::Instance()->callbackPending = true;
    endCallback = std::move(callback);
}

void BattleScene::ClearEndCallback()
{
    BattleFlow::Instance()->callbackPending = false;
    BattleFlow::Instance()->secondEndFlag = false;
}

void BattleScene::InvokeEndCallback()
{
    std::function<void()> callback = std::move(endCallback);
    endCallback = nullptr;
    if (callback)
        callback();
}

void BattleScene::PrepareHomeWindowsForBattle()
{
    IGameUi* ui = GetGameUi();
    if (ui && ui->IsShown(34))
        Win34Ctrl::ResetSceneState();
}

void BattleScene::SpawnQueuedModels()
{
    pendingModels = 9 * (ownFormations->Count() + enemyFormations->Count());
    for (const System::Ref<System::List<Formation>>& list : {ownFormations, enemyFormations})
        for (int32_t f = 0; f < list->Count(); ++f)
        {
            const Formation formation = list->get_Item(f);
            for (int32_t i = 0; i < 9; ++i)
                SpawnUnitModel(formation.Get() && i < formation->GetLength() ? formation->Data()[i] : nullptr);
        }
}

void BattleScene::EnterLoadedBattle()
{
    const System::Ref<BattleFlow> flow = BattleFlow::Instance();
    const System::Ref<HomeSceneManager> home(HomeSceneManager::Instance());
    if (IGameUi* ui = GetGameUi())
        ui->Navigate(11, {});
    if (BattleWindow* window = BattleWindow::Find())
    {
        window->ClearCards();
        window->ClearFloatTexts();
        window->ClearPlaceMarkers();
        window->HideBadge();
    }
    ResetSettings();
    LoadFormation(0);
    LoadFormation(1);
    RecountSides(0);
    RecountSides(1);
    CountAlive(0);
    CountAlive(1);
    for (int32_t p = 0; p < 9; ++p)
        for (int32_t side = 0; side < 2; ++side)
        {
            BattleUnit& u = *units[side][p];
            if (u.GetUnitId() != 0)
            {
                u.ComputeAllyBonus();
                u.ApplyAllyBonus();
            }
        }
    loadProgress = 1.0f;
    StartupState::loadStage = 11;
    UpdateBattleControls();
    flow->SetSpeed(flow->GetSpeed());
    RequestWaitCtrl::ShowWindow4(switches.Switch8 != 0);
    if (home->GetSceneMode() != 3)
    {
        home->SetSceneMode(3, true);
        home->ApplySceneMode();
    }
    abortFlag = false;
}

System::Ref<System::IEnumerator> BattleScene::CreateBattleRoutine()
{
    System::Ref<BattleScene> self(this);
    const System::Ref<BattleFlow> flow = BattleFlow::Instance();
    const System::Ref<HomeSceneManager> home(HomeSceneManager::Instance());

    // Step 0: the waiting window, the waves, the stage.
    self->abortFlag = true;
    flow->SetState(BattleFlow::Entering);
    PrepareHomeWindowsForBattle();
    if (self->switches.Switch8 != 0)
    {
        // The shared stage says a battle is being entered: the loading window shows its progress.
        self->stageBeforeBattle = StartupState::loadStage;
        StartupState::loadStage = 10;
        self->loadProgress = 0;
        RequestWaitCtrl::OpenWaitWindow();
    }
    else
        RequestWaitCtrl::OpenWaitWindowWithProgress();
    self->waveCount = static_cast<uint8_t>(self->waves->Count());
    self->waveIndex = 1;
    const BattleWaveRow first = self->GetWave(1);
    const uint8_t mapId = first.value5 != 0 ? first.value5 : home->GetMapId();
    const uint8_t mapVariant = first.value7 != 0 ? first.value7 : home->GetMapVariant();
    co_yield self->sceneSlots->CreateLoadRoutine();

    // Step 1: the models of every queued unit.
    self->loadProgress = 0.3f;
    self->sceneSlots->SetActive(true);
    flow->ResetCollections();
    flow->PlayWaveIntro();
    self->SpawnQueuedModels();
    // The condition is a named local: a closure made inside the yield expression was destroyed twice
    // by the compiler's routine transform, releasing the manager once too often.
    const System::Ref<System::Func<bool>> modelsDone = System::Func<bool>::New([self] { return self->pendingModels <= 0; });
    co_yield MiscUtil::WaitForCondition(modelsDone);

    // Step 2 and 3: an effect, then the map.
    self->loadProgress = 0.7f;
    co_yield CoroutineMgr::Start(EffectManager::Preload(0, 49)).Coroutine();
    co_yield home->CreateMapLoadRoutine(mapId, mapVariant);

    // Step 4: the waiting window's done flag (a missing window counts as done).

    // Step 5: enter. The units, spawned behind their lines, walk to their places before the first
    // turn: the field is not empty while the player chooses.
    self->EnterLoadedBattle();
    co_yield flow->CreateOpeningWalkInRoutine(kWalkInMove);
    self->battleRoutine = CoroutineHandle();
    if (flow->GetState() == BattleFlow::Over)
        self->FinishEndedBattle();
    else
        flow->StartRounds();
}

// ---- Models and effects ----

void BattleScene::AddActionPlayer(const System::Ref<ZorvoEngine::GameObject>& model)
{
    if (!IsDead(model.Get()) && IsDead(model->GetComponent<ActionPlayer>().Get()))
        model->AddComponent<ActionPlayer>();
}

void BattleScene::SpawnUnitModel(const System::Ref<BattleUnit>& unit)
{
    if (!unit)
    {
        --pendingModels;
        return;
    }
    if (unit->view && unit->view->IsModelShown())
    {
        unit->view->SetModelShown(false);
        unit->view->Remove();
    }
    if (unit->GetUnitId() == 0)
    {
        --pendingModels;
        return;
    }
    modelSpawner->Spawn(4, BuildUnitDisplayInfo(*unit), 1, System::Ref<System::Object>(unit.Get()), ZorvoEngine::Vector3{0, 0, 0},
                        ZorvoEngine::Quaternion{0, 0, 0, 1}, 0, 0);
}

System::Ref<EffectDisplayInfo> BattleScene::BuildUnitDisplayInfo(const BattleUnit& unit)
{
    const int32_t id = unit.GetSide() * 10 + unit.GetSlot();
    try
    {
        if (unit.data.Value8 != 0)
            return EffectDisplayInfo::FromRow(id, ConfigTables::GetEffectRow(unit.data.Value8));
        const auto& rows = EffectDisplayInfo::DisplayRowSource();
        const EffectDisplayRow row = rows ? rows(unit.data.DisplayId) : NewRecord<EffectDisplayRow>();
        System::Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromDisplayRow(id, unit.data.ModelId, row);
        info->ValueI = unit.data.Value2;
        return info;
    }
    catch (const System::ManagedException&)
    {
        // Without its tables (none loaded yet) the unit still gets a model object, of no looks.
        return EffectDisplayInfo::FromDisplayRow(id, unit.data.ModelId, NewRecord<EffectDisplayRow>());
    }
}

void BattleScene::OnUnitModelSpawned(const System::Ref<SpawnedUnit>& spawned)
{
    System::Ref<BattleUnit> unit = System::As<BattleUnit>(spawned->owner);
    if (!unit || !unit->view)
    {
        --pendingModels;
        if (!IsDead(spawned->object.Get()))
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(spawned->object.Get()));
        return;
    }
    AddActionPlayer(spawned->object);
    unit->view->SetModel(spawned->object);
    unit->view->SetModelShown(true);
    // The head bar and the name stand above the head, not at the feet.
    if (const System::Ref<ActorModel>& actor = unit->view->GetActor())
    {
        actor->CreateHeadAnchor();
        // The battle places and moves its units itself: their bodies neither fall nor walk, nor
        // meet each other where a blow brings two of them together (a body is switched on again
        // when a model loads its next appearance).
        actor->movementLocked = true;
        if (IActorMotor* motor = actor->Motor())
            motor->SetColliderEnabled(false);
    }
    System::Ref<ZorvoEngine::GameObject> anchor = sceneSlots->GetAnchor(unit->GetSide(), unit->GetSlot());
    PlaceUnitModel(System::String::New(std::to_string(unit->serial)), spawned->object,
                   anchor ? anchor->get_transform() : nullptr);
    --pendingModels;
}

void BattleScene::PlaceUnitModel(const System::Ref<System::String>& name, const System::Ref<ZorvoEngine::GameObject>& model,
                                 const System::Ref<ZorvoEngine::Transform>& anchor)
{
    if (IsDead(model.Get()))
        return;
    ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(model.Get()), name);
    if (!IsDead(anchor.Get()))
        model->get_transform()->SetParent(anchor, false);
    model->get_transform()->set_localPosition(modelOffset);
    model->get_transform()->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
}

void BattleScene::OnSummonObjectSpawned(const System::Ref<SpawnedUnit>& spawned)
{
    if (IsDead(spawned->object.Get()))
        return;
    ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(spawned->object.Get()), System::String::New(std::to_string(spawned->key)));
    summonObjects->Add(spawned->object);
}

void BattleScene::ReleaseSummonObjects()
{
    effectSpawner->Stop();
    for (int32_t i = summonObjects->Count() - 1; i >= 0; --i)
    {
        const System::Ref<ZorvoEngine::GameObject> o = summonObjects->get_Item(i);
        if (!IsDead(o.Get()))
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(o.Get()));
        summonObjects->RemoveAt(i);
    }
    summonObjects->Clear();
}

bool BattleScene::PlayUnitEffect(int32_t owner, uint16_t effectId)
{
    const EffectRow row = ConfigTables::GetEffectRow(effectId);
    if (row.displayId == 0)
        return false;
    effectSpawner->Spawn(4, row.displayId, 1, nullptr, ZorvoEngine::Vector3{0, 0, 0}, ZorvoEngine::Quaternion{0, 0, 0, 1}, 0, 0,
                         owner);
    return true;
}

void BattleScene::SetUnitSkill(uint8_t side, uint8_t slot, uint8_t index, uint16_t actionId, int32_t value)
{
    const System::Ref<BattleUnit> u = GetUnitAt(side, slot);
    if (index > 9 || !u || !u->data.State.Skills.Get() || index >= u->data.State.Skills->GetLength())
        return;
    ActionChoice e = BattleCalc::EntryOf(actionId, u->data.State.Skills->Data()[index].Level);
    e.Value8 = value;
    u->data.State.Skills->Data()[index] = e;
}

void BattleScene::AddStatusToUnit(uint16_t statusId, uint16_t value, uint8_t side, uint8_t slot)
{
    const System::Ref<BattleUnit> u = GetUnitAt(side, slot);
    if (u)
        u->AddStatus(ConfigTables::GetChanceRow(statusId), value, 255, 255, 0);
}

System::Ref<EffectData> BattleScene::PlaySlotEffect(uint8_t side, uint8_t slot, int32_t kind, uint16_t effectId,
                                                               ZorvoEngine::Vector3 offset, ZorvoEngine::Vector3 angles)
{
    if (effectId == 0 || side > 1 || slot > 8 || !sceneSlots)
        return nullptr;
    const System::Ref<ZorvoEngine::GameObject> anchor = sceneSlots->GetAnchor(side, slot);
    if (!anchor)
        return nullptr;
    const System::Ref<ZorvoEngine::Transform> at = anchor->get_transform();
    // Placed in the world by the anchor's place and angles before it is attached.
    System::Ref<EffectData> effect = EffectManager::Instance()->PlayEffectOnEx(kind, effectId, false, at, false, true,
                                                                              at->get_position() + offset,
                                                                              at->get_eulerAngles() + angles, ZorvoEngine::Vector3{0, 0, 0});
    return effect;
}

bool BattleScene::ChangeUnitModel(uint8_t side, uint8_t slot, uint16_t effectId, int32_t value)
{
    const System::Ref<BattleUnit> u = GetUnitAt(side, slot);
    if (!u)
        return false;
    // The effect's display (what the model spawner spawns) and model value, as its display info takes them.
    const EffectRow row = ConfigTables::GetEffectRow(effectId);
    u->data.DisplayId = row.displayId;
    u->data.ModelId = row.value4;
    u->data.Value8 = effectId;
    u->data.RoleId = static_cast<uint16_t>(value); // the low half of the 32-bit field at 12
    if (u->view)
        u->view->displayId = row.displayId;
    // The spawn counts itself off when it ends (or at once without a model).
    ++pendingModels;
    SpawnUnitModel(u);
    return true;
}

void BattleScene::RefreshUnitModels()
{
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            if (units[side][slot]->IsPresent())
                units[side][slot]->view->SetModelShown(true);
}

System::Ref<System::List<int32_t>> BattleScene::FindSlotsByUnitKey(uint8_t side, uint16_t key)
{
    if (key == 0 || side > 1)
        return nullptr;
    effectSlots->Clear();
    for (int32_t i = 0; i < 9; ++i)
        if (units[side][i]->GetUnitKey() == key)
            effectSlots->Add(i);
    return effectSlots;
}

System::Ref<System::List<int32_t>> BattleScene::FindSlotsByUnitId(uint8_t side, uint16_t unitId)
{
    if (unitId == 0 || side > 1)
        return nullptr;
    effectSlots->Clear();
    for (int32_t i = 0; i < 9; ++i)
        if (units[side][i]->GetUnitId() == unitId)
            effectSlots->Add(i);
    return effectSlots;
}

// ---- Turn clock ----

void BattleScene::StartTurnClock()
{
    turnStart = GameClock::RealTime();
    turnTime = 0;
}

void BattleScene::ApplyUnitAnimSpeed()
{
    // The unit models are plain objects until the character models arrive: no animator to set.
}

const System::Ref<BattleUnit>& BattleScene::FindUnitByIndex(int32_t serial) const
{
    return GetUnitBySerial(serial);
}

void BattleScene::ResetForTests() { ResetAccount(); }

void BattleScene::ResetAccount()
{
    for (System::Ref<EffectData>* marker : {&markerA, &markerB})
    {
        EffectManager::StopEffect(*marker);
        *marker = nullptr;
    }
    EnsureSetUp();
    ResetBattle();
    busy = false;
    windowFlag = false;
    chatSuppressFlag = 0;
    abortFlag = false;
    minDuration = 0;
    pendingModels = 0;
    turnCursor = 0;
    ownFirst = 0;
    ownLast = 0;
    stageIdShown = 0;
    loadProgress = 0;
    stageBeforeBattle = 0;
    result = 0;
    battleKind = 0;
    endReason = 0;
    switches = BattleSwitches{};
    selection = CommandSelection{};
    captureTries = 0;
    playerIsSideOne = false;
    commandsSent = false;
    resultShown = false;
    noEarlyExit = false;
    waveCount = 0;
    waveIndex = 0;
    nextUnitSerial = 0;
    selectedSerial = 0;
    turnOrder.fill(0);
    aliveCount.fill(0);
    sideHp.fill(0);
    sideMaxHp.fill(0);
    enemySetting = NewRecord<BattleSideSetting>();
    ownSetting = NewRecord<BattleSideSetting>();
    enemyRules->Clear();
    ownRules->Clear();
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            units.Set(side, slot, BattleUnit::New());
}
} // namespace Game

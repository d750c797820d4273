#include "Game/EventScripts/EventStepHandlers.h"

#include "Game/Battle/BattleScene.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/MainScreen/MainMenuModeCtrl.h"
#include "Game/Module15Lists/MainMenuView.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Player/SceneRules.h"
#include "Game/UI/GameUi.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
namespace
{
constexpr std::array<int32_t, 44> kServerSteps = {4,   202, 203, 206, 207, 208, 209, 210, 211, 212, 214,
                                                  217, 230, 232, 233, 234, 235, 236, 239, 240, 241, 244,
                                                  245, 246, 247, 248, 249, 251, 252, 259, 260, 261, 262,
                                                  264, 265, 267, 268, 269, 270, 271, 289, 290, 291, 293};
} // namespace

EventStepHandlers::EventStepHandlers(EventScriptSystem* owner) : m_Owner(owner) { RegisterAll(); }

const std::array<int32_t, 44>& EventStepHandlers::ServerStepIndexes() { return kServerSteps; }

void EventStepHandlers::RegisterAll()
{
    m_WindowArgs.fill(0);
    m_Handlers.fill(nullptr);
    using S = EventStepHandlers;
    m_Handlers[0] = &S::Call<&S::StepBattleGuard>;
    m_Handlers[3] = &S::Call<&S::StepGotoStage>;
    for (int32_t index : kServerSteps)
        m_Handlers[index] = &S::Call<&S::StepServer>;
    m_Handlers[5] = &S::Call<&S::StepRunScript>;
    m_Handlers[215] = &S::Call<&S::StepTextCheck>;
    m_Handlers[216] = &S::Call<&S::StepShowDialog>;
    m_Handlers[301] = &S::Call<&S::StepTableTween>;
    m_Handlers[223] = &S::Call<&S::StepWalkTo>;
    m_Handlers[224] = &S::Call<&S::StepPlaceUnit>;
    m_Handlers[273] = &S::Call<&S::StepPlaySound>;
    m_Handlers[299] = &S::Call<&S::StepSetPlayerFlag>;
    m_Handlers[100] = &S::Call<&S::StepHomeSceneAction>;
    m_Handlers[199] = &S::Call<&S::StepSetWin56Value>;
    m_Handlers[200] = &S::Call<&S::StepOpenWindow65>;
    m_Handlers[201] = &S::Call<&S::StepOpenWindow46>;
    m_Handlers[205] = &S::Call<&S::StepChatMessage>;
    m_Handlers[218] = &S::Call<&S::StepMoveUnits>;
    m_Handlers[219] = &S::Call<&S::StepSceneUnitAction>;
    m_Handlers[220] = &S::Call<&S::StepPlayerActorAction>;
    m_Handlers[229] = &S::Call<&S::StepTurnPlayer>;
    m_Handlers[263] = &S::Call<&S::StepBattlePlayerUpdate>;
    m_Handlers[272] = &S::Call<&S::StepOpenFeature>;
    m_Handlers[292] = &S::Call<&S::StepSpeechBubble>;
    m_Handlers[296] = &S::Call<&S::StepPlayerData>;
    m_Handlers[297] = &S::Call<&S::StepStartBattle>;
    m_Handlers[298] = &S::Call<&S::StepWin56Action>;
    m_Handlers[302] = &S::Call<&S::StepPlayActionNow>;
    m_Handlers[305] = &S::Call<&S::StepPlaceUnits>;
    m_Handlers[306] = &S::Call<&S::StepSetUnitLayers>;
    m_Handlers[307] = &S::Call<&S::StepSetPlayerLayer>;
    m_Handlers[308] = &S::Call<&S::StepPlayEffect>;
    m_Handlers[309] = &S::Call<&S::StepUnitsWalk>;
    m_Handlers[310] = &S::Call<&S::StepTurn>;
    m_Handlers[311] = &S::Call<&S::StepShowSpeech>;
    m_Handlers[312] = &S::Call<&S::StepWait>;
    m_Handlers[314] = &S::Call<&S::StepCameraShake>;
    m_Handlers[315] = &S::Call<&S::StepPlayerWalk>;
    m_Handlers[316] = &S::Call<&S::StepPlayerMove>;
    m_Handlers[317] = &S::Call<&S::StepScreenFade>;
    m_Handlers[318] = &S::Call<&S::StepCameraMove>;
    m_Handlers[319] = &S::Call<&S::StepCameraRotate>;
    m_Handlers[313] = &S::Call<&S::StepStartCutscene>;
    m_Handlers[266] = &S::Call<&S::StepProgressAction>;
    m_Handlers[501] = &S::Call<&S::StepBattleOpenWindow>;
    m_Handlers[502] = &S::Call<&S::StepBattleSpeech>;
    m_Handlers[510] = &S::Call<&S::StepBattleCheck>;
    m_Handlers[511] = &S::Call<&S::StepBattleUnitEffect>;
    m_Handlers[512] = &S::Call<&S::StepBattleUnitLayer>;
    m_Handlers[513] = &S::Call<&S::StepBattleSummon>;
    m_Handlers[514] = &S::Call<&S::StepBattlePlayUnitEffects>;
    m_Handlers[515] = &S::Call<&S::StepBattleRemoveUnits>;
    m_Handlers[516] = &S::Call<&S::StepBattleEnd>;
    m_Handlers[517] = &S::Call<&S::StepBattleSetUnitActions>;
    m_Handlers[518] = &S::Call<&S::StepBattleScreenFade>;
    m_Handlers[519] = &S::Call<&S::StepBattleChangeModel>;
    m_Handlers[520] = &S::Call<&S::StepBattleSetEndCallback>;
    m_Handlers[521] = &S::Call<&S::StepBattleCameraShake>;
    m_Handlers[522] = &S::Call<&S::StepBattleSlotEffect>;
    m_Handlers[523] = &S::Call<&S::StepBattleMoveUnits>;
    m_Handlers[524] = &S::Call<&S::StepBattleCameraRotate>;
    m_Handlers[525] = &S::Call<&S::StepBattleCameraMask>;
    m_Handlers[526] = &S::Call<&S::StepBattleObjectLayer>;
}

int32_t EventStepHandlers::CountHandlers() const
{
    int32_t n = 0;
    for (Handler h : m_Handlers)
        n += h != nullptr;
    return n;
}

int32_t EventStepHandlers::CountServerSteps() const
{
    int32_t n = 0;
    for (int32_t index : kServerSteps)
        n += m_Handlers[index] == &EventStepHandlers::Call<&EventStepHandlers::StepServer>;
    return n;
}

void EventStepHandlers::Announce(EventContext& context)
{
    context.announced = true;
    EventHub::Instance()->DispatchStateCode(8);
}

void EventStepHandlers::NotifyObserver(EventScriptObserver* observer, const EventContext& context, uint32_t i,
                                       int32_t handler, int32_t depth)
{
    observer->OnStep(static_cast<int32_t>(i), handler, depth, context.code, context.state);
}

bool EventStepHandlers::IsBattleRunning(EventContext& context)
{
    if (BattleScene::Instance()->IsRunning())
        return true;
    context.MarkForReport();
    return false;
}

// ---- Flow ----

void EventStepHandlers::StepGotoStage(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
        return;
    context.stageIndex = static_cast<uint8_t>(s[1] & 0xFF);
    m_Owner->EvaluateStage(context);
}

void EventStepHandlers::StepRunScript(EventContext& context, const ScriptParams& s)
{
    if (GameUtil::IsFlag1996Set() || !IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    context.state = 3;
    context.code = kScriptStop;
    m_Owner->EnqueueScript(s[1]);
}

void EventStepHandlers::StepTextCheck(EventContext& context, const ScriptParams& s)
{
    if (System::String::IsNullOrEmpty(GameText::GetText(s[1])))
        context.code = kScriptBroken;
}

void EventStepHandlers::StepPlaySound(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    SoundMgr::Instance()->PlaySound(s[1], 0, 1.0f);
}

void EventStepHandlers::StepSetPlayerFlag(EventContext& context, const ScriptParams& s)
{
    const int32_t flag = s[1];
    const int32_t value = s[2];
    if (flag < 1 || flag > 7520 || value >= 2)
    {
        context.code = kScriptBroken;
        return;
    }
    if (value == 1)
        PlayerData::Instance()->SetFlag(ScriptLow16(flag));
    else
        PlayerData::Instance()->ClearFlag(ScriptLow16(flag));
}

// ---- Scene units and the player's actor ----

void EventStepHandlers::StepWalkTo(EventContext& context, const ScriptParams& s)
{
    if ((s[2] != 1 && s[2] != 2) || !IsSet(s[6]))
    {
        context.code = kScriptBroken;
        return;
    }
    const uint8_t targetType = IsSet(s[7]) ? static_cast<uint8_t>(s[7] & 0xFF) : 0;
    const uint16_t targetId = IsSet(s[8]) ? ScriptLow16(s[8]) : 0;
    const float x = IsSet(s[11]) ? static_cast<float>(s[11]) / 1000.0f : 0.0f;
    const float z = IsSet(s[12]) ? static_cast<float>(s[12]) / 1000.0f : 0.0f;
    PlayerData::Instance()->WalkTo(ScriptLow16(s[6]), targetType, targetId, nullptr, true, 0, x, z, 2.5f);
}

void EventStepHandlers::StepPlaceUnit(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[2]))
    {
        context.code = kScriptBroken;
        return;
    }
    for (int32_t i = 0; i < 5 && s.Has(6 + i); ++i)
    {
        if (!IsSet(s[6 + i]) || !IsSet(s[11 + i]) || !IsSet(s[16 + i]))
            continue;
        const uint16_t unit = ScriptLow16(s[6 + i]);
        if (!SceneUnitManager::Instance()->HasUnit(unit))
            continue;
        SceneUnitManager::Instance()->PlaceUnit(unit, static_cast<float>(s[11 + i] / 1000),
                                                static_cast<float>(s[16 + i] / 1000));
    }
}

// ---- Windows, messages and player values ----

void EventStepHandlers::StepHomeSceneAction(EventContext&, const ScriptParams&)
{
    HomeSceneManager::Instance()->LeaveScriptScene();
}

void EventStepHandlers::StepSetWin56Value(EventContext& context, const ScriptParams& s)
{
    if (s[1] < 1 || s[1] > 65535)
    {
        context.code = kScriptBroken;
        return;
    }
    Win56Ctrl::Instance()->SetSelectedId(static_cast<uint16_t>(s[1]));
}

void EventStepHandlers::StepWin56Action(EventContext&, const ScriptParams&) { Win56Ctrl::Instance()->SetSelectedId(65535); }

void EventStepHandlers::StepOpenWindow65(EventContext& context, const ScriptParams& s)
{
    s[14]; // the step holds the fifteen elements of the fade
    Window65Record fade{};
    fade.duration = IsSet(s[1]) ? static_cast<float>(s[1]) / 1000.0f : 1.0f;
    fade.closeWhenDone = s[3] <= 1 ? (s[3] == 1 ? 1 : 0) : 1;
    for (int32_t p : {6, 7, 8, 9, 11, 12, 13, 14})
        if (s[p] > 255)
        {
            context.code = kScriptBroken;
            return;
        }
    auto byte = [&](int32_t p) { return static_cast<uint8_t>(s[p] & 0xFF); };
    fade.from = ZorvoEngine::Color32{byte(6), byte(7), byte(8), byte(9)};
    fade.to = ZorvoEngine::Color32{byte(11), byte(12), byte(13), byte(14)};
    UIManager::Open(65, {});
    EventHub::Instance()->DispatchWindow65Record(fade);
}

// The choice window: answered, it calls AnswerChoice; its closing continues the script.
void EventStepHandlers::StepOpenWindow46(EventContext& context, const ScriptParams& s)
{
    if (BattleScene::Instance()->IsRunning() || MainMenuView::IsLocked())
        return;
    context.awaitedWindow = 46;
    if (IsSet(s[2]))
    {
        IsBattleRunning(context);
        return;
    }
    context.code = kScriptWaiting;
    UIManager::Navigate(46, std::vector<int32_t>(s.Data(), s.Data() + s.Length()));
}

void EventStepHandlers::StepChatMessage(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    if (s[1] != 3)
    {
        context.code = kScriptRunning;
        return;
    }
    const int32_t type = s[3];
    if (type < 1 || type > 9)
    {
        context.code = kScriptBroken;
        return;
    }
    const System::Ref<System::String> text = GameText::GetText(s[6]);
    if (System::String::IsNullOrEmpty(text))
    {
        context.code = kScriptBroken;
        return;
    }
    if (type >= 7)
    {
        GameUtil::ShowMessage(text, type);
        return;
    }
    ChatMessage message = ChatMessage::Create();
    message.Channel = static_cast<uint8_t>(type);
    message.Text = text;
    ChatCtrl::Instance()->AddMessage(message);
}

namespace
{
bool ReturnPlaceComplete(const ScriptParams& s, int32_t mapPos, int32_t kindPos, int32_t xPos, int32_t zPos)
{
    return (s[kindPos] == 1 || s[kindPos] == 2) && EventStepHandlers::IsSet(s[mapPos]) &&
           EventStepHandlers::IsSet(s[xPos]) && EventStepHandlers::IsSet(s[zPos]);
}

// Positions in thousandths, divided as integers.
void SetReturnPlace(const ScriptParams& s, uint8_t mode, int32_t mapPos, int32_t kindPos, int32_t valuePos, int32_t xPos,
                    int32_t zPos)
{
    PlayerData::ReturnPoint point;
    point.mode = mode;
    point.map = ScriptLow16(s[mapPos]);
    point.x = static_cast<float>(s[xPos] / 1000);
    point.z = static_cast<float>(s[zPos] / 1000);
    point.kind = static_cast<uint8_t>(s[kindPos] & 0xFF);
    point.value = ScriptLow16(s[valuePos]);
    PlayerData::Instance()->SetReturnPoint(point);
}
} // namespace

// The return point after the battle, then the return-point channel. An incomplete place is
// refused before the stored point is touched.
void EventStepHandlers::StepBattlePlayerUpdate(EventContext& context, const ScriptParams& s)
{
    IsBattleRunning(context);
    if (IsSet(s[8]) && !ReturnPlaceComplete(s, 6, 7, 9, 10))
    {
        context.code = kScriptBroken;
        return;
    }
    PlayerData::Instance()->SetReturnPoint(PlayerData::ReturnPoint{});
    if (IsSet(s[8]))
        SetReturnPlace(s, s[3] <= 2 ? static_cast<uint8_t>(s[3] & 0xFF) : 0, 6, 7, 8, 9, 10);
    EventHub::Instance()->DispatchBattleCode(1);
}

void EventStepHandlers::StepOpenFeature(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    const int32_t feature = s[2];
    if (feature == 2)
        Win33Ctrl::Instance()->OpenFeature(20244, true);
    else if (feature == 1)
        Win33Ctrl::Instance()->OpenFeature(20826, true);
    else if (feature == 0 || !IsSet(feature))
    {
        m_WindowArgs.fill(0);
        for (int32_t i = 0; i < 16; ++i)
            m_WindowArgs[static_cast<size_t>(i)] = s[5 + i];
        UIManager::Navigate(s[1], std::vector<int32_t>(m_WindowArgs.begin(), m_WindowArgs.end()));
    }
}

void EventStepHandlers::StepShowDialog(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]) || !IsSet(s[6]))
    {
        context.code = kScriptBroken;
        return;
    }
    auto textOr = [](int32_t id, const System::Ref<System::String>& fallback) {
        System::Ref<System::String> text = GameText::GetText(id);
        return System::String::IsNullOrEmpty(text) ? fallback : text;
    };
    const System::Ref<System::String> title = textOr(s[2], GameText::GetText(980006));
    const System::Ref<System::String> body = textOr(s[3], GameText::GetText(980007));
    const System::Ref<System::String> label1 = textOr(s[4], GameText::SharedText(8));
    const System::Ref<System::String> label2 = textOr(s[5], GameText::SharedText(7));
    std::function<void()> onClick;
    if (s[6] == 2)
    {
        if (!IsSet(s[11]))
        {
            context.code = kScriptBroken;
            return;
        }
        const uint16_t destination = ScriptLow16(s[11]);
        onClick = [destination] { PlayerData::Instance()->GoToDestination(destination, nullptr, nullptr); };
    }
    else if (s[6] == 1)
    {
        if (!IsSet(s[11]))
        {
            context.code = kScriptBroken;
            return;
        }
        m_WindowArgs.fill(0);
        for (int32_t i = 0; i < 16 && s.Has(12 + i); ++i)
            m_WindowArgs[static_cast<size_t>(i)] = s[12 + i];
        // The click opens the window with the parameters of this step, whatever later steps put in
        // the shared buffer.
        const int32_t window = s[11];
        const std::vector<int32_t> args(m_WindowArgs.begin(), m_WindowArgs.end());
        onClick = [window, args] { UIManager::Navigate(window, args); };
    }
    if (s[1] == 1)
        GameUtil::ShowDialog3(title, body, label1, nullptr, label2, std::move(onClick), 4);
    else if (s[1] == 2)
        GameUtil::ShowDialog(title, body, label1, std::move(onClick), 4);
}

void EventStepHandlers::StepTableTween(EventContext& context, const ScriptParams& s)
{
    if (MainMenuView::IsLocked())
        return;
    BattleActionList row{};
    if (s[1] < 0 || !ConfigTables::GetTweenRow(ScriptLow16(s[1]), row) || !row.Actions)
    {
        context.code = kScriptBroken;
        return;
    }
    m_Owner->PlayTweens(std::vector<BattleAction>(row.Actions->Data(), row.Actions->Data() + row.Actions->GetLength()));
}

void EventStepHandlers::StepPlayerData(EventContext& context, const ScriptParams& s)
{
    const int32_t mode = s[1];
    if (mode == 0)
    {
        PlayerData::Instance()->RemoveTemporaryRoles();
        return;
    }
    if (mode < 2 && IsSet(s[2]) && IsSet(s[3]) && s[4] >= 1 && s[4] <= 5 && s[5] >= 1 && s[5] <= 9)
    {
        PlayerData::Instance()->AddTemporaryRole(ScriptLow16(s[2]), ScriptLow16(s[3]), s[4], static_cast<uint8_t>(s[5] - 1));
        return;
    }
    context.code = kScriptBroken;
}

void EventStepHandlers::StepStartBattle(EventContext& context, const ScriptParams& s)
{
    auto broken = [&] { context.code = kScriptBroken; };
    for (int32_t p = 1; p <= 8; ++p)
        if (!IsSet(s[p]))
            return broken();
    if (s[12] < 1 || s[12] > 9 || s[13] < 1 || s[13] > 9)
        return broken();
    const int32_t ownRow = PlayerData::Instance()->GetGender() != 0 ? s[15] : s[14];
    if (!IsSet(ownRow))
        return broken();
    const int32_t count = s[11];
    if (!IsSet(count))
        return broken();
    for (int32_t p = 16; p <= 15 + count; ++p)
        if (!IsSet(s[p]))
            return broken();
    context.state = 0;
    std::vector<uint16_t> enemies;
    for (int32_t p = 16; p <= 15 + count; ++p)
        enemies.push_back(ScriptLow16(s[p]));
    BattleSwitches switches{};
    switches.Switch0 = 255;
    uint8_t* bytes[8] = {&switches.Switch1, &switches.Switch2, &switches.Switch3, &switches.Switch4,
                         &switches.Switch5, &switches.Switch6, &switches.Switch7, &switches.Switch8};
    for (int32_t i = 0; i < 8; ++i)
        *bytes[i] = static_cast<uint8_t>(s[1 + i] & 0xFF);
    // The record is reset before the return place is read: an incomplete place leaves it reset and
    // stores no battle, but the script goes on (its data is not treated as broken).
    PlayerData::Instance()->SetReturnPoint(PlayerData::ReturnPoint{});
    if (IsSet(s[23]))
    {
        if (!ReturnPlaceComplete(s, 21, 22, 24, 25))
            return;
        SetReturnPlace(s, 2, 21, 22, 23, 24, 25);
    }
    m_Owner->SetDeferredBattle(switches, static_cast<uint8_t>(s[12] - 1), static_cast<uint8_t>(s[13] - 1), ScriptLow16(ownRow),
                               enemies);
}

void EventStepHandlers::StepProgressAction(EventContext& context, const ScriptParams& s)
{
    context.code = kScriptWaiting;
    const float milliseconds = IsSet(s[2]) ? static_cast<float>(s[2]) : 1000.0f;
    const uint8_t unitType = s[3] <= 16 ? static_cast<uint8_t>(s[3] & 0xFF) : 0;
    const System::Ref<System::String> text = IsSet(s[5]) ? GameText::GetText(s[5]) : System::String::New("");
    m_Owner->StartProgressAction(unitType, text, milliseconds);
}

void EventStepHandlers::StepStartCutscene(EventContext& context, const ScriptParams& s)
{
    if (!m_Owner->IsTweenPlaying())
        return;
    if (MainMenuModeCtrl::Instance()->GetMode() != 0)
    {
        m_Owner->SkipTweens();
        return;
    }
    s[5];
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor && IsSet(s[3]) && IsSet(s[4]))
        actor->SetPosition(static_cast<float>(s[3]) / 1000.0f, 0.0f, static_cast<float>(s[4]) / 1000.0f);
    if (actor && static_cast<uint32_t>(s[5]) <= 360000u)
        actor->SetFacing(static_cast<float>(static_cast<uint16_t>(s[5] / 1000)));
    m_Owner->AddTweenEndCallback();
    context.code = kScriptWaiting;
    context.awaitedWindow = 52;
    if (s[2] != 2)
    {
        m_Owner->PadTweens(true, 1.0f);
        m_Owner->PadTweens(false, 2.0f);
    }
    UIManager::BackToMain();
    UIManager::Close(2);
    UIManager::Open(8, {});
    UIManager::Open(52, {s[6], s[2]});
}

// ---- Scene units and the player's actor ----

void EventStepHandlers::StepMoveUnits(EventContext& context, const ScriptParams& s)
{
    if (s[1] != 1 && s[1] != 2)
    {
        context.code = kScriptBroken;
        return;
    }
    SceneUnitManager* units = SceneUnitManager::Instance();
    for (int32_t i = 0; i < 5; ++i)
    {
        if (!IsSet(s[1 + i]) || !IsSet(s[6 + i]))
            return;
        const uint16_t unit = ScriptLow16(s[6 + i]);
        if (IsSet(s[11 + i]) && IsSet(s[16 + i]))
        {
            if (!units->HasUnit(unit))
                continue;
            units->SetUnitPosition(unit, static_cast<float>(s[11 + i]) / 1000.0f, 0.0f, static_cast<float>(s[16 + i]) / 1000.0f);
        }
        if (!units->HasUnit(unit))
            continue;
        if (s[1 + i] == 1)
            units->ActivateUnit(unit);
        else
            units->DeactivateUnit(unit);
        if (IsSet(s[21 + i]))
            units->SetUnitFacing(unit, static_cast<uint16_t>(s[21 + i] / 1000));
    }
}

void EventStepHandlers::StepSceneUnitAction(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]) || !IsSet(s[6]))
    {
        context.code = kScriptBroken;
        return;
    }
    for (int32_t i = 0; i < 5; ++i)
        if (IsSet(s[1 + i]) && IsSet(s[6 + i]) && s[6 + i] >= 0 && s[6 + i] <= 16)
            SceneUnitManager::Instance()->SetUnitType(ScriptLow16(s[1 + i]), static_cast<uint8_t>(s[6 + i]));
}

void EventStepHandlers::StepPlayerActorAction(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[2]) || s[2] >= 16)
    {
        context.code = kScriptBroken;
        return;
    }
    if (SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor())
        actor->SetLayerKind(GameUtil::UnitTypeToObjectKind(s[2] & 0xFF));
}

void EventStepHandlers::StepTurnPlayer(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    if (s[1] != 1)
    {
        context.code = kScriptStop;
        return;
    }
    if (s[2] < 1 || s[2] > 8)
    {
        context.code = kScriptBroken;
        return;
    }
    if (SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor())
        actor->SetFacing(static_cast<float>((s[2] - 1) * 45));
}

void EventStepHandlers::StepSpeechBubble(EventContext& context, const ScriptParams& s)
{
    if ((s[1] != 1 && s[1] != 2) || s[3] < 1 || s[3] > 30000)
    {
        context.code = kScriptBroken;
        return;
    }
    const System::Ref<System::String> text = GameText::GetText(s[2]);
    if (System::String::IsNullOrEmpty(text))
    {
        context.code = kScriptBroken;
        return;
    }
    const float duration = static_cast<float>(s[3]);
    if (s[1] == 1)
    {
        if (SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor())
            actor->ShowBubble(text, 126, duration);
        return;
    }
    for (int32_t i = 0; i < 5; ++i)
        if (IsSet(s[6 + i]))
            SceneUnitManager::Instance()->ShowUnitBubble(ScriptLow16(s[6 + i]), text, duration);
}
} // namespace Game

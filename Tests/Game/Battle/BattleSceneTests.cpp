// The battle manager and flow: local battles with waves played on the virtual clock, the side
// settings and counts, the command choice, and the requests of module 5 byte for byte against the
// test game server, and the module-5 replies read from their payloads.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/Random/TableRandom.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/UnitSpawner.h"
#include "Tests/Support/GameBattle/RecordingBattleWindow.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tests/Game/Battle/BattleTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <functional>

#include <array>
#include <set>
#include <string>
#include <utility>

namespace Game
{
namespace
{
using namespace BattleTest;

// Two strong own units against two weak enemy waves.
void FillLocalBattleTables()
{
    FillEffects({{90, {Entry(1, 10000)}}});
    FillActions({{.id = 5, .group = 9, .effects = 90}, {.id = 128, .group = 9}});
    auto attr = [](uint16_t id, uint32_t atk, uint32_t hp, uint16_t speed) {
        RoleAttrRow r = NewRecord<RoleAttrRow>();
        r.id = id;
        r.attr6 = atk;
        r.attr9 = hp;
        r.attr11 = speed;
        r.attr26 = 30;
        return r;
    };
    Ref<Array<RoleAttrRow>> attrs = Array<RoleAttrRow>::New(2);
    attrs->Data()[0] = attr(1, 30, 40, 5);
    attrs->Data()[1] = attr(2, 2, 3, 2);
    ConfigTables::FillRoleAttrRows(attrs);
    BattleTest::FillLevelFive();
    auto monster = [](uint16_t id, uint16_t attrId) {
        BattleUnitRow m = NewRecord<BattleUnitRow>();
        m.id = id;
        m.level = 5;
        m.attrRowId = attrId;
        m.attrRowId2 = attrId;
        m.value13 = 5;
        return m;
    };
    Ref<Array<BattleUnitRow>> monsters = Array<BattleUnitRow>::New(2);
    monsters->Data()[0] = monster(40, 1);
    monsters->Data()[1] = monster(41, 2);
    ConfigTables::BuildBattleUnitTable(monsters);
    BattleTest::FillMarkerEffect();
    auto formation = [](uint16_t id, std::initializer_list<std::pair<int32_t, uint16_t>> slots) {
        BattleSetupRow r = NewRecord<BattleSetupRow>();
        r.id = id;
        for (const auto& s : slots)
        {
            r.slots->Data()[s.first].marker = 900;
            r.slots->Data()[s.first].unitId = s.second;
        }
        return r;
    };
    Ref<Array<BattleSetupRow>> rows = Array<BattleSetupRow>::New(3);
    rows->Data()[0] = formation(1, {{0, 40}, {4, 40}});
    rows->Data()[1] = formation(2, {{1, 41}, {2, 41}});
    rows->Data()[2] = formation(3, {{3, 41}});
    ConfigTables::BuildBattleEntryTable(rows);
    Ref<Array<BattleSceneRow>> settings = Array<BattleSceneRow>::New(1);
    settings->Data()[0] = NewRecord<BattleSceneRow>();
    settings->Data()[0].id = 1;
    settings->Data()[0].slots->Data()[0] = 1;
    ConfigTables::BuildBattleSceneTable(settings);
    ConfigTables::BuildBattleConditionTable(Array<BattleGroupRow>::New(0));
    Ref<Array<EffectDisplayRow>> displays = Array<EffectDisplayRow>::New(0);
    ConfigTables::BuildEffectDisplayTable(displays);
}

class BattleSceneTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        SetGameUi(&ui);
    }
    void TearDown() override
    {
        SetGameUi(nullptr);
        server.Stop();
        NetManager::ResetForTests();
        Fixture::TearDown();
    }
    BattleScene* scene() { return BattleScene::Instance().Get(); }
    BattleFlow* flow() { return BattleFlow::Instance().Get(); }

    // Plays until the manager stops running (or the frames run out); answers the frames used.
    int32_t PlayOut(int32_t maxFrames)
    {
        for (int32_t i = 0; i < maxFrames; ++i)
        {
            BehaviourTest::Frame(0.05);
            if (!scene()->IsRunning())
                return i + 1;
        }
        return maxFrames;
    }

    // Starts the local battle of the tables (automatic, two enemy waves) and plays it out; the
    // record callback is dropped at the end.
    void PlayOutLocalBattle()
    {
        flow()->SetAuto(true);
        BattleSwitches sw{};
        sw.Switch8 = 1;
        scene()->StartLocalBattle(sw, 0, 4, 1, {2, 3});
        EXPECT_LT(PlayOut(4000), 4000);
        flow()->onFightRecord = nullptr;
    }

    std::vector<std::string> PlayLocalBattle()
    {
        FillLocalBattleTables();
        std::vector<std::string> trace;
        // The log holds one line per earlier action that hit anyone, as the record's text form.
        std::vector<std::string> logged;
        int32_t logMismatches = 0;
        flow()->onFightRecord = [&](const sFightInfo& info) {
            const std::string line = BattleLog::FormatFightInfo(info);
            trace.push_back(std::to_string(flow()->GetRound()) + " " + line);
            const System::Ref<System::List<System::Ref<System::String>>>& lines = BattleLog::Instance()->ActionLines();
            if (lines->Count() != static_cast<int32_t>(logged.size()))
                ++logMismatches;
            else
                for (int32_t i = 0; i < lines->Count(); ++i)
                    logMismatches += lines->get_Item(i)->ToUtf8() != logged[static_cast<size_t>(i)];
            if (!info.parts[0].targets->empty())
                logged.push_back(line);
        };
        PlayOutLocalBattle();
        EXPECT_EQ(logMismatches, 0);
        EXPECT_FALSE(logged.empty());
        // The local battle's end empties the log.
        EXPECT_EQ(BattleLog::Instance()->ActionLines()->Count(), 0);
        return trace;
    }

    Tools::TestGameServer server;
    RecordingGameUi ui;
};

TEST_F(BattleSceneTest, ALocalBattlePlaysBothWavesAndEndsOnTheVirtualClock)
{
    SetCountingDigits(0);
    int32_t cards = 0;
    const std::vector<std::string> first = PlayLocalBattle();
    // A won battle whose first switch is 0 shows no result: back to the home scene's previous mode.
    cards = ui.CountEvents(RecordingGameUi::WindowEvent::kReplaceTop, 34);
    EXPECT_EQ(cards, 0);
    EXPECT_FALSE(scene()->IsRunning());
    EXPECT_FALSE(scene()->localBattle);
    EXPECT_EQ(scene()->waveIndex, 2);
    EXPECT_EQ(scene()->result, 1);
    EXPECT_EQ(flow()->DefeatCount(), 3);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(HomeSceneManager::Instance()->GetSceneMode(), 0);
    EXPECT_FALSE(scene()->GetBusyFlag()); // the map event of a local battle (kind 3) leaves it clear

    // The same state and tables give the same fight.
    SetCountingDigits(0);
    ReplySink::ResetSeams();
    const std::vector<std::string> second = PlayLocalBattle();
    EXPECT_EQ(first, second);
}

// Entering a battle with the plain waiting window sets the shared stage to 10 (the loading window
// then shows the battle's progress), the battle itself runs at 11, and a battle stopped while it is
// entered puts the stage back.
// The battle window's turn counter shows 0 as the rounds start and then each round's number.
TEST_F(BattleSceneTest, TheBattleWindowShowsEachRoundsNumber)
{
    SetCountingDigits(0);
    FillLocalBattleTables();
    RecordingBattleWindow window;
    ReplySink::Clear();
    PlayOutLocalBattle();
    std::vector<std::string> shown;
    for (const std::string& line : ReplySink::LinesOf("Win11View"))
        if (line.rfind("Win11View.SetTurnText(", 0) == 0)
            shown.push_back(line);
    ASSERT_GE(flow()->GetRound(), 2);
    ASSERT_EQ(shown.size(), static_cast<size_t>(flow()->GetRound()) + 1);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], "Win11View.SetTurnText(" + std::to_string(i) + ")");
}

TEST_F(BattleSceneTest, EnteringABattleSetsTheSharedStage)
{
    FillLocalBattleTables();
    StartupState::loadStage = 11;
    flow()->SetAuto(true);
    BattleSwitches sw{};
    sw.Switch8 = 1;
    scene()->StartLocalBattle(sw, 0, 4, 1, {2, 3});
    EXPECT_EQ(StartupState::loadStage, 10);
    std::set<int> seen;
    for (int32_t i = 0; i < 4000 && scene()->IsRunning(); ++i)
    {
        BehaviourTest::Frame(0.05);
        seen.insert(StartupState::loadStage);
        if (flow()->GetState() != BattleFlow::Entering)
        {
            EXPECT_EQ(StartupState::loadStage, 11);
        }
    }
    EXPECT_FALSE(scene()->IsRunning());
    EXPECT_EQ(seen, (std::set<int>{10, 11}));
    EXPECT_EQ(StartupState::loadStage, 11);
    flow()->onFightRecord = nullptr;

    // Stopped while entering: the stage it had comes back.
    StartupState::loadStage = 9;
    scene()->StartLocalBattle(sw, 0, 4, 1, {2, 3});
    EXPECT_EQ(StartupState::loadStage, 10);
    scene()->ResetBattle();
    EXPECT_EQ(StartupState::loadStage, 9);
    StartupState::ResetForTests();
}

// A unit's arriving model carries the anchor its head bar and name follow, above its body, and is
// moved by the battle alone.
TEST_F(BattleSceneTest, AUnitsArrivingModelCarriesItsHeadAnchorAboveTheBody)
{
    BattleTest::Place(0, 3);
    const System::Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(System::String::New("Figure"));
    const System::Ref<ActorModel> actor = object->AddComponent<ActorModel>();
    actor->SetDisplayInfo(EffectDisplayInfo::FromValues(3, 0, 1));
    actor->controller = std::make_shared<FlatGroundMotor>(actor->CachedTransform(), 0.5f, 1.8f);
    const System::Ref<SpawnedUnit> spawned = System::New<SpawnedUnit>();
    spawned->owner = scene()->units[0][3];
    spawned->object = object;
    ++scene()->pendingModels;
    scene()->OnUnitModelSpawned(spawned);
    ASSERT_EQ(scene()->units[0][3]->view->GetActor().Get(), actor.Get());
    ASSERT_TRUE(actor->headAnchor);
    EXPECT_EQ(actor->GetHeadAnchor().Get(), actor->headAnchor.Get());
    EXPECT_EQ(actor->headAnchor->get_transform()->get_parent().Get(), actor->CachedTransform().Get());
    EXPECT_FLOAT_EQ(actor->headAnchor->get_transform()->get_localPosition().y, 2.0f);
    // The battle moves it: its own walking and falling stay off while it is the unit's.
    EXPECT_TRUE(actor->movementLocked);
    EXPECT_FALSE(actor->Motor()->IsColliderEnabled()) << "its body meets nothing in the battle";
    const ZorvoEngine::Vector3 before = actor->CachedTransform()->get_position();
    actor->MoveTo(false, false, before + ZorvoEngine::Vector3{4, 0, 0});
    BehaviourTest::Frames(10);
    EXPECT_EQ(actor->CachedTransform()->get_position(), before);
    actor->movementLocked = false;
    BehaviourTest::Frames(10);
    EXPECT_GT(actor->CachedTransform()->get_position().x, before.x) << "the walk it was kept from";
    actor->ResetForPool();
    EXPECT_FALSE(actor->movementLocked) << "a pooled model comes back free to move";
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(object.Get()));
}

// The models of a finished battle's units wait switched off in the battle actor pool and the next
// battle's units stand in them again; an object the spawner did not make is only switched off.
TEST_F(BattleSceneTest, AFinishedBattlesModelsComeBackForTheNextBattle)
{
    std::set<int32_t> firstModels;
    std::set<int32_t> secondModels;
    std::set<int32_t>* models = &firstModels;
    const auto play = [&] {
        SetCountingDigits(0);
        ReplySink::ResetSeams();
        FillLocalBattleTables();
        flow()->onFightRecord = [&](const sFightInfo&) {
            for (int32_t i = 0; i < 18; ++i)
                if (const System::Ref<ZorvoEngine::GameObject> model = scene()->units[i / 9][i % 9]->view->GetModel())
                {
                    EXPECT_TRUE(model->get_activeSelf());
                    models->insert(model->GetInstanceID());
                }
        };
        PlayOutLocalBattle();
    };
    play();
    ASSERT_FALSE(firstModels.empty());
    const size_t kept = BattleActorPool::KeptCount();
    EXPECT_GE(kept, firstModels.size());
    models = &secondModels;
    play();
    for (const int32_t id : secondModels)
        EXPECT_TRUE(firstModels.count(id)) << "model " << id << " was made again";
    EXPECT_EQ(BattleActorPool::KeptCount(), kept);

    const System::Ref<ZorvoEngine::GameObject> other = System::New<ZorvoEngine::GameObject>(System::String::New("Other"));
    BattleActorPool::Release(other);
    EXPECT_FALSE(other->get_activeSelf());
    EXPECT_EQ(BattleActorPool::KeptCount(), kept);
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(other.Get()));
}

// A model given back while a tween runs (one of the battle it left may still move it) waits; once
// none runs it comes back as a new object would stand.
TEST_F(BattleSceneTest, APooledModelWaitsWhileATweenCouldStillMoveIt)
{
    Tweening::Tweens::ResetForTests();
    std::vector<System::Ref<ZorvoEngine::GameObject>> got;
    const System::Ref<UnitSpawner> spawner =
        UnitSpawner::Create([&](const System::Ref<SpawnedUnit>& s) { got.push_back(s->object); });
    const auto spawn = [&] {
        spawner->Spawn(BattleActorPool::kBattleModel, 31999, 1, nullptr, ZorvoEngine::Vector3{0, 0, 0},
                       ZorvoEngine::Quaternion{0, 0, 0, 1}, 0, 0);
        BehaviourTest::Frame(0.05);
        return got.back();
    };
    const System::Ref<ZorvoEngine::GameObject> model = spawn();
    const System::Ref<ZorvoEngine::GameObject> holder = System::New<ZorvoEngine::GameObject>(System::String::New("Holder"));
    model->get_transform()->SetParent(holder->get_transform(), false);
    model->get_transform()->set_localScale(ZorvoEngine::Vector3{2, 2, 2});
    model->set_layer(11);
    TweenPositionTo(model->get_transform(), ZorvoEngine::Vector3{0, 0, 5}, 0.5f);
    BattleActorPool::Release(model);
    EXPECT_FALSE(model->get_activeSelf());

    const System::Ref<ZorvoEngine::GameObject> other = spawn();
    EXPECT_NE(other.Get(), model.Get()) << "a tween still runs";
    // Rested longer than a battle tween lasts (whatever else may tween meanwhile).
    for (int32_t i = 0; i < 110; ++i)
        BehaviourTest::Frame(0.05);
    const System::Ref<ZorvoEngine::GameObject> again = spawn();
    ASSERT_EQ(again.Get(), model.Get());
    EXPECT_TRUE(again->get_activeSelf());
    EXPECT_EQ(again->get_layer(), 0);
    EXPECT_FALSE(again->get_transform()->get_parent());
    EXPECT_EQ(again->get_transform()->get_localScale().x, 1.0f);
    EXPECT_NE(spawn().Get(), model.Get()) << "each kept model is handed out once";
    for (const System::Ref<ZorvoEngine::GameObject>& o : got)
        ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(o.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(holder.Get()));
}

// A unit of an earlier formation that nothing holds any more comes back as a new one; one still
// held does not come back.
TEST_F(BattleSceneTest, FormationUnitsNothingElseHoldsComeBackAsNewOnes)
{
    Formation first = BattleScene::NewFormation();
    const System::Ref<BattleUnit> kept = first->Data()[0];
    BattleUnit* used = first->Data()[1].Get();
    used->data.Side = 1;
    used->data.Slot = 3;
    used->data.DisplayId = 12;
    used->data.State.Hp = 77;
    used->serial = 9;
    used->tag = 4;
    used->roundFlag = 1;
    used->counters[3] = 5;
    used->attrBonus[2] = 6;
    used->allyBonus[1] = 2;
    used->allyBonusBase[1] = 2;
    used->statusSlots[2].level = 3;
    const System::Ref<BattleUnitView> oldView = used->view;
    oldView->hp = 5;
    first = nullptr;

    std::vector<Formation> made;
    bool seen = false;
    for (int32_t k = 0; k < 8 && !seen; ++k)
    {
        made.push_back(BattleScene::NewFormation());
        for (int32_t i = 0; i < 9; ++i)
        {
            const BattleUnit* u = made.back()->Data()[i].Get();
            EXPECT_NE(u, kept.Get());
            if (u != used)
                continue;
            seen = true;
            const System::Ref<BattleUnit> fresh = BattleUnit::New();
            EXPECT_EQ(u->data.Side, fresh->data.Side);
            EXPECT_EQ(u->data.Slot, fresh->data.Slot);
            EXPECT_EQ(u->data.DisplayId, fresh->data.DisplayId);
            EXPECT_EQ(u->data.State.Hp, fresh->data.State.Hp);
            EXPECT_EQ(u->serial, 0);
            EXPECT_EQ(u->tag, 0);
            EXPECT_EQ(u->roundFlag, 0);
            EXPECT_EQ(u->counters, (std::array<int32_t, BattleUnit::kCounters>{}));
            EXPECT_EQ(u->attrBonus[2], 0);
            EXPECT_EQ(u->allyBonus[1], 0);
            EXPECT_EQ(u->allyBonusBase[1], 0);
            EXPECT_EQ(u->statusSlots[2].level, 0);
            ASSERT_TRUE(u->view);
            EXPECT_NE(u->view.Get(), oldView.Get());
            EXPECT_EQ(u->view->hp, 0u);
        }
    }
    EXPECT_TRUE(seen);
}

// Whatever the digits, no fight record leaves a unit above its maximum hit points or above 10000
// energy, and every battle ends.
TEST_F(BattleSceneTest, BattlesOnVariedDigitsKeepHitPointsAndEnergyInBounds)
{
    uint32_t seed = 12345;
    for (int32_t run = 0; run < 6; ++run)
    {
        Ref<Array<RandomSequenceRow>> rows = Array<RandomSequenceRow>::New(3);
        for (int32_t r = 0; r < 3; ++r)
        {
            RandomSequenceRow row = NewRecord<RandomSequenceRow>();
            row.id = r + 1;
            for (int32_t i = 0; i < 100; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                row.values->Data()[i] = static_cast<uint8_t>((seed >> 16) % 100);
            }
            rows->Data()[r] = row;
        }
        ConfigTables::BuildByteSequenceTable(rows);
        TableRandom::ResetForTests();
        PlayerData::Instance()->SetRandomState(1u | ((seed >> 8) % 100) << 8 | (1u + run) << 16);
        int32_t violations = 0;
        int32_t records = 0;
        FillLocalBattleTables();
        flow()->onFightRecord = [&](const sFightInfo&) {
            ++records;
            for (uint8_t side = 0; side < 2; ++side)
                for (uint8_t slot = 0; slot < 9; ++slot)
                {
                    const Ref<BattleUnit> u = scene()->GetUnitAt(side, slot);
                    if (u->GetHp() > u->GetMaxHp() || u->GetEnergy() > 10000)
                        ++violations;
                }
        };
        flow()->SetAuto(true);
        BattleSwitches sw{};
        sw.Switch8 = 1;
        scene()->StartLocalBattle(sw, 0, 4, 1, {2, 3});
        EXPECT_LT(PlayOut(4000), 4000) << "run " << run;
        flow()->onFightRecord = nullptr;
        EXPECT_GT(records, 0) << "run " << run;
        EXPECT_EQ(violations, 0) << "run " << run;
        EXPECT_FALSE(scene()->IsRunning()) << "run " << run;
        ReplySink::ResetSeams();
    }
}

// A battle tween that plays until the test lets it end.
class HeldTweenPlayer final : public IBattleSequencePlayer
{
public:
    bool queued = true;
    bool active = false;
    int32_t starts = 0;
    bool HasSequence() const override { return queued; }
    bool IsActive() const override { return active; }
    void Play(const BattleAction&) override {}
    void Start() override
    {
        ++starts;
        active = queued;
    }
    void Pause() override {}
    void Kill() override { queued = active = false; }
    void Clear() override { Kill(); }
};

TEST_F(BattleSceneTest, TheFlowStartsAQueuedBattleTweenAndActsOnlyOnceItHasPlayed)
{
    FillLocalBattleTables();
    SetCountingDigits(0);
    int32_t records = 0;
    flow()->onFightRecord = [&](const sFightInfo&) { ++records; };
    flow()->SetAuto(true);
    BattleSwitches sw{};
    sw.Switch8 = 1;
    scene()->StartLocalBattle(sw, 0, 4, 1, {2, 3});
    for (int32_t i = 0; i < 400 && records == 0; ++i)
        BehaviourTest::Frame(0.05);
    ASSERT_GT(records, 0);

    auto held = std::make_unique<HeldTweenPlayer>();
    HeldTweenPlayer* tween = held.get();
    std::unique_ptr<IBattleSequencePlayer> kept = std::move(BattleTween::Instance()->player);
    BattleTween::Instance()->player = std::move(held);
    const int32_t before = records;
    for (int32_t i = 0; i < 40; ++i)
        BehaviourTest::Frame(0.05);
    EXPECT_EQ(tween->starts, 1) << "started once, then waited for";
    EXPECT_EQ(records, before) << "no unit acts while the tween plays";
    tween->queued = tween->active = false;
    for (int32_t i = 0; i < 40 && records == before; ++i)
        BehaviourTest::Frame(0.05);
    EXPECT_GT(records, before);
    BattleTween::Instance()->player = std::move(kept);
    flow()->onFightRecord = nullptr;
    PlayOut(4000);
}

TEST_F(BattleSceneTest, TheControlledUnitsComeFirstInTheTurnOrder)
{
    FillLocalBattleTables();
    BattleSwitches sw{};
    sw.Switch8 = 1;
    scene()->StartLocalBattle(sw, 4, 0, 1, {2});
    for (int32_t i = 0; i < 200 && flow()->GetState() != BattleFlow::Choosing; ++i)
        BehaviourTest::Frame(0.05);
    ASSERT_EQ(flow()->GetState(), BattleFlow::Choosing);
    const Ref<BattleUnit> first = scene()->GetUnitBySerial(scene()->turnOrder[0]);
    const Ref<BattleUnit> second = scene()->GetUnitBySerial(scene()->turnOrder[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetSlot(), 4);
    EXPECT_EQ(first->data.Flag32 & 1, 1); // the player's mark
    EXPECT_EQ(second->GetSlot(), 0);
    // The choice walks the controlled units; confirming both ends it and the round plays.
    BehaviourTest::Frame(0.05);
    scene()->selection = CommandSelection{5, 4};
    const Ref<BattleUnit> enemy = scene()->GetUnitAt(1, 1);
    ASSERT_TRUE(scene()->PreviewAction(scene()->selection));
    EXPECT_TRUE(enemy->view->candidateLook);
    scene()->ConfirmAction(enemy->serial);
    scene()->selection = CommandSelection{5, 0};
    scene()->ConfirmAction(scene()->GetUnitAt(1, 2)->serial);
    EXPECT_EQ(flow()->GetState(), BattleFlow::Playing);
    CommandList commands;
    ASSERT_TRUE(scene()->roundCommands->TryGetValue(1, commands));
    EXPECT_EQ(commands->Count(), 2);
    EXPECT_EQ(commands->get_Item(0).targetSlot, 1);
    scene()->ResetBattle();
}

// A serial finds the first place, side 0's then side 1's, holding it, whatever changed since the
// last ask: a unit's serial, a place's unit, blank units sharing serial 0.
TEST_F(BattleSceneTest, UnitsAreFoundBySerialInPlaceOrder)
{
    BattleScene* s = scene();
    const auto scan = [s](int32_t serial) -> BattleUnit* {
        for (int32_t p = 0; p < 18; ++p)
            if (const Ref<BattleUnit>& u = s->units[p / 9][p % 9]; u && u->serial == serial)
                return u.Get();
        return nullptr;
    };
    const auto at = [s](int32_t p) -> BattleUnit& { return *s->units[p / 9][p % 9]; };
    for (int32_t p = 0; p < 18; ++p)
        at(p).serial = 0;
    at(3).serial = 5;
    at(12).serial = 7;
    at(14).serial = 100;
    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"as placed", [] {}},
        {"a serial taken by an earlier place", [&] { at(1).serial = 7; }},
        {"serials given up", [&] { at(1).serial = 0; at(12).serial = 0; }},
        {"the first blank units given serials", [&] { at(0).serial = 9; at(2).serial = 63; }},
        {"a place given another unit", [&] {
             const Ref<BattleUnit> u = BattleUnit::New();
             u->serial = 5;
             s->units.Set(0, 1, u);
         }},
        {"a place emptied", [&] { s->units.Set(0, 1, nullptr); }},
        {"a large and a negative serial", [&] { at(4).serial = -3; at(5).serial = 100; }},
    };
    for (const Case& c : cases)
    {
        c.change();
        for (int32_t serial : {0, 5, 7, 9, 63, 64, 100, -3, 11})
            EXPECT_EQ(s->GetUnitBySerial(serial).Get(), scan(serial)) << c.what << ", serial " << serial;
    }
    EXPECT_EQ(s->GetUnitBySerial(0).Get(), &at(6)) << "the first blank place";
    s->units.Set(0, 1, BattleUnit::New());
}

TEST_F(BattleSceneTest, SettingRulesTakeTheFirstRuleThatHolds)
{
    FillLocalBattleTables();
    auto rule = [](uint16_t id, std::initializer_list<std::pair<uint8_t, uint16_t>> conditions, uint32_t setting) {
        BattleGroupRow r = NewRecord<BattleGroupRow>();
        r.id = id;
        r.groupId = 7;
        int32_t i = 0;
        for (const auto& c : conditions)
        {
            r.pairs->Data()[i].first = c.first;
            r.pairs->Data()[i].second = c.second;
            ++i;
        }
        r.value4 = setting;
        return r;
    };
    Ref<Array<BattleGroupRow>> rules = Array<BattleGroupRow>::New(2);
    rules->Data()[0] = rule(1, {{1, 3}, {4, 50}}, 2);
    rules->Data()[1] = rule(2, {{2, 0}}, 3);
    ConfigTables::BuildBattleConditionTable(rules);
    Ref<Array<BattleSceneRow>> settings = Array<BattleSceneRow>::New(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        settings->Data()[i] = NewRecord<BattleSceneRow>();
        settings->Data()[i].id = i + 1;
    }
    ConfigTables::BuildBattleSceneTable(settings);
    const Ref<List<SettingRule>> list = ConfigTables::GetBattleConditionRows(7);
    struct Case
    {
        uint8_t round;
        uint32_t expected;
    };
    // Round 3: the first rule (its last examined condition, 50 % of no hit points, holds... no:
    // a side without maximum never holds), round 0: the second rule, others: row 1.
    for (const Case& c : {Case{3, 1}, Case{0, 3}, Case{5, 1}})
    {
        flow()->round = c.round;
        scene()->ChooseSettings(1, list);
        EXPECT_EQ(scene()->enemySetting.id, c.expected) << int(c.round);
    }
    scene()->sideMaxHp[1] = 100;
    scene()->sideHp[1] = 20;
    flow()->round = 3;
    scene()->ChooseSettings(1, list);
    EXPECT_EQ(scene()->enemySetting.id, 2u);
    flow()->round = 0;
}

TEST_F(BattleSceneTest, CountsSlotsAndPlacesStayInRange)
{
    scene()->aliveCount[0] = 3;
    scene()->AddAliveCount(0, false, 5);
    EXPECT_EQ(scene()->aliveCount[0], 0);
    scene()->AddAliveCount(7, true, 5); // a side out of range is dropped
    EXPECT_EQ(scene()->GetUnitAt(1, 9).Get(), nullptr);
    EXPECT_EQ(scene()->GetUnitAt(2, 0).Get(), nullptr);
    EXPECT_NE(scene()->GetUnitAt(1, 8).Get(), nullptr);
    EXPECT_THROW(scene()->GetUnitPosition(0, 9), ManagedException);
    for (uint8_t s = 3; s < 9; ++s)
        Place(0, s);
    Place(0, 0);
    EXPECT_EQ(scene()->FindFreeSlot(0, 3), 1);
    Place(0, 1);
    Place(0, 2);
    EXPECT_EQ(scene()->FindFreeSlot(0, 0), 255);
    const Ref<BattleUnit> a = scene()->GetUnitAt(0, 3);
    scene()->SwapSlots(0, 3, 5);
    EXPECT_EQ(scene()->GetUnitAt(0, 5).Get(), a.Get());
    EXPECT_EQ(a->GetSlot(), 5);
    scene()->SwapSlots(0, 5, 5);
    EXPECT_EQ(a->GetSlot(), 5);
    // A map event of kind 3 leaves busy clear but still clears the stage id.
    scene()->stageId = 9;
    EventHub::Instance()->DispatchBattleCode(3);
    EXPECT_FALSE(scene()->GetBusyFlag());
    EXPECT_EQ(scene()->stageId, 0);
    EventHub::Instance()->DispatchBattleCode(1);
    EXPECT_TRUE(scene()->GetBusyFlag());
}

TEST_F(BattleSceneTest, RoundCommandsAndResultsTravelAsTheServerReadsThem)
{
    ASSERT_TRUE(server.Start(0));
    bool ok = false;
    NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool connected) { ok = connected; });
    ASSERT_TRUE(ok);
    Place(0, 2);
    Place(1, 2);
    flow()->round = 1;
    scene()->running = true;
    // With the player not side one, own slot 2 travels as side 2, slot 3.
    scene()->RecordCommand(0, 1, 300, scene()->GetUnitAt(0, 2));
    scene()->RecordCommand(0, 1, 301, nullptr); // a second command of the unit is kept
    scene()->RecordCommand(1, 4, 302, nullptr); // the other side's is not sent
    scene()->SendRoundCommands();
    scene()->SendRoundCommands(); // once per round
    // It is awaited, and the battle window's controls still take their taps while it travels.
    EXPECT_GE(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 5, 22), 0);
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    ASSERT_TRUE(server.WaitFor(5, 22, 1, 2000));
    EXPECT_EQ(server.Received().back().payload,
              (Tools::Bytes{2, 2, 0x2C, 0x01, 2, 3, 2, 0x2D, 0x01, 1, 0}));
    EXPECT_EQ(server.CountReceived(5, 22), 1);

    // A round without commands sends one byte.
    scene()->commandsSent = false;
    flow()->round = 2;
    scene()->SendRoundCommands();
    ASSERT_TRUE(server.WaitFor(5, 22, 2, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{0}));

    // The result: the own commands of every round with their round, then the seconds.
    scene()->playerIsSideOne = true;
    scene()->RecordCommand(0, 0, 7, scene()->GetUnitAt(1, 2));
    // Shown without models, the battle's steps took no time: the seconds are those of its clock.
    scene()->minDuration = 0;
    scene()->startTime = GameClock::RealTime() - 42.5f;
    scene()->SendResult();
    ASSERT_TRUE(server.WaitFor(5, 2, 1, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{1, 1, 2, 7, 0, 2, 3, 42, 0}));
    scene()->minDuration = 70000;
    scene()->startTime = -100000;
    scene()->SendResult();
    ASSERT_TRUE(server.WaitFor(5, 2, 2, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{1, 1, 2, 7, 0, 2, 3, 0xFF, 0xFF}));

    // A battle that reached its end faster than it can be shown is refused with 5:6, once final.
    scene()->startTime = 1e9f;
    scene()->minDuration = 10;
    scene()->SendResult();
    ASSERT_TRUE(server.WaitFor(5, 6, 1, 2000));
    EXPECT_EQ(scene()->endReason, 2);
    EXPECT_EQ(ui.messages.size(), 1u);
    scene()->SendResult();
    ASSERT_TRUE(server.WaitFor(5, 6, 2, 2000));
    EXPECT_EQ(server.CountReceived(5, 2), 2);
    scene()->running = false;
}
} // namespace
} // namespace Game

namespace Game
{
namespace
{
using namespace BattleTest;

void Reply(uint8_t main, uint8_t sub, const Tools::Bytes& bytes, void (*handler)(NetMessage&))
{
    NetMessage m;
    m.Main = main;
    m.Sub = sub;
    m.Payload.Data = Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), m.Payload.Data->Data());
    m.Payload.Length = static_cast<int32_t>(bytes.size());
    handler(m);
}

class BattleReplyTest : public Fixture
{
protected:
    BattleScene* scene() { return BattleScene::Instance().Get(); }
};

// The start reply takes its flags; the wave reply skips a set-up without a row and marks the
// flagged places; the round reply keeps only commands on a real side and place; the result reply
// writes 1 for a won and 2 for a lost battle.
TEST_F(BattleReplyTest, ModuleFiveRepliesReadTheirPayloadsAndDropWhatIsOutOfRange)
{
    FillLocalBattleTables();
    scene()->busy = true;
    Reply(5, 1, Tools::ByteWriter().U8(1).U8(1).U8(3).U8(0).U8(1).U8(7).U8(8).U8(9).U8(4), &NetManager::OnMsg_5_1);
    EXPECT_FALSE(scene()->GetBusyFlag());
    EXPECT_TRUE(scene()->noEarlyExit);
    EXPECT_EQ(scene()->battleKind, 3);
    EXPECT_TRUE(scene()->endPending);
    EXPECT_TRUE(scene()->playerIsSideOne);
    EXPECT_EQ(scene()->captureTries, 4);
    EXPECT_EQ(BattleLog::Instance()->captionBytes, (std::array<uint8_t, 3>{7, 8, 9}));

    Reply(5, 31, Tools::ByteWriter().U8(0).U8(2).U16(99).U8(0).U16(2).U8(1).U8(2), &NetManager::OnMsg_5_31);
    ASSERT_EQ(scene()->waves->Count(), 1);
    EXPECT_EQ(scene()->waves->get_Item(0).id, 2);
    ASSERT_EQ(scene()->enemyFormations->Count(), 1);
    const Formation wave = scene()->enemyFormations->get_Item(0);
    EXPECT_NE(wave->Data()[1]->GetUnitId(), 0);
    EXPECT_EQ(wave->Data()[1]->data.Flag32, 1u);
    EXPECT_NE(wave->Data()[2]->GetUnitId(), 0);
    EXPECT_EQ(wave->Data()[2]->data.Flag32, 0u);
    EXPECT_EQ(wave->Data()[0]->GetUnitId(), 0);

    // Side 1 is the player's (side one); side 3 and place 10 are out of range.
    Reply(5, 20,
          Tools::ByteWriter().U8(2).U8(3).U8(1).U8(1).U16(5).U8(3).U8(1).U16(5).U8(2).U8(10).U16(5),
          &NetManager::OnMsg_5_20);
    CommandList commands;
    ASSERT_TRUE(scene()->roundCommands->TryGetValue(BattleFlow::Instance()->GetRound(), commands));
    ASSERT_EQ(commands->Count(), 1);
    EXPECT_EQ(commands->get_Item(0).side, 0);
    EXPECT_EQ(commands->get_Item(0).slot, 0);
    EXPECT_EQ(commands->get_Item(0).actionId, 5);

    for (const auto& [won, result] : {std::pair<uint8_t, uint8_t>{1, 1}, {0, 2}})
    {
        Reply(5, 2, Tools::ByteWriter().U8(1).U8(won), &NetManager::OnMsg_5_2);
        EXPECT_EQ(scene()->result, result) << int(won);
    }
}

// Fills check their input first: a side other than 1 and 2, more than nine fighters or a local side
// above 1 fill nothing. The speed refuses 0 and less; a new battle clears the kind-11 flag; the least
// duration is measured on the game clock.
TEST_F(BattleReplyTest, FillsSpeedAndTimeLimitRefuseWhatIsOutOfRange)
{
    auto groups = [](uint8_t side, int32_t count) {
        Ref<Array<PartyRecord>> g = Array<PartyRecord>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            g->Data()[i] = NewRecord<PartyRecord>();
            g->Data()[i].Side = side;
            for (int32_t m = 0; m < g->Data()[i].Members->GetLength(); ++m)
                g->Data()[i].Members->Data()[m].Slot = static_cast<uint8_t>(1 + (2 * i + m) % 9);
        }
        return g;
    };
    const int32_t own = scene()->ownFormations->Count();
    const int32_t enemy = scene()->enemyFormations->Count();
    scene()->FillFormationFromFight(groups(3, 1));
    scene()->FillFormationFromFight(groups(1, 5)); // ten fighters
    scene()->FillFormationFromRows(2, {1});
    EXPECT_EQ(scene()->ownFormations->Count(), own);
    EXPECT_EQ(scene()->enemyFormations->Count(), enemy);
    EXPECT_EQ(scene()->waves->Count(), 0);

    BattleFlow* flow = BattleFlow::Instance().Get();
    ASSERT_TRUE(flow->SetSpeed(2.0f));
    for (float bad : {0.0f, -1.0f})
        EXPECT_FALSE(flow->SetSpeed(bad)) << bad;
    EXPECT_EQ(flow->GetSpeed(), 2.0f);

    flow->isKind11 = true;
    scene()->PrepareBattle();
    EXPECT_FALSE(flow->isKind11);

    scene()->startTime = GameClock::RealTime();
    scene()->minDuration = 1.0f;
    EXPECT_FALSE(scene()->CheckTimeLimit());
    EXPECT_EQ(scene()->endReason, 2);
    scene()->endReason = 0;
    BehaviourTest::Frames(60); // 1.2 s on the virtual clock
    EXPECT_TRUE(scene()->CheckTimeLimit());
    EXPECT_EQ(scene()->endReason, 0);
}

// The switch table arrives keyed by its first byte and the start reply picks from it; the set-up
// the client builds for a server formation (5:32) holds the units at their places; a claim reaches
// window 60's controller; a command without a place (5:24 slot 0) is dropped.
TEST_F(BattleReplyTest, SwitchTableBuiltFormationsClaimsAndEmptyCommands)
{
    FillLocalBattleTables();
    Reply(5, 100,
          Tools::ByteWriter().U8(2).U8(4).U8(9).U8(8).U8(7).U8(6).U8(5).U8(4).U8(3).U8(2).U8(1).U8(4).U8(0).U8(0).U8(0)
              .U8(0).U8(0).U8(0).U8(0).U8(0).U8(0),
          &NetManager::OnMsg_5_100);
    EXPECT_EQ(ConfigTables::GetBattleSwitches(4).Switch1, 9);
    EXPECT_EQ(ConfigTables::GetBattleSwitches(4).Switch9, 1) << "the first record of a key is kept";
    EXPECT_EQ(ConfigTables::GetBattleSwitches(5).Switch1, BattleSwitches::Defaults().Switch1);
    Reply(5, 1, Tools::ByteWriter().U8(1).U8(0).U8(1).U8(4).U8(1).U8(0).U8(0).U8(0).U8(0), &NetManager::OnMsg_5_1);
    EXPECT_EQ(scene()->switches.Switch2, 8);

    // Place 3 holds monster 41 (marked), place 10 is out of range.
    Reply(5, 32, Tools::ByteWriter().U8(0).U16(0).U8(2).U8(3).U16(900).U16(41).U8(1).U8(10).U16(900).U16(41).U8(0),
          &NetManager::OnMsg_5_32);
    ASSERT_EQ(scene()->enemyFormations->Count(), 1);
    ASSERT_EQ(scene()->waves->Count(), 1);
    EXPECT_EQ(scene()->waves->get_Item(0).value9, 101);
    const Formation built = scene()->enemyFormations->get_Item(0);
    EXPECT_NE(built->Data()[2]->GetUnitId(), 0);
    EXPECT_EQ(built->Data()[2]->data.Flag32, 1u);
    for (int32_t j : {0, 1, 3, 8})
        EXPECT_EQ(built->Data()[j]->GetUnitId(), 0) << j;

    ReplySink::Clear();
    Reply(5, 12, Tools::ByteWriter().U8(1).U16(7), &NetManager::OnMsg_5_12);
    Reply(5, 12, Tools::ByteWriter().U8(0).U16(8), &NetManager::OnMsg_5_12);
    // Chapter 7 has no stages here: nothing is set.
    EXPECT_TRUE(ReplySink::LinesOf("Mod5Sub11Ctrl").empty());

    scene()->ClearCommands();
    Reply(5, 24, Tools::ByteWriter().U8(1).U8(0).U16(5).U8(2).U8(1).U8(0).U16(5).U8(2).U8(1), &NetManager::OnMsg_5_24);
    CommandList commands;
    EXPECT_FALSE(scene()->roundCommands->TryGetValue(BattleFlow::Instance()->GetRound(), commands) && commands.Get() &&
                 commands->Count() > 0);
}

// The request results show their notice by code (5:10 reads as 5:3) and stop the wait for the
// reply; a refused end (5:5 with 2) shows its notice and clears the end reason. The development
// switches set the player's flags; the overlay's texts and records reach the battle log, and a
// record cut short ends the list.
TEST_F(BattleReplyTest, RequestResultsNoticesAndTheOverlaysRecords)
{
    RecordingGameUi ui;
    SetGameUi(&ui);
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    for (int32_t id : {21610, 21609, 21746, 21607, 21608, 21676, 980026, 980029, 21677, 980030, 100522, 100112, 21115})
        ConfigTables::GetTextTable()->Add(id, String::New("T" + std::to_string(id)));
    using Handler = void (*)(NetMessage&);
    struct Case
    {
        uint8_t sub;
        Handler handler;
        uint8_t code;
        const char* notice; // null: none
    };
    const Case cases[] = {
        {3, &NetManager::OnMsg_5_3, 2, "T21610"},   {3, &NetManager::OnMsg_5_3, 5, "T21609"},
        {3, &NetManager::OnMsg_5_3, 7, "T21746"},   {3, &NetManager::OnMsg_5_3, 10, "T21607"},
        {3, &NetManager::OnMsg_5_3, 9, "T21608"},   {3, &NetManager::OnMsg_5_3, 13, "T21676"},
        {3, &NetManager::OnMsg_5_3, 14, "T980026"}, {3, &NetManager::OnMsg_5_3, 17, "T980029"},
        {3, &NetManager::OnMsg_5_3, 20, "T21677"},  {3, &NetManager::OnMsg_5_3, 21, "T980030"},
        {3, &NetManager::OnMsg_5_3, 1, nullptr},    {3, &NetManager::OnMsg_5_3, 22, nullptr},
        {10, &NetManager::OnMsg_5_10, 9, "T21608"}, {4, &NetManager::OnMsg_5_4, 31, "T100522"},
        {4, &NetManager::OnMsg_5_4, 5, "T100112"},  {4, &NetManager::OnMsg_5_4, 3, "T21607"},
        {4, &NetManager::OnMsg_5_4, 0, nullptr},    {5, &NetManager::OnMsg_5_5, 2, "T21115"},
        {5, &NetManager::OnMsg_5_5, 1, nullptr},    {6, &NetManager::OnMsg_5_6, 0, nullptr},
        {9, &NetManager::OnMsg_5_9, 0, nullptr},    {22, &NetManager::OnMsg_5_22, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        ui.messages.clear();
        scene()->endReason = 2;
        NetManager::SetAwaitingReply(true);
        Reply(5, c.sub, Tools::ByteWriter().U8(c.code), c.handler);
        EXPECT_FALSE(NetManager::IsAwaitingReply()) << int(c.sub) << "/" << int(c.code);
        ASSERT_EQ(ui.messages.size(), c.notice ? 1u : 0u) << int(c.sub) << "/" << int(c.code);
        if (c.notice)
        {
            EXPECT_EQ(ui.messages[0].text, c.notice) << int(c.sub) << "/" << int(c.code);
        }
        EXPECT_EQ(scene()->endReason, c.sub == 5 && c.code == 2 ? 0 : 2) << int(c.sub) << "/" << int(c.code);
    }
    NetManager::SetAwaitingReply(true);
    Reply(5, 23, Tools::ByteWriter().U8(1).U8(2).U8(3), &NetManager::OnMsg_5_23);
    EXPECT_FALSE(NetManager::IsAwaitingReply());

    for (uint8_t on : {1, 0})
    {
        Reply(5, 200, Tools::ByteWriter().U8(on), &NetManager::OnMsg_5_200);
        Reply(5, 201, Tools::ByteWriter().U8(on), &NetManager::OnMsg_5_201);
        EXPECT_EQ(PlayerData::Instance()->GetDevNoEncounterRoll(), on == 1);
        EXPECT_EQ(PlayerData::Instance()->GetDevFixedHitValue(), on == 1);
    }

    BattleLog* log = BattleLog::Instance().Get();
    log->Clear();
    Reply(5, 210, Tools::ByteWriter().Str("line one"), &NetManager::OnMsg_5_210);
    ASSERT_TRUE(log->serverTexts.Get());
    ASSERT_EQ(log->serverTexts->Count(), 1);
    EXPECT_EQ(log->serverTexts->get_Item(0)->ToUtf8(), "line one");
    // Two records announced, the second cut short: only the first is kept.
    const Tools::Bytes stats(static_cast<size_t>(BattleStatBlock::PackedSize()), 7);
    Reply(5, 211, Tools::ByteWriter().U8(2).U8(1).U8(3).U16(0x0102).Raw(stats).U8(0).U8(1).U16(9).U8(1), &NetManager::OnMsg_5_211);
    ASSERT_EQ(log->extraRecords.size(), 1u);
    EXPECT_EQ(log->extraRecords[0].Side, 1);
    EXPECT_EQ(log->extraRecords[0].Slot, 3);
    EXPECT_EQ(log->extraRecords[0].Tag, 0x0102);
    Reply(5, 212, Tools::ByteWriter().Str("ignored"), &NetManager::OnMsg_5_212);
    EXPECT_EQ(log->serverTexts->Count(), 1);
    SetGameUi(nullptr);
}

// A fighter entry of the parties' and watched fights' formations: the place byte, then the fighter
// record of role `roleId` with zero attributes.
Tools::Bytes FighterEntry(uint8_t place, uint16_t roleId)
{
    const size_t rest = static_cast<size_t>(FighterRecord::PackedSize()) - 2;
    return Tools::ByteWriter().U8(place).U16(roleId).Raw(Tools::Bytes(rest, 0));
}

Tools::Bytes OwnerName(const std::string& name)
{
    return Tools::ByteWriter().Fixed(name, 16);
}

// 5:33 fills a side from fighter records by their place in the list, names the main roles after the
// owner and, for the opponent, records its name and a built set-up; an entry cut short drops the
// rest. 5:52 is a watched fight: both sides, kind 5, watch mode, the battle started. 5:51 hands each
// recorded fight to the fight list; 5:34 gives the flagged place its starting health.
TEST_F(BattleReplyTest, PartiesWatchedFightsAndFightLists)
{
    FillLocalBattleTables();
    Ref<Array<RoleRow>> roles = Array<RoleRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        roles->Data()[i] = NewRecord<RoleRow>();
        roles->Data()[i].id = i == 0 ? 1 : 300;
        roles->Data()[i].appearanceIds->Data()[0] = 77;
    }
    ConfigTables::BuildRoleTable(roles);

    scene()->playerIsSideOne = true; // the server's side 2 is the opponent
    Reply(5, 33,
          Tools::ByteWriter().U8(2).U8(2).Raw(FighterEntry(4, 1)).Raw(FighterEntry(7, 300)).Raw(OwnerName("Rival")),
          &NetManager::OnMsg_5_33);
    ASSERT_EQ(scene()->enemyFormations->Count(), 1);
    const Formation rival = scene()->enemyFormations->get_Item(0);
    EXPECT_EQ(rival->Data()[0]->data.RoleId, 1);
    EXPECT_EQ(rival->Data()[0]->data.Slot, 3);
    EXPECT_EQ(rival->Data()[0]->data.Name->ToUtf8(), "Rival");
    EXPECT_EQ(rival->Data()[1]->data.RoleId, 300);
    EXPECT_EQ(scene()->GetOpponentName()->ToUtf8(), "Rival");
    EXPECT_EQ(scene()->waves->get_Item(0).value9, 201);
    // The second entry ends early: the first is kept, nothing after it.
    Tools::Bytes cut = Tools::ByteWriter().U8(2).U8(2).Raw(FighterEntry(1, 1));
    const Tools::Bytes second = FighterEntry(2, 300);
    cut.insert(cut.end(), second.begin(), second.begin() + 10);
    scene()->playerIsSideOne = true;
    Reply(5, 33, cut, &NetManager::OnMsg_5_33);
    ASSERT_EQ(scene()->enemyFormations->Count(), 2);
    EXPECT_EQ(scene()->enemyFormations->get_Item(1)->Data()[0]->data.RoleId, 1);
    EXPECT_EQ(scene()->enemyFormations->get_Item(1)->Data()[1]->GetUnitId(), 0);

    ReplySink::Clear();
    Win130Ctrl::Release();
    Reply(5, 51,
          Tools::ByteWriter().U8(1).U32(9001).U8(2).Raw(Tools::Bytes(8, 0)).Raw(OwnerName("A")).Raw(Tools::Bytes(8, 0))
              .Raw(OwnerName("B")),
          &NetManager::OnMsg_5_51);
    ASSERT_EQ(Win130Ctrl::Instance()->GetBattleRecordCount(), 1);
    EXPECT_EQ(Win130Ctrl::Instance()->GetBattleRecord(0).battleId, 9001u);
    EXPECT_EQ(Win130Ctrl::Instance()->GetBattleRecord(0).sides[1].name->ToUtf8(), "B");
    Win130Ctrl::Release();

    scene()->ResetForTests();
    // Place 2 starts with 5 of its 9 hit points, place 3 full; a start above the maximum is the
    // maximum.
    Reply(5, 34, Tools::ByteWriter().U8(0).U16(2).U8(2).U32(5), &NetManager::OnMsg_5_34);
    ASSERT_EQ(scene()->enemyFormations->Count(), 1);
    const Formation wave = scene()->enemyFormations->get_Item(0);
    EXPECT_EQ(wave->Data()[1]->GetHp(), 5u);
    EXPECT_EQ(wave->Data()[2]->GetHp(), wave->Data()[2]->GetMaxHp());
    for (uint32_t start : {55u, 0x80000000u})
    {
        Reply(5, 34, Tools::ByteWriter().U8(0).U16(2).U8(3).U32(start), &NetManager::OnMsg_5_34);
        const BattleUnit& u = *scene()->enemyFormations->get_Item(scene()->enemyFormations->Count() - 1)->Data()[2];
        EXPECT_EQ(u.GetHp(), u.GetMaxHp()) << start;
    }

    scene()->ResetForTests();
    Reply(5, 52,
          Tools::ByteWriter().U8(1).U8(4).U8(1).U8(2).U8(3).U8(1).Raw(FighterEntry(5, 1)).Raw(OwnerName("Me")).U8(1)
              .Raw(FighterEntry(2, 300)).Raw(OwnerName("")),
          &NetManager::OnMsg_5_52);
    EXPECT_TRUE(scene()->watchMode);
    EXPECT_EQ(scene()->battleKind, 5);
    ASSERT_EQ(scene()->ownFormations->Count(), 1);
    ASSERT_EQ(scene()->enemyFormations->Count(), 1);
    EXPECT_EQ(scene()->ownFormations->get_Item(0)->Data()[4]->data.RoleId, 1);
    EXPECT_EQ(scene()->ownFormations->get_Item(0)->Data()[4]->data.Name->ToUtf8(), "Me");
    EXPECT_EQ(scene()->enemyFormations->get_Item(0)->Data()[1]->data.RoleId, 300);
    EXPECT_TRUE(scene()->IsRunning());
    scene()->ResetForTests();
}
} // namespace
} // namespace Game

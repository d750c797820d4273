#include "Tests/Game/Battle/BattleTestSupport.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSetup.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Random/TableRandom.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace BattleTest
{
using namespace Game;
using namespace System;

BattleManData Entry(uint8_t kind, uint16_t v1, uint16_t v2, uint16_t v3, uint16_t v4, uint16_t v5)
{
    BattleManData e{};
    e.op = kind;
    e.param1 = v1;
    e.attr = v2;
    e.base = v3;
    e.perLevel = v4;
    e.param5 = v5;
    return e;
}

StatusDefinition StatusRow(uint16_t id, uint8_t slotIndex, uint16_t duration, uint16_t effectList, uint8_t stackMode,
                        uint8_t replaceMode, uint16_t flags, uint8_t level)
{
    StatusDefinition d = NewRecord<StatusDefinition>();
    d.id = id;
    d.value2 = 0;
    d.value4 = duration;
    d.maxCount = level;
    d.slotValue = slotIndex;
    d.value10 = stackMode;
    d.value11 = replaceMode;
    d.slotValue2 = effectList;
    d.value13 = flags;
    return d;
}

void FillActions(std::initializer_list<Action> actions)
{
    Ref<Array<BattleActionRow>> rows = Array<BattleActionRow>::New(static_cast<int32_t>(actions.size()));
    int32_t i = 0;
    for (const Action& a : actions)
    {
        BattleActionRow r = NewRecord<BattleActionRow>();
        r.id = a.id;
        r.kind = a.kind;
        r.value7 = a.byte21;
        r.value8 = a.damageType;
        r.value10 = a.group;
        r.value11 = a.rule;
        r.value12 = a.area;
        r.flagBits = a.modes;
        r.value14 = a.assist;
        r.value15 = a.accuracy;
        r.requiredValue = a.cost;
        r.value17 = a.cooldown;
        r.effectSetId = a.effects;
        r.value28 = a.flags;
        rows->Data()[i++] = r;
    }
    ConfigTables::FillBattleActionRows(rows);
}

void FillLevelFive()
{
    Ref<Array<LevelRow>> levels = Array<LevelRow>::New(1);
    levels->Data()[0] = NewRecord<LevelRow>();
    levels->Data()[0].level = 5;
    levels->Data()[0].threshold6 = 276200;
    ConfigTables::BuildLevelTable(levels);
}

void FillMarkerEffect()
{
    Ref<Array<EffectRow>> effects = Array<EffectRow>::New(1);
    effects->Data()[0] = NewRecord<EffectRow>();
    effects->Data()[0].id = 900;
    effects->Data()[0].displayId = 77;
    ConfigTables::BuildEffectTable(effects);
}

void FillEffects(std::initializer_list<EffectList> lists)
{
    Ref<Array<EffectSetRow>> rows = Array<EffectSetRow>::New(static_cast<int32_t>(lists.size()));
    int32_t i = 0;
    for (const EffectList& l : lists)
    {
        EffectSetRow r = NewRecord<EffectSetRow>();
        r.id = l.id;
        for (size_t k = 0; k < l.entries.size() && k < 4; ++k)
            r.entries->Data()[k] = l.entries[k];
        rows->Data()[i++] = r;
    }
    ConfigTables::FillEffectSetRows(rows);
}

void FillStatuses(std::initializer_list<StatusDefinition> statuses)
{
    Ref<Array<ActorEffectRow>> rows = Array<ActorEffectRow>::New(static_cast<int32_t>(statuses.size()));
    int32_t i = 0;
    for (const StatusDefinition& s : statuses)
        rows->Data()[i++] = s;
    ConfigTables::BuildChanceTable(rows);
}

namespace
{
void FillDigitRow(const std::vector<uint8_t>& digits)
{
    Ref<Array<RandomSequenceRow>> rows = Array<RandomSequenceRow>::New(1);
    RandomSequenceRow r = NewRecord<RandomSequenceRow>();
    r.id = 1;
    for (size_t i = 0; i < digits.size() && i < 100; ++i)
        r.values->Data()[i] = digits[i];
    rows->Data()[0] = r;
    ConfigTables::BuildByteSequenceTable(rows);
    TableRandom::ResetForTests();
}
} // namespace

void SetDigits(std::initializer_list<uint8_t> digits)
{
    FillDigitRow(std::vector<uint8_t>(digits));
    PlayerData::Instance()->SetRandomState(1 | (1u << 16));
}

void SetCountingDigits(uint8_t cursor)
{
    std::vector<uint8_t> d(100);
    for (int32_t i = 0; i < 100; ++i)
        d[i] = static_cast<uint8_t>(i);
    FillDigitRow(d);
    PlayerData::Instance()->SetRandomState(1u | (static_cast<uint32_t>(cursor) << 8) | (1u << 16));
}

void Fixture::SetUp()
{
    BehaviourTest::StartEngine();
    ConfigTables::ResetForTests();
    TableRandom::ResetForTests();
    ReplySink::ResetSeams();
    EffectManager::ResetForTests();
    PlayerData::Release();
    BattleCalc::InitHandlerTable();
    StatusEffectTable::Init();
    InstallBattleScreenLink();
    BattleScene::Instance()->ResetForTests();
    BattleFlow::Instance()->ResetForTests();
    FillActions({});
    FillEffects({});
    FillStatuses({});
    SetCountingDigits(0);
}

void Fixture::TearDown()
{
    BattleScene::Instance()->ResetForTests();
    BattleFlow::Instance()->ResetForTests();
    PlayerData::Release();
    SetBattleScreenServices(nullptr);
}

BattleUnit& Place(uint8_t side, uint8_t slot, uint32_t maxHp, uint32_t hp)
{
    BattleScene* scene = BattleScene::Instance().Get();
    BattleUnit& u = *scene->units[side][slot];
    u.data = BattleUnitRecord::Create();
    u.data.Side = side;
    u.data.Slot = slot;
    u.data.DisplayId = 1;
    u.data.Attributes.Attributes.Stat9 = maxHp;
    u.data.State.Hp = static_cast<int32_t>(hp == 0 ? maxHp : hp);
    u.serial = side * 9 + slot + 1;
    u.view->Setup(u.serial, u.data);
    u.view->SetModel(New<ZorvoEngine::GameObject>(String::New("Model")));
    u.view->SetModelShown(true);
    return u;
}

void SetAttr(BattleUnit& unit, int32_t kind, uint32_t value)
{
    UnitAttr::Set(unit.data, kind, value);
}

ActionChoice Choice(uint16_t actionId, uint16_t level)
{
    return BattleCalc::EntryOf(actionId, level);
}
} // namespace BattleTest


// The battle calculation over fuzzed units, actions, effect lists and statuses: after every fight
// record each unit keeps its hit points at most its maximum and its energy at most 10000.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Random/TableRandom.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Fuzz/Battle/FuzzBytes.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using namespace Game;
using namespace System;

constexpr uint16_t kActionIds[5] = {1, 2, 3, 4, 128};

// The unit models of this input; the game's model pool holds its own, these go with the input.
std::vector<Ref<ZorvoEngine::GameObject>>& Models()
{
    static std::vector<Ref<ZorvoEngine::GameObject>> models;
    return models;
}

void FillTables(BattleFuzz::Bytes& in)
{
    Ref<Array<BattleActionRow>> actions = Array<BattleActionRow>::New(5);
    for (int32_t i = 0; i < 5; ++i)
    {
        BattleActionRow r = NewRecord<BattleActionRow>();
        r.id = kActionIds[i];
        r.kind = in.U8() % 12;
        r.value7 = in.U8();
        r.value8 = in.U8() % 4;
        r.value10 = in.U8() % 12;
        r.value11 = in.U8() % 8;
        r.value12 = in.U8() % 8;
        r.flagBits = in.U8();
        r.value14 = in.U8();
        r.value15 = in.U8();
        r.requiredValue = in.U16() % 12000;
        r.value17 = in.U8() % 4;
        r.effectSetId = static_cast<uint16_t>(1 + in.U8() % 4);
        r.value28 = in.U8() & 7;
        actions->Data()[i] = r;
    }
    ConfigTables::FillBattleActionRows(actions);

    Ref<Array<EffectSetRow>> lists = Array<EffectSetRow>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EffectSetRow r = NewRecord<EffectSetRow>();
        r.id = static_cast<uint16_t>(i + 1);
        for (int32_t k = 0; k < 4; ++k)
        {
            BattleManData& e = r.entries->Data()[k];
            e.op = in.U8() % 22;
            e.param1 = in.U16();
            e.attr = in.U16();
            e.base = in.U16();
            e.perLevel = in.U16();
            e.param5 = in.U16();
        }
        lists->Data()[i] = r;
    }
    ConfigTables::FillEffectSetRows(lists);

    Ref<Array<ActorEffectRow>> statuses = Array<ActorEffectRow>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        StatusDefinition d = NewRecord<StatusDefinition>();
        d.id = static_cast<uint16_t>(i + 1);
        d.value4 = in.U8() % 6;
        d.maxCount = in.U8() % 4;
        d.slotValue = in.U8() % 24;
        d.value10 = in.U8() % 3;
        d.value11 = in.U8() % 3;
        d.slotValue2 = static_cast<uint16_t>(1 + in.U8() % 4);
        d.value13 = in.U16();
        statuses->Data()[i] = d;
    }
    ConfigTables::BuildChanceTable(statuses);

    Ref<Array<RandomSequenceRow>> digits = Array<RandomSequenceRow>::New(2);
    for (int32_t r = 0; r < 2; ++r)
    {
        RandomSequenceRow row = NewRecord<RandomSequenceRow>();
        row.id = r + 1;
        const uint8_t seed = in.U8();
        for (int32_t i = 0; i < 100; ++i)
            row.values->Data()[i] = static_cast<uint8_t>((seed * 31 + i * (r == 0 ? 37 : 59)) % 100);
        digits->Data()[r] = row;
    }
    ConfigTables::BuildByteSequenceTable(digits);
    TableRandom::ResetForTests();
}

void PlaceUnits(BattleFuzz::Bytes& in)
{
    BattleScene* scene = BattleScene::Instance().Get();
    const uint32_t present = in.U32();
    for (uint8_t side = 0; side < 2; ++side)
        for (uint8_t slot = 0; slot < 9; ++slot)
        {
            BattleUnit& u = *scene->units[side][slot];
            u.data = BattleUnitRecord::Create();
            u.counters.fill(0);
            if ((present >> (side * 9 + slot) & 1) == 0)
                continue;
            u.data.Side = side;
            u.data.Slot = slot;
            u.data.DisplayId = 1;
            for (int32_t kind = 6; kind <= 26; ++kind)
                UnitAttr::Set(u.data, kind, kind == 9 ? 1 + in.U32() % 2000000 : in.U16());
            u.data.State.Hp = static_cast<int32_t>(in.U32() % (u.GetMaxHp() + 1));
            u.data.State.Energy = static_cast<uint16_t>(in.U16() % 10001);
            u.data.State.Normal = BattleCalc::EntryOf(kActionIds[in.U8() % 5], static_cast<uint16_t>(1 + in.U8() % 10));
            u.data.State.FullEnergy = BattleCalc::EntryOf(kActionIds[in.U8() % 5], 1);
            for (int32_t k = 0; k < BattleUnit::kCounters; ++k)
                if (in.U8() < 16)
                    u.counters[k] = in.U8() % 4;
            u.serial = side * 9 + slot + 1;
            u.view->Setup(u.serial, u.data);
            Models().push_back(New<ZorvoEngine::GameObject>(String::New("Model")));
            u.view->SetModel(Models().back());
            u.view->SetModelShown(true);
        }
}

void CheckBounds(int32_t record)
{
    BattleScene* scene = BattleScene::Instance().Get();
    for (uint8_t side = 0; side < 2; ++side)
        for (uint8_t slot = 0; slot < 9; ++slot)
        {
            const BattleUnit& u = *scene->units[side][slot];
            if (u.GetHp() > u.GetMaxHp() || u.GetEnergy() > 10000)
            {
                std::fprintf(stderr, "record %d: unit %d/%d hp %u of %u, energy %u\n", record, side, slot, u.GetHp(),
                             u.GetMaxHp(), static_cast<unsigned>(u.GetEnergy()));
                std::abort();
            }
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        BehaviourTest::StartEngine();
        BattleCalc::InitHandlerTable();
        StatusEffectTable::Init();
        return true;
    }();
    (void)ready;
    BattleFuzz::Bytes in(data, size);
    BattleScene::Instance()->ResetForTests();
    BattleFlow::Instance()->ResetForTests();
    FillTables(in);
    PlaceUnits(in);
    PlayerData::Instance()->SetRandomState(in.U32() & 0xFFFFFF);
    CheckBounds(-1);
    BattleSideSetting setting = NewRecord<BattleSideSetting>();
    setting.id = in.U8();
    BattleScene* scene = BattleScene::Instance().Get();
    for (int32_t record = 0; record < 64 && !in.Empty(); ++record)
    {
        BattleUnit& actor = *scene->units[in.U8() % 2][in.U8() % 9];
        const ActionChoice choice = BattleCalc::EntryOf(kActionIds[in.U8() % 5], static_cast<uint16_t>(1 + in.U8() % 10));
        const uint8_t targetByte = in.U8();
        UnitRef target = targetByte < 18 ? scene->units[targetByte / 9][targetByte % 9] : UnitRef();
        if (actor.GetUnitId() == 0)
            continue;
        try
        {
            BattleCalc::BuildFightInfo(setting, actor, target, choice);
        }
        catch (const ManagedException&)
        {
            // A managed error out of the calculation is a finding of its own.
            std::abort();
        }
        if (in.U8() & 1)
            actor.EndRound();
        CheckBounds(record);
    }
    ReplySink::Clear();
    for (const Ref<ZorvoEngine::GameObject>& model : Models())
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(model.Get()));
    Models().clear();
    return 0;
}

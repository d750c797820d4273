// The module-5 replies (the battle) over any payload: the first byte picks the reply, the second the
// battle manager's state (running, the player's side, busy, watching). A reply may refuse its
// payload with a managed error; it must not crash or leave hit points above their maximum, on the
// field or in the formations it queued.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Fuzz/Game/ReplyPicks.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
template<class R>
System::Ref<System::Array<R>> Rows(const std::string& json)
{
    return Game::JsonRows::Parse<R>(reinterpret_cast<const uint8_t*>(json.data()), json.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    if (size < 2)
        return 0;
    static bool ready = [] {
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        BattleCalc::InitHandlerTable();
        StatusEffectTable::Init();
        // Set-ups 1-3 (5:31 names them) of monsters 40 and 41, one attack action.
        ConfigTables::BuildBattleUnitTable(Rows<BattleUnitRow>(
            R"([{"id":40,"level":5,"attrRowId":1,"attrRowId2":1,"value13":5},{"id":41,"level":3,"attrRowId":1,"attrRowId2":1,"value13":5}])"));
        ConfigTables::FillRoleAttrRows(Rows<RoleAttrRow>(R"([{"id":1,"attr6":30,"attr9":60,"attr11":5,"attr26":30}])"));
        ConfigTables::BuildBattleEntryTable(Rows<BattleSetupRow>(
            R"([{"id":1,"slots":[{"marker":900,"unitId":40},{},{},{},{"marker":900,"unitId":41}]},
                {"id":2,"slots":[{},{"marker":900,"unitId":41}]},{"id":3,"slots":[{"marker":900,"unitId":40}]}])"));
        ConfigTables::FillBattleActionRows(Rows<BattleActionRow>(R"([{"id":5,"kind":1,"value10":9,"flagBits":255,"value15":80}])"));
        return true;
    }();
    (void)ready;
    const auto& subs = FuzzPicks::kModule5Subs;
    BattleScene* scene = BattleScene::Instance().Get();
    scene->ResetForTests();
    BattleFlow::Instance()->ResetForTests();
    scene->running = (data[1] & 1) != 0;
    scene->playerIsSideOne = (data[1] & 2) != 0;
    scene->busy = (data[1] & 4) != 0;
    scene->watchMode = (data[1] & 8) != 0;
    FuzzReplies::Handle<System::ManagedException>(5, subs[data[0] % sizeof(subs)], data + 2, size - 2);
    auto check = [](const BattleUnit& u) {
        if (u.GetHp() > u.GetMaxHp())
            std::abort();
    };
    for (uint8_t side = 0; side < 2; ++side)
        for (uint8_t slot = 0; slot < 9; ++slot)
            check(*scene->units[side][slot]);
    // The formations the replies queued, before they take the field.
    for (const auto& formations : {scene->ownFormations, scene->enemyFormations})
        for (int32_t f = 0; formations.Get() && f < formations->Count(); ++f)
        {
            const Formation units = formations->get_Item(f);
            for (int32_t i = 0; units.Get() && i < units->GetLength(); ++i)
                if (units->Data()[i].Get())
                    check(*units->Data()[i]);
        }
    ReplySink::Clear();
    return 0;
}

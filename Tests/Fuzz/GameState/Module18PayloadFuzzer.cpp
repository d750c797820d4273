// The module-18 replies over any payload (the first byte picks the reply), with the runner in the
// state the second byte gives.

#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Fuzz/Game/ReplyPicks.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Network/NetManager.h"
#include "Platform/Managed/Exception.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    if (size < 2)
        return 0;
    static bool ready = [] {
        // Answers start queued scripts, which reach the battle and scene managers: the engine runs,
        // as in the tests.
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        // Reward packages for (18,23): ids 0-2, one with single rewards of kind 15.
        auto packages = System::Array<RewardPackageRow>::New(3);
        for (int32_t id = 0; id < 3; ++id)
        {
            packages->Data()[id].id = static_cast<uint16_t>(id);
            packages->Data()[id].items = System::Array<RewardPackageItem>::New(id);
            for (int32_t i = 0; i < id; ++i)
            {
                RewardPackageItem& item = packages->Data()[id].items->Data()[i];
                item.id = static_cast<uint16_t>(100 + i);
                item.amount = static_cast<uint32_t>(3 + i);
                item.kind = static_cast<uint8_t>(i == 0 ? 15 : i);
            }
        }
        ConfigTables::BuildRewardPackageTable(packages);
        return true;
    }();
    (void)ready;
    const auto& subs = FuzzPicks::kModule18Subs;
    EventScriptSystem* scripts = EventScriptSystem::Instance();
    scripts->ResetContext();
    scripts->SetCode(data[1] % 4);
    scripts->SetState(data[1] / 4 % 7);
    FuzzReplies::Handle<System::ManagedException>(18, subs[data[0] % sizeof(subs)], data + 2, size - 2);
    return 0;
}

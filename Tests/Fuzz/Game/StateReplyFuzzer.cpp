// The replies of modules 2-4, 6-11, 15, 19, 99 and 254 over any payload, with every window loaded
// and shown and the features not built yet recording their calls. The first two bytes pick the
// reply: main and sub when they name one of these replies, else the reply at their 16-bit value
// (modulo the count) in main-sub order. After each reply the player's state keeps its shape:
// 100 roles and role details, 3 formations of 6 places, flag arrays of 1,024 and 512 bytes, 512
// step bytes, 20 effect slots, 100 counters and a bag of the extra slots + 12. The module-3
// controllers keep theirs (20 role slots and marks, 10 role entries, as many slot flags as slot
// goods) and every busy flag a final answer ends is clear after it: the draw's after (3,11), the
// shop's after (3,34) and a refused (3,4), the enhancement's runs after a refused (3,15). The
// player group's tables agree with their counts (members and applicants by id, ranks within the
// members, at most 30 ranking entries) and a selected position holding is one of its entries.

#include "Game/Foundation/ReplySink.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/NetProbe/StateProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace
{
using namespace Game;

FuzzReplies::Pairs& Pairs()
{
    static FuzzReplies::Pairs pairs;
    return pairs;
}

void Expect(bool ok, const char* what, int64_t value) { FuzzFault::Expect("StateReplyFuzzer", ok, what, value); }

template<class A>
int64_t LengthOf(const A& array)
{
    return array.Get() ? array->GetLength() : -1;
}

void CheckShape(const PlayerData& p)
{
    Expect(LengthOf(p.Roles) == PlayerData::kRoleSlots, "role array", LengthOf(p.Roles));
    Expect(LengthOf(p.Details) == PlayerData::kRoleSlots, "role details", LengthOf(p.Details));
    Expect(LengthOf(p.Formations) == PlayerData::kFormationCount, "formations", LengthOf(p.Formations));
    for (const FormationRecord& f : *p.Formations)
        Expect(LengthOf(f.Slots) == PlayerData::kFormationSlots, "formation places", LengthOf(f.Slots));
    Expect(LengthOf(p.Flags) == PlayerData::kFlagBytes, "main flags", LengthOf(p.Flags));
    Expect(LengthOf(p.FlagsB) == PlayerData::kFlagBBytes, "second flags", LengthOf(p.FlagsB));
    Expect(LengthOf(p.StepTable) == PlayerData::kStepBytes, "step bytes", LengthOf(p.StepTable));
    Expect(LengthOf(p.Buffs) == PlayerData::kBuffSlots, "effect slots", LengthOf(p.Buffs));
    Expect(LengthOf(p.Counters) == PlayerData::kCounterCount, "counters", LengthOf(p.Counters));
    Expect(LengthOf(p.Bag) == p.GetBagCapacity(), "bag", LengthOf(p.Bag));
}

// Every busy flag on before the reply, so that a final answer is seen to end it.
void SetBusyFlags()
{
    Win73Ctrl::Instance()->drawPending = true;
    Win80Ctrl* shop = Win80Ctrl::Instance();
    shop->slotsBusy = true;
    shop->sellBusy = true;
    Win32Ctrl* enhance = Win32Ctrl::Instance();
    enhance->autoRunning = true;
    enhance->buyMode = true;
}

void CheckControllers(const NetMessage& m, uint8_t firstByte, bool hasFirstByte)
{
    const Win12Ctrl* slots = Win12Ctrl::Instance();
    Expect(slots->slots.size() == Win12Ctrl::kSlotCount, "role slots", static_cast<int64_t>(slots->slots.size()));
    Expect(slots->slotMarks.size() == Win12Ctrl::kSlotCount, "role slot marks", static_cast<int64_t>(slots->slotMarks.size()));
    Expect(slots->shownSlots.size() <= Win12Ctrl::kShownSlots, "shown role slots", static_cast<int64_t>(slots->shownSlots.size()));
    const Mod3Sub50Ctrl* entries = Mod3Sub50Ctrl::Instance();
    Expect(entries->entries.size() == Mod3Sub50Ctrl::kEntryCount, "role entries", static_cast<int64_t>(entries->entries.size()));
    const Win80Ctrl* shop = Win80Ctrl::Instance();
    Expect(shop->slotGoodsIds.size() == shop->slotSold.size(), "shop slots", static_cast<int64_t>(shop->slotSold.size()));
    const bool reply3 = m.Main == 3;
    if (reply3 && m.Sub == 11)
        Expect(!Win73Ctrl::Instance()->drawPending, "the draw waits after its answer", m.Sub);
    if (reply3 && m.Sub == 34)
        Expect(!shop->slotsBusy, "the shop's slots wait after their answer", m.Sub);
    if (reply3 && m.Sub == 4 && hasFirstByte && firstByte != 1)
        Expect(!shop->sellBusy && shop->sellBatch1.empty() && shop->sellBatch2.empty(), "a refused sale", firstByte);
    if (reply3 && m.Sub == 15 && hasFirstByte && firstByte != 1)
        Expect(!Win32Ctrl::Instance()->autoRunning && !Win32Ctrl::Instance()->buyMode, "a refused enhancement", firstByte);
}

void CheckGroup()
{
    const Mod10Ctrl& groups = *Mod10Ctrl::Instance();
    const int32_t members = groups.GetMemberCount();
    Expect(static_cast<int32_t>(groups.GetMembers().size()) == members, "member table", members);
    for (int32_t i = 0; i < members; ++i)
        Expect(groups.GetMemberAt(i).playerId != 0, "member by id", i);
    int32_t ranked = 0;
    for (int32_t rank = 1; rank <= GroupInfo::kRankRows; ++rank)
    {
        Expect(groups.GetRankCount(rank) >= 0, "rank count", groups.GetRankCount(rank));
        ranked += groups.GetRankCount(rank);
    }
    Expect(ranked <= members, "ranked members", ranked);
    for (int32_t i = 0; i < groups.GetApplicantCount(); ++i)
        Expect(groups.GetApplicantAt(i).playerId != 0, "applicant by id", i);
    const int64_t entries = static_cast<int64_t>(Win138Ctrl::Instance()->GetList().size());
    Expect(entries <= Win138Ctrl::kEntries, "ranking entries", entries);
    const Win118Ctrl& holdings = *Win118Ctrl::Instance();
    Expect(holdings.GetSelected() <= 0 || holdings.IsValidIndex(holdings.GetSelected()), "selected holding", holdings.GetSelected());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static FuzzGameUi* ui =
        StartReplyHarness([] { Pairs() = FuzzReplies::HandledPairs({2, 3, 4, 6, 7, 8, 9, 10, 11, 15, 19, 99, 254}); });
    (void)ui;

    // A fresh player (as after a login that set the bag's extra slots) and fresh features.
    ReplySink::ResetSeams();
    Mod10Ctrl::Release();
    Win138Ctrl::Release();
    Win106Ctrl::Release();
    Win118Ctrl::Release();
    PlayerData::Release();
    PlayerData* player = PlayerData::Instance();
    player->SetExtraBagSlots(60);
    SetBusyFlags();

    const NetMessage m = FuzzReplies::Dispatch(Pairs(), data, size);
    Expect(m.Payload.Pos >= 0 && m.Payload.Pos <= m.Payload.Length, "read position", m.Payload.Pos);
    CheckShape(*PlayerData::Instance());
    CheckControllers(m, size > 2 ? data[2] : 0, size > 2);
    CheckGroup();
    ReplySink::Take();
    return 0;
}

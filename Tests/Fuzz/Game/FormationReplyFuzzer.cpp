// The formation, value-cache, priced-action and guide replies over any payloads, in any order,
// through the handler table, with the client's own requests in between. The input is a list of
// records (selector, length, bytes): a selector below the number of replies picks a reply and the
// bytes are its payload; the others start a request of the client with the bytes as its arguments:
// cache queries of the four tables, priced-action queries and uses, a drag and a save of the
// formation controller, a reload of its working copy, and a priced-action query of many ids (the
// bytes after the first repeated as many times as the first says, up to four: more ids than one
// request carries). After every record the player's formations,
// the working copy and the figures keep places 0-8 (or none) unshared and no role twice, and no
// callback has run twice.

#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Fuzz/Game/ReplyRecords.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/NetProbe/StateProbe.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
using namespace Game;

constexpr std::pair<uint8_t, uint8_t> kReplies[] = {
    {4, 8},   {4, 9},   {4, 12},  {4, 13},  {4, 51},  {4, 52},  {4, 53},  {4, 55},  {4, 65},  {4, 66},
    {4, 67},  {4, 68},  {4, 150}, {4, 152}, {4, 153}, {4, 154}, {3, 30},  {3, 31},  {4, 106}, {4, 107},
    {4, 114}, {4, 115}, {4, 119}, {4, 120}, {4, 130}, {1, 19},  {1, 68},  {1, 71},  {1, 78}};
constexpr size_t kActionCount = 9;

void Expect(bool ok, const char* what, int64_t value)
{
    if (!ok)
        FuzzReplies::Broken("FormationReplyFuzzer", what, value);
}

// How often each callback the client gave has run, with the request that gave it.
FuzzReplies::CallCounts gCalls;

void CheckSlots(const System::Ref<System::Array<FormationSlot>>& slots, const char* what)
{
    if (!slots.Get())
        return;
    bool place[9] = {};
    bool role[256] = {};
    for (const FormationSlot& s : *slots)
    {
        if (s.RoleIndex == Win13Ctrl::kNoRole)
            continue;
        Expect(s.Position < 9, what, s.Position);
        Expect(!place[s.Position], what, s.Position);
        Expect(!role[s.RoleIndex], what, s.RoleIndex);
        place[s.Position] = role[s.RoleIndex] = true;
    }
}

void CheckState()
{
    const PlayerData* player = PlayerData::Instance();
    for (int32_t f = 0; f < PlayerData::kFormationCount; ++f)
        CheckSlots(player->GetFormation(f).Slots, "player formation");
    const Win13Ctrl* ctrl = Win13Ctrl::Instance();
    for (int32_t f = 0; f < Win13Ctrl::kFormationCount; ++f)
        CheckSlots(ctrl->GetWorkingFormation(f).Slots, "working formation");
    bool place[9] = {};
    for (const FigureRecord& fig : ctrl->GetFigures())
    {
        if (fig.roleId == 0 || fig.placeIndex == Win13Ctrl::kNoPlace)
            continue;
        Expect(fig.placeIndex < 9, "figure place", fig.placeIndex);
        Expect(!place[fig.placeIndex], "figure shared place", fig.placeIndex);
        place[fig.placeIndex] = true;
    }
    gCalls.ExpectEachOnce("FormationReplyFuzzer");
}

uint8_t Arg(const uint8_t* bytes, size_t length, size_t i) { return i < length ? bytes[i] : 0; }

void RunAction(size_t action, const uint8_t* bytes, size_t length)
{
    gCalls.From(action);
    std::vector<uint8_t> ids(bytes, bytes + length);
    Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    switch (action)
    {
    case 0: cache->QueryList106(ids, gCalls.Counted<bool, const PairEntries&>()); break;
    case 1: cache->QueryList114(ids, gCalls.Counted<bool, const Value16Entries&>()); break;
    case 2: cache->QueryList119(ids, gCalls.Counted<bool, const Value32Entries&>()); break;
    case 3: cache->QueryList130(ids, gCalls.Counted<bool, const DateEntries&>()); break;
    case 4:
        Mod3Sub30Ctrl::Instance()->QueryOne(Arg(bytes, length, 0), gCalls.Counted<bool, const System::Ref<System::Array<uint8_t>>&>(),
                                            Arg(bytes, length, 1) != 0, Arg(bytes, length, 2));
        break;
    case 5:
    {
        System::Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::New(static_cast<int32_t>(length > 0 ? length - 1 : 0));
        if (length > 1)
            std::memcpy(payload->Data(), bytes + 1, length - 1);
        Mod3Sub30Ctrl::Instance()->Use(Arg(bytes, length, 0), payload, gCalls.Counted<bool>(), 0);
        break;
    }
    case 6:
        ctrl->MoveByPlaces(Arg(bytes, length, 0) % 10, Arg(bytes, length, 1) % 10, Arg(bytes, length, 2) % 3);
        ctrl->CommitMove();
        if (Arg(bytes, length, 3) & 1)
            ctrl->SaveFormations();
        break;
    case 7: ctrl->LoadFormations(); break;
    default:
    {
        const size_t copies = length > 0 ? 1 + Arg(bytes, length, 0) % 4 : 0;
        std::vector<uint8_t> many;
        for (size_t c = 0; c < copies; ++c)
            many.insert(many.end(), bytes + 1, bytes + length);
        System::Ref<System::Array<uint8_t>> entryIds = System::Array<uint8_t>::New(static_cast<int32_t>(many.size()));
        if (!many.empty())
            std::memcpy(entryIds->Data(), many.data(), many.size());
        Mod3Sub30Ctrl::Instance()->QueryMany(entryIds, gCalls.Counted<bool, const System::Ref<System::Array<uint8_t>>&>(),
                                             copies % 2 == 0, nullptr);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGameUi* ui = StartReplyHarness();
    (void)ui;

    // A fresh player with roles to place, and fresh features.
    ReplySink::ResetSeams();
    PlayerData::Release();
    Win13Ctrl::Release();
    Mod3Sub30Ctrl::Release();
    Mod4Sub106Ctrl::Release();
    gCalls.Clear();
    PlayerData* player = PlayerData::Instance();
    player->SetExtraBagSlots(20);
    player->SetRoleCapacity(12);
    for (uint8_t i = 0; i < 12; ++i)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = static_cast<uint16_t>(i + 1);
        player->SetRole(i, r, false);
    }
    Win13Ctrl::Instance()->LoadFormations();

    FuzzReplies::RunRecords("FormationReplyFuzzer", kReplies, kActionCount, data, size, RunAction, CheckState);
    return 0;
}

// The module-4 features' replies over loaded controllers, in any order and over any payloads,
// with the client's own requests in between: the condition watch on a table of every condition
// kind, the daily activity on its entries and reward boxes, the timed effects, the prompts, the
// reveal queue, the activity packages and the priced actions and value cache they ask through.
// The input is a list of records (selector, length, bytes): a selector below the number of
// replies picks a reply and the bytes are its payload; the others start a request of the client
// with the bytes as its arguments. After every record no reply has read past its payload, no
// one-time callback the client gave has run twice, the watch holds only rows of its table, the daily
// activity's lists only its entries and the reward page at most its four boxes.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub141Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Fuzz/Game/ReplyRecords.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/NetProbe/StateProbe.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
using namespace Game;

// The replies the module-4 features answer (those without a handler are left out at start).
constexpr std::pair<uint8_t, uint8_t> kReplies[] = {
    {4, 2},   {4, 14},  {4, 15},  {4, 17},  {4, 18},  {4, 19},  {4, 40},  {4, 100}, {4, 101}, {4, 103}, {4, 104},
    {4, 110}, {4, 116}, {4, 117}, {4, 118}, {4, 132}, {4, 133}, {4, 134}, {4, 135}, {4, 140}, {4, 141}, {4, 167},
    {3, 30},  {3, 31},  {3, 100}, {4, 106}, {4, 114}, {4, 119}, {10, 34}, {11, 1},  {1, 100}, {15, 1},  {15, 2},
    {15, 3},  {15, 4},  {15, 26}};
constexpr size_t kActionCount = 8;
// The watch table: one row of each condition kind 1-28 and the kind-15 milestones, in category 1.
constexpr int32_t kKinds = 28;
constexpr uint16_t kReachedBase = 5100;
constexpr uint16_t kClaimedBase = 5200;
// The daily activity: rows of types 1, 10 and 20 and four reward boxes.
constexpr int32_t kEntries = 9;

void Expect(bool ok, const char* what, int64_t value)
{
    if (!ok)
        FuzzReplies::Broken("Module4ReplyFuzzer", what, value);
}

// How often each callback the client gave has run, with the request that gave it.
FuzzReplies::CallCounts gCalls;

void LoadTables()
{
    System::Ref<System::Array<WatchRow>> watch = System::Array<WatchRow>::New(kKinds + 2);
    for (int32_t i = 0; i < kKinds + 2; ++i)
    {
        WatchRow r = NewRecord<WatchRow>();
        r.id = static_cast<uint16_t>(i + 1);
        r.value2 = i < kKinds ? 1 : 0;
        r.value3 = static_cast<uint16_t>(i + 1);
        r.value4 = 1;
        r.conditionKind = static_cast<uint8_t>(i < kKinds ? i + 1 : 15);
        r.value9 = static_cast<uint32_t>(i < kKinds ? 10 * (i + 1) : i - kKinds + 1);
        r.value10 = static_cast<uint32_t>(i % 5);
        r.value11 = static_cast<uint32_t>(i % 3);
        r.value14 = static_cast<uint8_t>(1 + i % 2);
        r.reachedFlag = static_cast<uint16_t>(kReachedBase + i);
        r.claimedFlag = static_cast<uint16_t>(kClaimedBase + i);
        (*watch)[i] = r;
    }
    ConfigTables::BuildConditionWatchTable(watch);

    System::Ref<System::Array<Mod4EntryRow>> entries = System::Array<Mod4EntryRow>::New(kEntries);
    const uint8_t types[] = {1, 1, 1, 2, 3, 10, 10, 20, 1};
    for (int32_t i = 0; i < kEntries; ++i)
    {
        Mod4EntryRow row = NewRecord<Mod4EntryRow>();
        row.id = static_cast<uint16_t>(i + 1);
        row.value2 = types[i];
        row.value6 = static_cast<uint8_t>(5 * (i + 1));
        row.value7 = static_cast<uint8_t>(i % 3 == 0 ? 16 : 1);
        (*row.values)[0] = static_cast<uint32_t>(3000 + i);
        (*row.values)[1] = static_cast<uint32_t>(i);
        (*row.values)[3] = 0x030201u;
        row.value9 = static_cast<uint16_t>(3000 + i);
        row.value10 = static_cast<uint16_t>(i % 3);
        row.value13 = static_cast<uint32_t>(700 + i);
        (*entries)[i] = row;
    }
    ConfigTables::BuildMod4Sub17Table(entries);
    System::Ref<System::Array<RewardTierRow>> lists = System::Array<RewardTierRow>::New(1);
    (*lists)[0] = NewRecord<RewardTierRow>();
    (*lists)[0].id = Mod4Sub17Ctrl::kBoxRowList;
    for (int32_t j = 0; j < 4; ++j)
    {
        (*(*lists)[0].tiers)[j].threshold = static_cast<uint32_t>(25 * (j + 1));
        (*(*lists)[0].tiers)[j].value4 = static_cast<uint16_t>(2000 + j);
    }
    ConfigTables::BuildValueListTable(lists);
}

void CheckState()
{
    gCalls.ExpectEachOnce("Module4ReplyFuzzer");
    for (const WatchRow& r : ConditionWatchCtrl::Instance()->allTasks)
        Expect(r.id >= 1 && r.id <= kKinds + 2, "a watch row the table does not hold", r.id);
    Mod4Sub17Ctrl* daily = Mod4Sub17Ctrl::Instance();
    for (const auto& list : {daily->GetTaskList0(), daily->GetTaskList1(), daily->GetTaskList2()})
        for (const ActivityEntry& e : list)
            Expect(e.GetId() >= 1 && e.GetId() <= kEntries, "a daily entry the table does not hold", e.GetId());
    int32_t boxes = 0;
    for (const auto& box : daily->GetPageTiers())
        boxes += box ? 1 : 0;
    Expect(boxes <= 4, "reward boxes on the page", boxes);
}

uint8_t Arg(const uint8_t* bytes, size_t length, size_t i) { return i < length ? bytes[i] : 0; }
uint16_t Arg16(const uint8_t* bytes, size_t length, size_t i)
{
    return static_cast<uint16_t>(Arg(bytes, length, i) | Arg(bytes, length, i + 1) << 8);
}

void RunAction(size_t action, const uint8_t* bytes, size_t length)
{
    gCalls.From(action);
    switch (action)
    {
    // The daily activity keeps its opener's callback and calls it after every round of its queries.
    case 0: Mod4Sub17Ctrl::Instance()->Open([] {}); break;
    case 1: ConditionWatchCtrl::Instance()->SendClaim(Arg16(bytes, length, 0)); break;
    case 2: ConditionWatchCtrl::Instance()->Check(Arg(bytes, length, 0) % (kKinds + 2), static_cast<int32_t>(Arg16(bytes, length, 1))); break;
    case 3: Mod15Sub1Ctrl::Instance()->LoadEntry(Arg16(bytes, length, 0), gCalls.Counted<bool, const ActivePackageRef&>()); break;
    case 4:
        Mod3Sub30Ctrl::Instance()->QueryOne(Arg(bytes, length, 0), gCalls.Counted<bool, const System::Ref<System::Array<uint8_t>>&>(),
                                            Arg(bytes, length, 1) != 0, Arg(bytes, length, 2));
        break;
    case 5: Mod4Sub106Ctrl::Instance()->QueryOne106(Arg(bytes, length, 0), gCalls.Counted<bool, const PairEntries&>()); break;
    case 6: Win86Ctrl::Instance()->Show(Arg16(bytes, length, 0), gCalls.Counted<>()); break;
    default: Mod4Sub141Ctrl::Instance()->OnDialogButton(Arg(bytes, length, 0) % 3); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGameUi* ui = StartReplyHarness(&LoadTables);
    (void)ui;

    // A fresh player and fresh controllers over the loaded tables.
    ReplySink::ResetSeams();
    PlayerData::Release();
    Mod15Sub1Ctrl::ResetForTests();
    for (auto release : {&ConditionWatchCtrl::Release, &Mod4Sub17Ctrl::Release, &Mod3Sub30Ctrl::Release, &Mod4Sub106Ctrl::Release,
                         &Win7Ctrl::Release, &Win86Ctrl::Release, &Mod4Sub141Ctrl::Release})
        release();
    gCalls.Clear();
    PlayerData::Instance()->SetExtraBagSlots(20);
    ConditionWatchCtrl::Instance()->Init();

    FuzzReplies::RunRecords("Module4ReplyFuzzer", kReplies, kActionCount, data, size, RunAction, CheckState);
    return 0;
}

#ifdef MODULE4_REPLY_SEEDS
// The seed writer: every answer of the game sample's scenario to one of the harness's replies, each
// after the requests the client makes before it (the daily activity opened, activity 36 loaded, the
// priced actions and the value cache asked), and then all of them in the scenario's order.
#include "Tests/Fuzz/SeedFiles.h"
#include "Tools/TestGameServer/Scenario.h"

#include <string>

namespace
{
void Record(std::vector<uint8_t>& seed, uint8_t selector, const std::vector<uint8_t>& bytes)
{
    const size_t n = std::min<size_t>(bytes.size(), 255);
    seed.push_back(selector);
    seed.push_back(static_cast<uint8_t>(n));
    seed.insert(seed.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

std::vector<uint8_t> Requests()
{
    std::vector<uint8_t> seed;
    const auto action = [](size_t a) { return static_cast<uint8_t>(std::size(kReplies) + a); };
    Record(seed, action(0), {});
    Record(seed, action(3), {36, 0});
    for (uint8_t id : {133, 134, 135})
        Record(seed, action(4), {id, 0, 0});
    for (uint8_t id : {40, 136})
        Record(seed, action(5), {id});
    Record(seed, action(6), {146, 1});
    return seed;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER SCENARIO\n", argv[0]);
        return 2;
    }
    Tools::Scenario scenario;
    std::string error;
    if (!Tools::Scenario::Load(argv[2], scenario, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    std::vector<uint8_t> all = Requests();
    int written = 0;
    for (const Tools::ScenarioRule& rule : scenario.rules)
    {
        std::vector<uint8_t> seed = Requests();
        bool any = false;
        for (const Tools::ScenarioFrame& f : rule.replies)
            for (size_t i = 0; i < std::size(kReplies) && !f.close; ++i)
                if (kReplies[i].first == f.main && kReplies[i].second == f.sub)
                {
                    Record(seed, static_cast<uint8_t>(i), f.payload);
                    Record(all, static_cast<uint8_t>(i), f.payload);
                    any = true;
                }
        if (any && !SeedFiles::Write(argv[1], "line-" + std::to_string(rule.line), seed))
            return 1;
        written += any ? 1 : 0;
    }
    if (written == 0)
    {
        std::fprintf(stderr, "%s answers none of the module-4 replies\n", argv[2]);
        return 1;
    }
    return SeedFiles::Write(argv[1], "all", all) ? 0 : 1;
}
#endif

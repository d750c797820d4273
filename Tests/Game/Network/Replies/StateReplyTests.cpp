// The replies outside module 4 that keep the player's state: owned items, the daily record, the
// second flag set and the counter pairs, the group values, the feature switches, the map entry and
// position, the busy roles, and the registration of every pair of these modules.

#include "Game/Bag/Inventory.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/HandlerTable.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Tests/Game/Network/Replies/ReplyExchange.h"
#include "Tests/Support/Player/RecordingInventory.h"
#include "Tools/NetProbe/StateProbe.h"
#include "Tools/TestGameServer/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

// An owned item as the server writes it (54 bytes).
Bytes ItemBytes(uint16_t itemId, uint8_t count = 1, uint8_t holder = 255)
{
    ByteWriter w;
    w.U16(itemId).U8(count).U8(0).U16(10).U16(20);
    for (int i = 0; i < 4; ++i)
        w.U8(uint8_t(i + 1)).U8(0).U16(uint16_t(100 * (i + 1)));
    w.U8(holder).U8(0).U32(0).U8(0).Raw(Bytes(23, 0));
    EXPECT_EQ(w.Data().size(), ItemRecord::PackedSize());
    return w;
}

Bytes Deflated(const Bytes& raw)
{
    System::Ref<System::Array<uint8_t>> a = System::Array<uint8_t>::New(int32_t(raw.size()));
    for (size_t i = 0; i < raw.size(); ++i)
        (*a)[int32_t(i)] = raw[i];
    System::Ref<System::Array<uint8_t>> z = PacketIO::Deflate(a, 0, a->GetLength());
    return Bytes(z->Data(), z->Data() + z->GetLength());
}

class StateReplyTest : public ReplyExchangeTest
{
protected:
    PlayerData* Player() { return PlayerData::Instance(); }
};

TEST_F(StateReplyTest, ItemListFillsTheBagOnceAfterLogin)
{
    // Capacity 8: the array holds 8 + 12 places; a slot beyond it is ignored.
    Deliver(3, 1, ByteWriter().U16(8).U16(3).U16(0).Raw(ItemBytes(501, 1, 3)).U16(19).Raw(ItemBytes(502, 7)).U16(40).Raw(ItemBytes(503)));
    EXPECT_EQ(Player()->GetExtraBagSlots(), 8);
    ASSERT_EQ(Player()->GetEquipRecords()->GetLength(), 20);
    const ItemRecord first = Player()->GetEquipRecord(0);
    EXPECT_EQ(first.itemId, 501);
    EXPECT_EQ(first.holder, 3);
    EXPECT_EQ((*first.mainValues)[1], 20);
    EXPECT_EQ((*first.extraAttrs)[3].attr, 4);
    EXPECT_EQ((*first.extraAttrs)[3].value, 400);
    EXPECT_EQ(Player()->GetEquipRecord(19).quantity, 7);
    EXPECT_EQ(Player()->CountBagItem(503), 0);
    EXPECT_EQ(TakeCalls(), Lines{"Inventory.Reload()"});
    EXPECT_TRUE(Inventory::IsLoaded());

    // A second list replaces the records without rebuilding the bag; a record cut short ends it.
    const Bytes cut = ItemBytes(505);
    Deliver(3, 1, ByteWriter().U16(8).U16(2).U16(1).Raw(ItemBytes(504)).U16(2).Raw(Bytes(cut.begin(), cut.begin() + 30)));
    EXPECT_EQ(Player()->GetEquipRecord(1).itemId, 504);
    EXPECT_EQ(Player()->GetEquipRecord(2).itemId, 0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(log.Contains("NetManager (3,1): the item record 1 of 2 is cut short"));
}

TEST_F(StateReplyTest, OneSlotChangesWithItsNotices)
{
    auto inventory = std::make_shared<TestSupport::RecordingInventory>();
    Inventory::Install(inventory);
    Player()->SetExtraBagSlots(0);
    Deliver(3, 2, ByteWriter().U8(1).U16(4).U8(1).Raw(ItemBytes(600, 2)));
    EXPECT_EQ(Player()->GetEquipRecord(4).itemId, 600);
    Deliver(3, 2, ByteWriter().U8(2).U16(4).U8(1));
    EXPECT_EQ(Player()->GetEquipRecord(4).itemId, 0);
    EXPECT_EQ(Player()->GetEquipRecord(4).holder, 255);
    // A slot beyond the array is refused for the player state; the bag is still told.
    Deliver(3, 2, ByteWriter().U8(2).U16(90).U8(0));
    EXPECT_TRUE(log.Contains("NetManager (3,2): item slot 90 is outside the item array"));
    // Another action changes nothing; without notify nothing is announced.
    Deliver(3, 2, ByteWriter().U8(3).U16(4).U8(0));
    Inventory::Install(nullptr);
    using Call = TestSupport::RecordingInventory::Call;
    EXPECT_EQ(inventory->calls, (std::vector<Call>{{"MarkNew", {4}},
                                                   {"AddOrUpdate", {4}},
                                                   {"OnBagChanged", {}},
                                                   {"RemoveSlot", {4}},
                                                   {"OnBagChanged", {}},
                                                   {"RemoveSlot", {90}}}));
    EXPECT_TRUE(TakeCalls().empty());
}

// The main window as the badges see it: loaded, each badge object's state kept; the draw badge is
// the draw window's own test of the bag.
class BadgeWindow final : public ChatServices
{
public:
    std::map<MainBadge, bool> badges;
    bool HasDrawBadge() override { return Win73Ctrl::HasBadge(); }
    bool MainWindowLoaded() override { return true; }
    void SetMainBadge(MainBadge badge, bool on) override { badges[badge] = on; }
};

TEST_F(StateReplyTest, TheBagsBadgesFollowTheBagThatArrivesAfterTheMainWindow)
{
    // The main window shows before the map entry's answer brings the bag: the draw tokens that
    // arrive then light the Recruit badge, and their slot emptied puts it out.
    System::Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*items)[i] = NewRecord<ItemRow>();
        (*items)[i].id = i == 0 ? 501 : Win73Ctrl::kToken;
        (*items)[i].kind = 60;
    }
    ConfigTables::FillItemRows(items);
    BadgeWindow window;
    ChatServices* before = &GetChatServices();
    SetChatServices(&window);
    Inventory::Install(std::make_shared<Bag::Inventory>());
    Player()->SetExtraBagSlots(0);
    Deliver(3, 1, ByteWriter().U16(8).U16(2).U16(0).Raw(ItemBytes(501)).U16(5).Raw(ItemBytes(Win73Ctrl::kToken, 10)));
    const bool afterList = window.badges[MainBadge::Module3];
    Deliver(3, 2, ByteWriter().U8(2).U16(5).U8(0));
    const bool afterEmptied = window.badges[MainBadge::Module3];
    Deliver(3, 2, ByteWriter().U8(1).U16(6).U8(0).Raw(ItemBytes(Win73Ctrl::kToken, 1)));
    const bool afterOne = window.badges[MainBadge::Module3];
    const bool bagTold = window.badges.count(MainBadge::Bag) != 0;
    Inventory::Install(nullptr);
    SetChatServices(before);
    EXPECT_TRUE(afterList) << "ten tokens in the bag's list";
    EXPECT_FALSE(afterEmptied) << "the tokens' slot emptied";
    EXPECT_TRUE(afterOne) << "a token put into the bag";
    EXPECT_TRUE(bagTold) << "the bag's own badge is told with it";
}

TEST_F(StateReplyTest, SwapAndFieldChangesOfItems)
{
    Player()->SetExtraBagSlots(0);
    Deliver(3, 1, ByteWriter().U16(0).U16(2).U16(0).Raw(ItemBytes(701)).U16(1).Raw(ItemBytes(702)));
    TakeCalls();
    Deliver(3, 8, ByteWriter().U16(0).U16(1));
    EXPECT_EQ(Player()->GetEquipRecord(0).itemId, 702);
    EXPECT_EQ(Player()->GetEquipRecord(1).itemId, 701);
    Deliver(3, 8, ByteWriter().U16(1).U16(1));
    EXPECT_EQ(Player()->GetEquipRecord(1).itemId, 701);
    // Each swap hands both new records to the bag (the bag window's staging takes the swap itself).
    Lines calls = TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Inventory.AddOrUpdate(", 0) == 0; }), 4);

    struct Case
    {
        uint8_t kind;
        Bytes value;
        std::function<uint32_t(const ItemRecord&)> read;
        uint32_t expected;
    } cases[] = {
        {1, ByteWriter().U8(9), [](const ItemRecord& r) { return uint32_t(r.quantity); }, 9},
        {2, ByteWriter().U8(4), [](const ItemRecord& r) { return uint32_t(r.bonus); }, 4},
        {3, ByteWriter().U8(5).U16(777), [](const ItemRecord& r) { return uint32_t(r.bonus) * 10000 + (*r.mainValues)[1]; }, 50777},
        {4, ByteWriter().U16(333), [](const ItemRecord& r) { return uint32_t((*r.mainValues)[0]); }, 333},
        {5, ByteWriter().U8(6), [](const ItemRecord& r) { return uint32_t(r.bonusIndex); }, 6},
    };
    for (const Case& c : cases)
    {
        Deliver(3, 9, ByteWriter().U16(0).U8(0).U8(c.kind).Raw(c.value));
        EXPECT_EQ(c.read(Player()->GetEquipRecord(0)), c.expected) << "kind " << int(c.kind);
    }
    calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Inventory.OnBagChanged()"), 5);

    // Other kinds and slots beyond the array change nothing.
    const ItemRecord before = Player()->GetEquipRecord(0);
    Deliver(3, 9, ByteWriter().U16(0).U8(0).U8(6).U8(1));
    Deliver(3, 9, ByteWriter().U16(500).U8(0).U8(1).U8(1));
    EXPECT_EQ(Player()->GetEquipRecord(0).quantity, before.quantity);
    EXPECT_TRUE(log.Contains("NetManager (3,9): item slot 500 is outside the item array"));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(StateReplyTest, DailyRecord)
{
    ByteWriter record;
    for (int i = 0; i < 50; ++i)
        record.U8(uint8_t(i + 1));
    Deliver(3, 61, record);
    EXPECT_EQ(Player()->GetStageNibble(1), 1);
    EXPECT_EQ((*Player()->StageBytes)[49], 50);
    // A short record reads its missing bytes as zeros.
    Deliver(3, 61, ByteWriter().U8(0x21));
    EXPECT_EQ((*Player()->StageBytes)[0], 0x21);
    EXPECT_EQ((*Player()->StageBytes)[1], 0);
    Deliver(3, 62, ByteWriter().U8(3).U8(0x77));
    EXPECT_EQ((*Player()->StageBytes)[2], 0x77);
    Deliver(3, 62, ByteWriter().U8(0).U8(0x55));
    EXPECT_EQ((*Player()->StageBytes)[0], 0x21) << "position 0 changes nothing";
    // A position beyond the 50 bytes changes nothing.
    Deliver(3, 62, ByteWriter().U8(51).U8(1));
    EXPECT_EQ((*Player()->StageBytes)[49], 0);
    EXPECT_FALSE(log.ContainsSubstring("failed"));
}

TEST_F(StateReplyTest, SecondFlagSetAndCounterPairs)
{
    Deliver(6, 1, ByteWriter().U32(0).U8(1).U16(9));
    EXPECT_TRUE(Player()->HasFlagB(9));
    Deliver(6, 1, ByteWriter().U32(0).U8(3).U16(10));
    Deliver(6, 1, ByteWriter().U32(0).U8(1).U16(0));
    EXPECT_FALSE(Player()->HasFlagB(10));
    Deliver(6, 1, ByteWriter().U32(0).U8(2).U16(9));
    EXPECT_FALSE(Player()->HasFlagB(9));
    EXPECT_TRUE(TakeCalls().empty());

    // The full load: the counter pairs, then the second flag set, inflated from one block.
    Bytes blocks(1024, 0);
    blocks[0] = 0x21;
    blocks[511] = 0x9F;
    blocks[512] = 0x01;
    blocks[1023] = 0x80;
    const Bytes z = Deflated(blocks);
    Deliver(6, 2, ByteWriter().U8(1).U16(uint16_t(z.size())).Raw(z));
    EXPECT_EQ(Player()->GetStep(1, 1), 1);
    EXPECT_EQ(Player()->GetStep(1, 2), 2);
    EXPECT_EQ(Player()->GetStep(512, 2), 9);
    EXPECT_TRUE(Player()->HasFlagB(1));
    EXPECT_TRUE(Player()->HasFlagB(4096));

    // Result 2, a block that does not inflate, and one too short leave both tables as they are.
    Deliver(6, 2, ByteWriter().U8(2));
    Deliver(6, 2, ByteWriter().U8(1).U16(4).U8(1).U8(2).U8(3).U8(4));
    const Bytes small = Deflated(Bytes(1000, 0xFF));
    Deliver(6, 2, ByteWriter().U8(1).U16(uint16_t(small.size())).Raw(small));
    EXPECT_TRUE(Player()->HasFlagB(1));
    EXPECT_FALSE(Player()->HasFlagB(2));
    EXPECT_EQ(Player()->GetStep(1, 1), 1);
    EXPECT_TRUE(log.Contains("NetManager (6,2): the flag blocks do not inflate; the counter pairs and the second flag set are kept"));
    EXPECT_TRUE(log.Contains("NetManager (6,2): the flag blocks hold 1000 bytes; the counter pairs and the second flag set are kept"));

    // One counter pair, and the shown windows refreshed in order; an index of 512 stops first.
    LoadWindow(48);
    LoadWindow(60);
    LoadWindow(45, false);
    TakeCalls();
    Deliver(6, 3, ByteWriter().U16(7).U8(0x43));
    EXPECT_EQ(Player()->GetStep(8, 1), 3);
    EXPECT_EQ(Player()->GetStep(8, 2), 4);
    EXPECT_EQ(TakeCalls(), (Lines{"Win60View.Refresh()", "Win48View.Refresh()"}));
    Deliver(6, 3, ByteWriter().U16(512).U8(1));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(StateReplyTest, GroupValuesAndRoles)
{
    UseText(210564, "T210564(%112&0%)");
    LoadWindow(51, false);
    Player()->SetGroupValue(100);
    Deliver(10, 25, ByteWriter().U32(130).U8(6).U32(5));
    EXPECT_EQ(Player()->GetGroupValue(), 130u);
    EXPECT_EQ(Player()->GetValue458(), 6);
    EXPECT_TRUE(TakeMessages().empty()) << "no message outside maps of kind 2 and 7";
    HomeSceneManager::Instance()->mapKind = 7;
    PlayerProfile profile = Player()->GetProfile();
    profile.PlayerId = 5;
    Player()->SetProfile(profile);
    Deliver(10, 25, ByteWriter().U32(150).U8(6).U32(5));
    EXPECT_EQ(TakeMessages(), Lines{"7:T210564(20)"});
    Deliver(10, 26, ByteWriter().U16(77));
    EXPECT_EQ(Player()->GetGroupValue2(), 77);
    EXPECT_EQ(TakeCalls(), (Lines{"MainMenuView.Refresh()", "MainMenuView.Refresh()", "MainMenuView.Refresh()"}));

    // The group changed: id and value in the player state.
    Deliver(10, 20, ByteWriter().U16(31).U8(2).Fixed("Wei", 16));
    EXPECT_EQ(Player()->GetGroupId(), 31);
    EXPECT_EQ(Player()->GetGroupValue(), 2u);

    // Leaving the group frees the roles busy in its service.
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 3;
    role.flag = 4;
    Player()->SetRole(2, role, false);
    role.flag = 1;
    Player()->SetRole(3, role, false);
    Player()->SetRoleCapacity(4);
    Deliver(10, 8, ByteWriter().U8(1));
    EXPECT_EQ(Player()->GetRole(2).flag, 0);
    EXPECT_EQ(Player()->GetRole(3).flag, 1);
    // 15:26 kind 1 makes a role busy (4), also when its end date is no date.
    Deliver(15, 26, ByteWriter().U8(1).U8(2).U8(1).U16(3).F64(45000));
    EXPECT_EQ(Player()->GetRole(3).flag, 4);
    for (const double end : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 2958466.0, -657435.0})
    {
        Player()->SetRole(2, role, false);
        Deliver(15, 26, ByteWriter().U8(1).U8(2).U8(1).U16(2).F64(end));
        EXPECT_EQ(Player()->GetRole(2).flag, 4) << end;
    }
    // An index above 255 names no role: the update is refused and changes nothing.
    Player()->SetRole(2, role, false);
    Deliver(15, 26, ByteWriter().U8(1).U8(2).U8(1).U16(258).F64(45000));
    EXPECT_EQ(Player()->GetRole(2).flag, 1);
    EXPECT_TRUE(log.Contains("NetManager (15,26): the slot update names role 258, above 255; it is dropped"));
    EXPECT_FALSE(log.ContainsSubstring("NetManager: message (15,26) failed"));
}

TEST_F(StateReplyTest, FeatureSwitchesAndRelationCapacity)
{
    Deliver(11, 2, ByteWriter().U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF));
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ((*Player()->GetFeatureSwitches())[i], 0xFF);
    // A short set reads its missing bytes as zeros.
    Deliver(11, 2, ByteWriter().U8(1).U8(2));
    EXPECT_EQ((*Player()->GetFeatureSwitches())[1], 2);
    EXPECT_EQ((*Player()->GetFeatureSwitches())[2], 0);

    Deliver(8, 3, ByteWriter().U8(40).U8(1).U8(3).U32(9).U16(1).U16(2).U8(1));
    EXPECT_EQ(Player()->GetAmount312(), 40u);
    ASSERT_EQ(Win105Ctrl::Instance()->Relations.size(), 1u);
    EXPECT_EQ(Win105Ctrl::Instance()->FriendCount, 1);
    EXPECT_EQ(Win105Ctrl::Instance()->FindRelation(9).Value8, 1);
}

TEST_F(StateReplyTest, MapEntryAndPosition)
{
    Player()->SetCurrentMapId(12);
    Player()->SetPendingTargetValues(12, 1, 1, 1, 1, 3);
    Player()->SceneReadyHandled = true;
    // Map 20 at (3.5, 0, -2), a return point kept for the saved value.
    ByteWriter w;
    w.U16(20);
    const float x = 3.5f, z = -2.0f;
    uint32_t xb, zb;
    std::memcpy(&xb, &x, 4);
    std::memcpy(&zb, &z, 4);
    w.U32(xb).U32(zb).U8(2).U32(77).U8(5).U16(900).U8(1).Str("Luoyang");
    Deliver(2, 1, w);
    EXPECT_EQ(Player()->GetCurrentMapId(), 20);
    EXPECT_EQ(Player()->GetPosition().x, 3.5f);
    EXPECT_EQ(Player()->GetPosition().z, -2.0f);
    EXPECT_TRUE(Player()->SceneEntered);
    EXPECT_FALSE(Player()->SceneReadyHandled);
    EXPECT_EQ(Player()->GetPendingTarget().SceneId, 20);
    EXPECT_EQ(Player()->GetPendingTarget().TargetId, 900);
    EXPECT_EQ(TakeCalls(), (Lines{"HomeSceneManager.SetMapName(\"Luoyang\")", "HomeSceneManager.StartMapEntry(20, 2, 77, true, 3.5, -2)"}));
    // The scene activity keeps where the scene was entered.
    EXPECT_EQ(Mod19Sub1Ctrl::Instance()->entryPosition.x, 3.5f);
    EXPECT_EQ(Mod19Sub1Ctrl::Instance()->entryPosition.z, -2.0f);

    Deliver(2, 2, {});
    EXPECT_FALSE(Player()->SceneEntered);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(ConditionWatchCtrl::Instance()->loginCheckDone) << "the once-per-login check ran";

    // The player's own move only clears the move flag; another actor's goes to the registry.
    PlayerProfile profile = Player()->GetProfile();
    profile.PlayerId = 42;
    Player()->SetProfile(profile);
    Player()->MoveFlag = true;
    Deliver(2, 6, ByteWriter().U32(42).U32(xb).U32(zb).U8(0).I32(5));
    EXPECT_FALSE(Player()->MoveFlag);
    EXPECT_TRUE(TakeCalls().empty());
    Deliver(2, 6, ByteWriter().U32(43).U32(xb).U32(zb).U8(0).I32(5));
    // (actor 43 is not in the scene: the registry ignores the order)
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(StateReplyTest, EveryPairOfTheseModulesHasItsHandler)
{
    const std::set<int> modules = {2, 3, 4, 6, 7, 8, 9, 10, 11, 15, 19, 99, 254};
    int built = 0;
    for (const HandlerPair& p : HandlerPairs())
    {
        if (!modules.count(p.main))
            continue;
        EXPECT_NE(p.handler, &NetManager::OnMsgNotBuilt) << "(" << int(p.main) << "," << int(p.sub) << ")";
        EXPECT_EQ(NetManager::Queue()->HandlerAt(p.main, p.sub), p.handler);
        ++built;
    }
    EXPECT_EQ(built, 313 - 17 - 32 - 15) << "every pair but those of modules 1, 5 and 18";
}

// The player-state scenario's replies in order, each a second time with bytes after its payload:
// what the handlers keep of the player's state is the same, reply by reply.
TEST_F(StateReplyTest, BytesAfterAPayloadChangeNothing)
{
    Tools::Scenario scenario;
    std::string error;
    ASSERT_TRUE(Tools::Scenario::Load(REPLY_TESTS_STATE_SCENARIO, scenario, error)) << error;
    std::vector<Tools::ScenarioFrame> replies;
    for (const Tools::ScenarioRule& rule : scenario.rules)
        for (const Tools::ScenarioFrame& f : rule.replies)
            if (!f.close && f.main != 1)
                replies.push_back(f);
    ASSERT_GT(replies.size(), 100u);

    const auto fresh = [&] {
        PlayerData::Release();
        ReplySink::ResetSeams();
        ui.Clear();
        LoadWindow(2);
        Player()->SetExtraBagSlots(8);
    };
    fresh();
    std::vector<Tools::StateLines> exact;
    for (const Tools::ScenarioFrame& f : replies)
    {
        Deliver(f.main, f.sub, f.payload);
        exact.push_back(Tools::TakePlayerState());
    }
    ASSERT_EQ(exact.back().count("role 003"), 1u);
    ASSERT_EQ(exact.back().count("bag slot 003"), 1u);
    fresh();
    for (size_t i = 0; i < replies.size(); ++i)
    {
        Bytes longer = replies[i].payload;
        longer.insert(longer.end(), 8, 0xEE);
        Deliver(replies[i].main, replies[i].sub, longer);
        EXPECT_EQ(Tools::DiffPlayerState(exact[i], Tools::TakePlayerState()), Lines{})
            << "(" << int(replies[i].main) << "," << int(replies[i].sub) << "), reply " << i;
    }
}
} // namespace
} // namespace Game

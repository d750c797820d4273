// The module-4 replies that keep the player's state: roles, level records, skill pages, formations,
// values, flags, counters, profile texts and timed effects, each delivered by the test server.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Module15Lists/Win88Ctrl.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Tests/Game/Network/Replies/ReplyExchange.h"

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

// A role record as the server writes it (90 bytes).
Bytes RoleBytes(uint16_t roleId, uint8_t rank = 0, uint16_t level = 1, uint32_t exp = 0, uint8_t step = 0)
{
    ByteWriter w;
    w.U16(roleId).U8(0).U8(rank).U16(level).U32(exp).U16(0).U32(0);
    for (int i = 0; i < 5; ++i)
        w.U16(uint16_t(100 + i)).U16(uint16_t(i));
    for (int i = 0; i < 10; ++i)
        w.U16(uint16_t(i + 1));
    w.U8(step).U32(0).Raw(Bytes(29, 0));
    EXPECT_EQ(w.Data().size(), RoleRecord::PackedSize());
    return w;
}

void FillRoleRows(std::initializer_list<std::pair<uint16_t, uint8_t>> rows)
{
    System::Ref<System::Array<RoleRow>> a = System::Array<RoleRow>::New(int32_t(rows.size()));
    int32_t i = 0;
    for (const auto& [id, grade] : rows)
    {
        RoleRow r = NewRecord<RoleRow>();
        r.id = id;
        r.grade = grade;
        (*a)[i++] = r;
    }
    ConfigTables::FillRoleRows(a);
}

class Module4StateTest : public ReplyExchangeTest
{
protected:
    PlayerData* Player() { return PlayerData::Instance(); }
    // The role lists' changed mark, cleared for the next reply.
    static uint8_t TakeRolesChanged()
    {
        RoleListFilter* filter = RoleListFilter::Instance();
        const uint8_t changed = filter->GetRolesChanged();
        filter->SetRolesChanged(0);
        return changed;
    }
};

TEST_F(Module4StateTest, RoleListReplacesEveryRole)
{
    Player()->SetRole(7, NewRecord<RoleRecord>(), false);
    // Capacity, count, then (index, record): the low byte of the index is the slot.
    Deliver(4, 1, ByteWriter().U16(40).U16(3).U16(0).Raw(RoleBytes(11)).U16(0x0105).Raw(RoleBytes(12)).U16(150).Raw(RoleBytes(13)));
    EXPECT_EQ(Player()->GetRoleCapacity(), 40);
    EXPECT_EQ(Player()->GetRole(0).roleId, 11);
    EXPECT_EQ(Player()->GetRole(5).roleId, 12);
    EXPECT_EQ(Player()->GetRole(5).skills->operator[](2).skillId, 102);
    EXPECT_EQ(Player()->GetRoleCount(), 2) << "index 150 is outside the array and skipped";
    EXPECT_TRUE(log.Contains("NetManager (4,1): role index 150 is outside the role array"));
    EXPECT_EQ(TakeRolesChanged(), 1);

    // No roles: 100 empty records and the capacity; a record cut short ends the list.
    Deliver(4, 1, ByteWriter().U16(12).U16(0));
    EXPECT_EQ(Player()->GetRoleArrayLength(), 100);
    EXPECT_EQ(Player()->GetRoleCount(), 0);
    EXPECT_EQ(Player()->GetRoleCapacity(), 12);
    const Bytes second = RoleBytes(22);
    Deliver(4, 1, ByteWriter().U16(12).U16(2).U16(1).Raw(RoleBytes(21)).U16(2).Raw(Bytes(second.begin(), second.begin() + 40)));
    EXPECT_EQ(Player()->GetRole(1).roleId, 21);
    EXPECT_EQ(Player()->GetRole(2).roleId, 0);
    EXPECT_TRUE(log.Contains("NetManager (4,1): the role record 1 of 2 is cut short"));
}

TEST_F(Module4StateTest, OneRoleAddedOrRemoved)
{
    FillRoleRows({{30, 2}, {31, 1}});
    struct Case
    {
        Bytes payload;
        int index;
        uint16_t roleAfter;
        size_t queued;
    } cases[] = {
        // Grade 2 outside index 0: the new role is queued for window 86 (its fourth byte passed on).
        {ByteWriter().U8(1).U16(5).Raw(RoleBytes(30, 9)), 5, 30, 1},
        // Index 0 and grade 1 are not announced.
        {ByteWriter().U8(1).U16(0).Raw(RoleBytes(30)), 0, 30, 1},
        {ByteWriter().U8(1).U16(6).Raw(RoleBytes(31)), 6, 31, 1},
        // Removed; result 3 and a record cut short only mark the lists.
        {ByteWriter().U8(2).U16(5), 5, 0, 1},
        {ByteWriter().U8(3).U16(6).Raw(RoleBytes(30)), 6, 31, 1},
        {ByteWriter().U8(1).U16(7).U16(30), 7, 0, 1},
    };
    for (const Case& c : cases)
    {
        Deliver(4, 2, c.payload);
        EXPECT_EQ(Player()->GetRole(c.index).roleId, c.roleAfter);
        EXPECT_EQ(Win86Ctrl::Instance()->queue.size(), c.queued);
        EXPECT_TRUE(TakeCalls().empty());
        EXPECT_EQ(TakeRolesChanged(), 1) << "every result marks the role lists";
    }
    ASSERT_EQ(Win86Ctrl::Instance()->queue.size(), 1u);
    EXPECT_EQ(Win86Ctrl::Instance()->queue[0].id, 30);
    EXPECT_EQ(Win86Ctrl::Instance()->queue[0].value, 9);
    // An index of 100 or more ends the message with the index error.
    Deliver(4, 2, ByteWriter().U8(1).U16(120).Raw(RoleBytes(30)));
    EXPECT_TRUE(log.ContainsSubstring("NetManager: message (4,2) failed"));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Module4StateTest, OneFieldGroupOfARole)
{
    RoleRecord base = NewRecord<RoleRecord>();
    base.roleId = 40;
    base.points.attr1 = 9;
    Player()->SetRole(3, base, false);
    Deliver(4, 3, ByteWriter().U8(1).U8(3).U8(2));
    EXPECT_EQ(Player()->GetRole(3).step, 2);
    Deliver(4, 3, ByteWriter().U8(1).U8(3).U8(3));
    EXPECT_EQ(Player()->GetRole(3).step, 3);
    EXPECT_TRUE(TakeCalls().empty());

    Deliver(4, 3, ByteWriter().U8(2).U8(3).U8(4).U16(77).U16(5));
    EXPECT_EQ(Player()->GetRole(3).skills->operator[](4).skillId, 77);
    EXPECT_EQ(Player()->GetRole(3).skills->operator[](4).skillLevel, 5);

    // The first stat block is stored whether or not window 25 is loaded; only its change text needs it.
    Deliver(4, 3, ByteWriter().U8(3).U8(3).U16(1).U16(2).U16(3).U16(4).U16(5));
    EXPECT_EQ(Player()->GetRole(3).points.attr1, 1);
    EXPECT_EQ(Player()->GetRole(3).points.attr5, 5);
    EXPECT_TRUE(TakeCalls().empty());
    LoadWindow(25, false);
    Deliver(4, 3, ByteWriter().U8(3).U8(3).U16(6).U16(7).U16(8).U16(9).U16(10));
    EXPECT_EQ(TakeCalls(), Lines{"Win25View.ShowStatChange({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10})"});
    EXPECT_EQ(Player()->GetRole(3).points.attr1, 6);

    Deliver(4, 3, ByteWriter().U8(4).U8(3).U16(11).U16(12).U16(13).U16(14).U16(15));
    EXPECT_EQ(Player()->GetRole(3).base2.attr2, 12);
    Deliver(4, 3, ByteWriter().U8(6).U8(3).U16(33).U32(4000));
    EXPECT_EQ(Player()->GetRole(3).level2.Level, 33);
    EXPECT_EQ(Player()->GetRole(3).level2.Exp, 4000u);

    // Kind 5 stores the copy unchanged; kinds 0 and 8 store nothing.
    const RoleRecord before = Player()->GetRole(3);
    Deliver(4, 3, ByteWriter().U8(5).U8(3).U8(99));
    Deliver(4, 3, ByteWriter().U8(0).U8(3));
    Deliver(4, 3, ByteWriter().U8(8).U8(3).U16(1));
    EXPECT_EQ(Player()->GetRole(3).roleId, before.roleId);
    EXPECT_EQ(Player()->GetRole(3).level2.Level, 33);

    // Kind 7: a new id and record; the main role changed and the main window shows its icon.
    LoadWindow(kWindowMain);
    TakeCalls();
    Deliver(4, 3, ByteWriter().U8(7).U8(3).U16(41).U16(2).U32(7));
    EXPECT_EQ(Player()->GetRole(3).roleId, 41);
    EXPECT_EQ(Player()->GetRole(3).level2.Exp, 7u);
    EXPECT_EQ(TakeCalls(), Lines{"MainWindow.RefreshRoleIcon()"});
    EXPECT_EQ(RoleListFilter::Instance()->GetMainRoleChanged(), 1);
}

TEST_F(Module4StateTest, LevelRecords)
{
    Player()->SetRole(0, [] {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 1;
        r.level = 4;
        return r;
    }(), false);
    struct Listener : IEventListener<ServerValue>
    {
        std::vector<std::pair<int, int>> seen;
        void OnEvent(const ServerValue& v) override { seen.emplace_back(v.value, v.data); }
    } levels;
    EventHub::Instance()->AddServerValueListener(&levels);
    Deliver(4, 10, ByteWriter().U16(5).U32(120));
    EXPECT_EQ(Player()->GetLevel(), 5);
    EXPECT_EQ(Player()->GetMainRoleExp(), 120u);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Win88Ctrl::Instance()->secondRowModel.GetPreviousLevel(), 4);
    // The same level: stored, nothing announced; the open windows refresh either way.
    LoadWindow(kWindowMain);
    LoadWindow(51, false);
    Deliver(4, 10, ByteWriter().U16(5).U32(130));
    EXPECT_EQ(Player()->GetMainRoleExp(), 130u);
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshPlayerInfo(true)", "MainMenuView.RefreshLevel()"}));
    // A record cut short does nothing.
    Deliver(4, 10, ByteWriter().U16(9));
    EXPECT_EQ(Player()->GetLevel(), 5);
    // A lower level (the server putting right what it told before) is stored and refreshes what a
    // level change does, but is no level reached; the level after it is one again.
    Deliver(4, 10, ByteWriter().U16(3).U32(10));
    EXPECT_EQ(Player()->GetLevel(), 3);
    EXPECT_EQ(Win88Ctrl::Instance()->secondRowModel.GetPreviousLevel(), 5);
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshPlayerInfo(true)", "MainMenuView.RefreshLevel()"}));
    Deliver(4, 10, ByteWriter().U16(5).U32(20));
    TakeCalls();
    EventHub::Instance()->RemoveServerValueListener(&levels);
    EXPECT_EQ(levels.seen, (std::vector<std::pair<int, int>>{{5, 120}, {5, 20}})) << "the hub hears of a level reached only";

    // Other roles' level records; role 0 needs the main window.
    Deliver(4, 11, ByteWriter().U16(2).U16(4).U16(20).U32(1).U16(0).U16(6).U32(2));
    EXPECT_EQ(Player()->GetRole(4).level, 20);
    EXPECT_EQ(Player()->GetLevel(), 6);
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshLevel()"}));
    ui.windows.erase(kWindowMain);
    Deliver(4, 11, ByteWriter().U16(2).U16(0).U16(7).U32(2).U16(4).U16(21).U32(1));
    EXPECT_EQ(Player()->GetLevel(), 7);
    EXPECT_EQ(Player()->GetRole(4).level, 21) << "a missing main window does not end the message";
}

TEST_F(Module4StateTest, SkillPagesAndPointTotal)
{
    ByteWriter tables;
    tables.U8(1).U8(2);
    for (int i = 0; i < 96; ++i)
        tables.U8(uint8_t(i));
    Deliver(4, 35, tables);
    ASSERT_TRUE(Player()->GetSkillPage(1));
    EXPECT_EQ(Player()->GetSkillPage(0)->operator[](47), 47);
    EXPECT_EQ(Player()->GetSkillPage(1)->operator[](0), 48);
    Deliver(4, 35, ByteWriter().U8(2).U8(1).U8(3).U8(200));
    EXPECT_EQ(Player()->GetSkillPage(1)->operator[](3), 200);
    // A table beyond the received ones changes nothing.
    Deliver(4, 35, ByteWriter().U8(2).U8(4).U8(3).U8(200));
    EXPECT_FALSE(Player()->GetSkillPage(4));

    int pointsRefreshes = 0;
    RoleListFilter::SetWindowRefresh(33, [&] { ++pointsRefreshes; });
    Deliver(4, 60, ByteWriter().U16(440));
    LoadWindow(33);
    Deliver(4, 60, ByteWriter().U16(450));
    RoleListFilter::SetWindowRefresh(33, nullptr);
    EXPECT_EQ(Player()->GetAmount328(), 450u);
    EXPECT_EQ(pointsRefreshes, 1) << "the points window is refreshed while shown";
}

TEST_F(Module4StateTest, AllFormations)
{
    for (int i = 0; i < 3; ++i)
        Player()->SetRole(i, [&] {
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = uint16_t(50 + i);
            return r;
        }(), false);
    ByteWriter w;
    w.U8(2);
    for (int f = 0; f < 3; ++f)
    {
        w.I32(f == 0 ? -1 : f * 10);
        for (int p = 0; p < 6; ++p)
            w.U8(p == 0 ? uint8_t(f) : 255).U8(p == 0 ? 4 : 255);
    }
    Deliver(4, 12, w);
    EXPECT_EQ(Player()->GetCurrentFormationIndex(), 2);
    EXPECT_EQ(Player()->GetFormationValue(0), -1);
    EXPECT_EQ(Player()->GetFormationValue(2), 20);
    EXPECT_EQ(Player()->GetFormationSlotValue(1, 0), 0x0401);
    EXPECT_EQ(Player()->GetRole(0).flag, 1) << "the roles of the formation current before the reply are busy";
    EXPECT_EQ(Player()->GetRole(2).flag, 0);
    EXPECT_TRUE(Player()->Loaded);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Win13Ctrl::Instance()->GetSelectedFormation(), 2) << "the selection follows the current formation";

    // A place cut short stays empty; a current index of 3 or more is ignored.
    Deliver(4, 12, ByteWriter().U8(7).I32(5).U8(1).U8(2).U8(0));
    EXPECT_EQ(Player()->GetCurrentFormationIndex(), 2);
    EXPECT_EQ(Player()->GetFormationValue(0), 5);
    EXPECT_EQ(Player()->GetFormationSlotValue(0, 0), 0x0201);
    EXPECT_EQ(Player()->GetFormationSlotValue(0, 1), 0xFFFF);
}

TEST_F(Module4StateTest, MainAmountsAndValuesByKind)
{
    Player()->SetCurrency1(10);
    Deliver(4, 100, ByteWriter().U32(3).U32(4));
    EXPECT_EQ(Player()->GetCurrency1(), 7u);
    EXPECT_EQ(Player()->GetCurrency2(), 7u);
    Deliver(4, 100, ByteWriter().U32(4294967295u).U32(1));
    EXPECT_EQ(Player()->GetCurrency1(), 0u);
    Deliver(4, 100, ByteWriter().U32(1).U32(1));
    TakeCalls();

    struct Case
    {
        uint8_t kind;
        uint32_t value;
        std::function<uint32_t()> read;
        uint32_t expected;
    } cases[] = {
        {12, 65636, [&] { return uint32_t(Player()->GetRoleCapacity()); }, 100},
        {13, 5, [&] { return Player()->GetCurrency3(); }, 5},
        {14, 60, [&] { return Player()->GetAmount14(); }, 60},
        {15, 0x1FF, [&] { return uint32_t(Player()->GetAmount15()); }, 0xFF},
        {16, 16, [&] { return Player()->GetAmount16(); }, 16},
        {17, 17, [&] { return Player()->GetAmount17(); }, 17},
        {18, 18, [&] { return Player()->GetAmount18(); }, 18},
        {19, 19, [&] { return Player()->GetAmount19(); }, 19},
        {20, 20, [&] { return Player()->GetAmount20(); }, 20},
        {21, 21, [&] { return Player()->GetAmount21(); }, 21},
        {22, 22, [&] { return Player()->GetAmount312(); }, 22},
        {23, 23, [&] { return Player()->GetAmount23(); }, 23},
        {24, 24, [&] { return Player()->GetAmount24(); }, 24},
        {30, 30, [&] { return Player()->GetCurrency4(); }, 30},
        {35, 35, [&] { return Player()->GetAmount328(); }, 35},
        {100, 1234, [&] { return Player()->GetTierPoints(); }, 1234},
        {101, 7, [&] { return uint32_t(Player()->GetTier()); }, 7},
        {11, 8, [&] { return uint32_t(Player()->GetBagCapacity()); }, 20},
    };
    for (const Case& c : cases)
    {
        Deliver(4, 101, ByteWriter().U8(c.kind).U32(c.value));
        EXPECT_EQ(c.read(), c.expected) << "kind " << int(c.kind);
    }
    TakeCalls();

    // Kind 27 stores nothing but the shown windows still refresh.
    const PlayerProfile before = Player()->GetProfile();
    LoadWindow(kWindowMain);
    LoadWindow(32);
    LoadWindow(78);
    Deliver(4, 101, ByteWriter().U8(27).U32(99));
    EXPECT_EQ(Player()->GetProfile().Currency3, before.Currency3);
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshPlayerInfo(true)", "Win32View.Refresh()"}));

    // Kind 14's gain is shown while window 80 shows its counter panel.
    UseText(28084, "T28084(%112&0%)");
    struct ShopView final : Win80View
    {
        void RefreshPanel() override {}
        void RefreshSlotGrid() override {}
        void RefreshSellPanel() override {}
        void AfterSell() override {}
        void RefreshGoodsGrid() override {}
        void SetCountdownText(const System::Ref<System::String>&) override {}
        void SetHintText(const System::Ref<System::String>&) override {}
        void SetRefreshButton(const System::Ref<System::String>&) override {}
        void Refresh(int32_t) override {}
    } shopView;
    LoadWindow(80);
    Win80View::Register(&shopView);
    Deliver(4, 101, ByteWriter().U8(14).U32(75));
    Win80View::Unregister(&shopView);
    EXPECT_EQ(TakeMessages(), Lines{"7:T28084(15)"});
    // Kind 13 refreshes the shown windows.
    TakeCalls();
    Deliver(4, 101, ByteWriter().U8(13).U32(9));
    Lines calls = TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + 2), (Lines{"MainWindow.RefreshPlayerInfo(true)", "Win32View.Refresh()"}));
}

TEST_F(Module4StateTest, TierChangesAreAnnouncedOnce)
{
    struct Listener : IEventListener<System::Ref<DirectRecord>>
    {
        std::vector<std::pair<int, int>> seen;
        void OnEvent(const System::Ref<DirectRecord>& record) override
        {
            if (System::Ref<TierChange> change = System::Cast<TierChange>(record))
                seen.emplace_back(change->OldTier, change->NewTier);
        }
    } listener;
    EventHub::Instance()->AddDirectRecordListener(&listener);
    Deliver(4, 101, ByteWriter().U8(101).U32(3));
    Deliver(4, 101, ByteWriter().U8(101).U32(3));
    EventHub::Instance()->RemoveDirectRecordListener(&listener);
    EXPECT_EQ(listener.seen, (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(Module4StateTest, FlagsAndCounters)
{
    Deliver(4, 102, ByteWriter().U16(2).U8(0x81));
    EXPECT_TRUE(Player()->HasFlag(17));
    EXPECT_TRUE(Player()->HasFlag(24));
    Deliver(4, 102, ByteWriter().U16(1024).U8(0xFF));
    EXPECT_FALSE(Player()->HasFlag(8192));

    Deliver(4, 103, ByteWriter().U8(1).U16(300));
    EXPECT_TRUE(Player()->HasFlag(300));
    Deliver(4, 103, ByteWriter().U8(3).U16(300));
    EXPECT_TRUE(Player()->HasFlag(300));
    Deliver(4, 103, ByteWriter().U8(2).U16(300));
    EXPECT_FALSE(Player()->HasFlag(300));
    // A flag set or cleared asks again for the activity's box counts.
    EXPECT_EQ(TakeCalls(), (Lines{"Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)",
                                  "Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)"}));

    struct Listener : IEventListener<PlayerSlotValue>
    {
        std::vector<PlayerSlotValue> changes;
        void OnEvent(const PlayerSlotValue& c) override { changes.push_back(c); }
    } listener;
    EventHub::Instance()->AddPlayerSlotValueListener(&listener);
    std::vector<LastCounterChange>& changes = listener.changes;
    Deliver(4, 104, ByteWriter().U8(4).U16(1500).U16(9));
    EXPECT_EQ(Player()->GetCounterEntryAt(4).Id, 1500);
    EXPECT_EQ(Player()->GetCounterEntryAt(4).Value, 9);
    // An entry cut short is not stored and is reported as id 0, value 0.
    Deliver(4, 104, ByteWriter().U8(5).U16(1600));
    EXPECT_EQ(Player()->GetCounterEntryAt(5).Id, 0);
    Deliver(4, 105, ByteWriter().U8(4));
    EXPECT_EQ(Player()->GetCounterEntryAt(4).Id, 0);
    Deliver(4, 105, ByteWriter().U8(200));
    EXPECT_EQ(TakeCalls(), (Lines{"Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)", "Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)"}));
    EventHub::Instance()->RemovePlayerSlotValueListener(&listener);
    ASSERT_EQ(changes.size(), 2u) << "stored, then cleared; a clear outside the list raises nothing";
    EXPECT_EQ(changes[1].Id, 1500);
    EXPECT_EQ(changes[1].Marker, 0);
}

TEST_F(Module4StateTest, ProfileTextsAndName)
{
    Deliver(4, 133, ByteWriter().Str("Onward").Str("Next time"));
    EXPECT_EQ(Player()->GetVictoryPhrase()->ToUtf8(), "Onward");
    EXPECT_EQ(Player()->GetDefeatPhrase()->ToUtf8(), "Next time");
    LoadWindow(14, false);
    LoadWindow(kWindowMain);
    Tools::Bytes name = ByteWriter().U16(6).Data();
    const Tools::Bytes fixed = ByteWriter().Fixed("Cao", 3);
    name.insert(name.end(), fixed.begin(), fixed.end());
    name.insert(name.end(), {0, 0, 0, 0, 0, 0});
    Deliver(4, 134, name);
    EXPECT_EQ(Player()->GetPlayerName()->ToUtf8(), "Cao");
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshPlayerInfo(true)"}));

    UseTexts({230670, 980112, 28079});
    NetManager::SetAwaitingReply(true);
    Deliver(4, 167, ByteWriter().U8(5));
    EXPECT_FALSE(NetManager::IsAwaitingReply());
    Deliver(4, 167, ByteWriter().U8(12));
    Deliver(4, 132, ByteWriter().U8(1));
    Deliver(4, 132, ByteWriter().U8(2));
    Deliver(4, 132, ByteWriter().U8(7));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T230670", "7:That could not be done.", "7:T980112", "7:T28079"}));
}

TEST_F(Module4StateTest, TimedEffectSlots)
{
    // Effect rows and the buff each gives (kind 14 with its buff row).
    System::Ref<System::Array<ActorEffectRow>> rows = System::Array<ActorEffectRow>::New(1);
    (*rows)[0] = NewRecord<ActorEffectRow>();
    (*rows)[0].id = 7;
    (*rows)[0].iconNumber = 77;
    ConfigTables::BuildChanceTable(rows);
    System::Ref<System::Array<EffectSetRow>> sets = System::Array<EffectSetRow>::New(1);
    (*sets)[0] = NewRecord<EffectSetRow>();
    (*sets)[0].id = 70;
    (*(*sets)[0].entries)[0].op = 33;
    (*(*sets)[0].entries)[0].param1 = 50;
    ConfigTables::FillEffectSetRows(sets);
    PlayerData::Tables().BuffDefinitionOf = [](uint16_t id) { return BuffDefinition{uint8_t(id == 7 ? 114 : 0), 70}; };
    Deliver(4, 116, ByteWriter().U8(2).U8(3).U16(7).F64(45000.5).U8(25).U16(7).F64(1));
    Win7Ctrl* effects = Win7Ctrl::Instance();
    EXPECT_EQ(effects->slots[3].Row.iconNumber, 77);
    EXPECT_EQ(effects->slots[3].Expiry, 45000.5);
    EXPECT_EQ(Player()->GetBuff(3).Kind, 14);
    EXPECT_EQ(Player()->GetBuff(3).Gain, 50);
    // A slot beyond the array ends the reply: the slots before it stay, nothing is refreshed.
    EXPECT_FALSE(effects->receivedFlag);
    EXPECT_TRUE(log.Contains("NetManager (4,116): effect slot 25 is outside the effect array"));
    EXPECT_TRUE(TakeCalls().empty());
    // No entries: still refreshed.
    Deliver(4, 116, ByteWriter().U8(0));
    EXPECT_EQ(TakeCalls(), (Lines{"SceneActor.RefreshMoveSpeed()"}));
    EXPECT_TRUE(effects->receivedFlag);

    // (4,151) returns to the main window for every result.
    for (uint8_t result : {1, 4})
    {
        EventScriptSystem::Instance()->SetCode(kScriptWaiting);
        Deliver(4, 151, ByteWriter().U8(result));
        EXPECT_FALSE(EventScriptSystem::Instance()->IsScriptRunning()); // the loaded script is dropped
        EXPECT_EQ(TakeCalls(), Lines{});
        EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, kWindowMain), result == 1 ? 1 : 2);
    }
}

TEST_F(Module4StateTest, RoleLogicReplies)
{
    // (4,22) refreshes the role detail window on success only.
    int detailRefreshes = 0;
    RoleListFilter::SetWindowRefresh(15, [&] { ++detailRefreshes; });
    LoadWindow(15);
    Deliver(4, 22, ByteWriter().U8(1));
    Deliver(4, 22, ByteWriter().U8(0));
    RoleListFilter::SetWindowRefresh(15, nullptr);
    EXPECT_EQ(detailRefreshes, 1);

    // (4,25) reaches the option controller: {index, value} pairs into its counters.
    Mod4Sub23Ctrl* options = Mod4Sub23Ctrl::Instance();
    options->counters.fill(0);
    Deliver(4, 25, ByteWriter().U8(2).U8(1).U8(4).U8(25).U8(9));
    EXPECT_EQ(options->counters[1], 4);
    EXPECT_EQ(options->counters[25], 9);
    options->counters.fill(0);
}
} // namespace
} // namespace Game

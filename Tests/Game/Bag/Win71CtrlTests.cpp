// The bag window's controller: pages, the window-80 selection, item use and its requests, bag
// expansion, and equipment staging sent as one (3,5) batch, checked against the test game server.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Text/Refusals.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace BagTest;

namespace
{

class Win71CtrlTest : public BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        FillRows({
            {kSword, 101, 2, 10, 1, 100, 200},
            {kSpear, 102, 3, 1, 1, 100, 200},
            {kArmour, 110, 1, 1, 2, 10, 20},
            {kRing, 114, 2, 1},
            {kShard, 116, 2, 0, 2, 1014, 0, 0, 0, 5},
            {kTonic, 166, 1, 0, 0, 0, 0, 0, 0, 1},
            {kCard, 154, 1},
            {kPack, 194, 1},
            {kPotion, 160, 1, 0, 0, 0, 0, 10},
        });
        UseTexts({20501, 20172, 20173, 31845, 28040, 38239, 21244, 980016, 21042, 28132, 20328, 28134, 21168, 31261});
        UseText(36165, "%112&0%%112&1%%112&2%");
        ctrl = Win71Ctrl::Instance();
        Player()->SetExtraBagSlots(20);
    }
    void Load(const std::vector<std::pair<uint16_t, RecordShape>>& records)
    {
        for (const auto& [slot, held] : records)
            Player()->SetEquipRecord(slot, MakeRecord(held));
        bag->Reload();
    }
    // The requests the client has sent since the last call, as (main, sub, payload).
    std::vector<Tools::ReceivedFrame> TakeRequests()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        size_t seen = 0;
        while (std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const size_t now = server.Received().size();
            if (now == seen && now > m_Taken)
                break;
            seen = now;
        }
        std::vector<Tools::ReceivedFrame> all = server.Received();
        std::vector<Tools::ReceivedFrame> fresh(all.begin() + static_cast<long>(std::min(m_Taken, all.size())), all.end());
        m_Taken = all.size();
        fresh.erase(std::remove_if(fresh.begin(), fresh.end(), [](const Tools::ReceivedFrame& f) { return f.main == 1; }),
                    fresh.end());
        return fresh;
    }
    void RoleWithDetail(uint8_t index, uint16_t level, std::vector<std::pair<int, uint16_t>> worn)
    {
        RoleRecord role = NewRecord<RoleRecord>();
        role.roleId = static_cast<uint16_t>(100 + index);
        role.level = level;
        Player()->SetRole(index, role, false);
        RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
        for (uint16_t& s : *detail.equipSlots)
            s = 0xFFFF;
        for (auto [pos, slot] : worn)
            detail.equipSlots->Data()[pos] = slot;
        Player()->SetRoleDetail(index, detail);
    }

    Win71Ctrl* ctrl = nullptr;
    size_t m_Taken = 0;
};

TEST_F(Win71CtrlTest, PagesOpenByNumberAndPage0KeepsAHistoryEntry)
{
    for (int32_t page : {5, -1})
        ctrl->OpenPage(page);
    EXPECT_TRUE(ui.events.empty());
    ctrl->OpenPage(0);
    ctrl->OpenPage(3);
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events[0].params, (std::vector<int32_t>{0}));
    EXPECT_EQ(ui.events[1].kind, RecordingGameUi::WindowEvent::kOpen);
    EXPECT_EQ(ui.events[1].params, (std::vector<int32_t>{3}));
}

TEST_F(Win71CtrlTest, TheSelectionHoldsAtMost255Entries)
{
    std::vector<std::pair<uint16_t, RecordShape>> swords;
    for (uint16_t s = 0; s < 300; ++s)
        swords.push_back({s, {kSword}});
    Player()->SetExtraBagSlots(300);
    Load(swords);
    const ItemInfoList all = bag->FindById(kSword);
    ctrl->SetPageItems(all);
    for (int i = 0; i < 255; ++i)
        ctrl->ToggleSelect(all[static_cast<size_t>(i)], i);
    EXPECT_EQ(ctrl->GetSelection().size(), 255u);
    EXPECT_TRUE(TakeMessages().empty());
    ctrl->ToggleSelect(all[255], 255);
    EXPECT_EQ(ctrl->GetSelection().size(), 255u);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T38239"}));
    // Tapping a selected record takes it out again.
    ctrl->ToggleSelect(all[0], 0);
    EXPECT_EQ(ctrl->GetSelection().size(), 254u);

    // Select-all on 300 records selects the first 255 without a message; a second press deselects.
    ctrl->ClearSelection();
    bool allSelected = false;
    ctrl->ToggleSelectAll(all, false, allSelected);
    EXPECT_EQ(ctrl->GetSelection().size(), 255u);
    EXPECT_TRUE(allSelected);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(ctrl->GetSelectedCount(), 255);
    ctrl->ToggleSelectAll(all, false, allSelected);
    EXPECT_TRUE(ctrl->GetSelection().empty());
    ctrl->ToggleSelectAll({}, false, allSelected);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21244"}));
}

TEST_F(Win71CtrlTest, AStackAsksForItsQuantityUnlessItIsOne)
{
    Load({{0, {kPotion, 30}}, {1, {kPotion, 1}}});
    ctrl->SetPageItems({bag->GetBySlot(0), bag->GetBySlot(1)});
    ctrl->ToggleSelect(bag->GetBySlot(1), 1);
    EXPECT_TRUE(ui.layoutDialogs.empty());
    EXPECT_TRUE(ctrl->IsSelected(*bag->GetBySlot(1)));
    ctrl->ToggleSelect(bag->GetBySlot(0), 0);
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    const LayoutDialog& slider = ui.layoutDialogs.back();
    EXPECT_EQ(slider.layout, LayoutDialog::kAmount);
    EXPECT_EQ(slider.title->ToUtf8(), "T20501");
    EXPECT_EQ((std::vector<int32_t>{slider.min, slider.max, slider.start}), (std::vector<int32_t>{1, 30, 30}));
    slider.onConfirm(12);
    EXPECT_EQ(bag->GetBySlot(0)->GetChosenCount(), 12);
    EXPECT_EQ(ctrl->GetSelectedCount(), 13);
    EXPECT_EQ(ctrl->GetSelectedValue(), 130u);
}

TEST_F(Win71CtrlTest, ItemUseSendsItsAmountByKind)
{
    Load({{0, {kShard, 5}}, {1, {kCard, 3}}, {2, {kTonic, 4}}, {3, {kPotion, 200}}, {4, {kPack, 80}}, {5, {kPotion, 100}}});
    TakeRequests();
    // A box whose pieces make exactly one use is used at once with its units per use.
    ctrl->UseItem(bag->GetBySlot(0));
    ctrl->UseItem(bag->GetBySlot(1));
    ctrl->UseItem(bag->GetBySlot(2));
    std::vector<Tools::ReceivedFrame> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].payload, (Bytes(ByteWriter().U16(kShard).U16(5))));
    EXPECT_EQ(sent[1].payload, (Bytes(ByteWriter().U16(kCard).U16(1))));
    EXPECT_EQ(sent[2].payload, (Bytes(ByteWriter().U16(kTonic).U16(1))));
    EXPECT_TRUE(ctrl->pendingGainFlag);

    // Ten box pieces: a slider from 1 to 2; choosing 2 sends 10.
    Load({{0, {kShard, 10}}});
    ctrl->UseItem(bag->GetBySlot(0));
    ASSERT_FALSE(ui.layoutDialogs.empty());
    EXPECT_EQ(ui.layoutDialogs.back().max, 2);
    ui.layoutDialogs.back().onConfirm(2);
    // 300 of another kind offer up to 255; a pack of 80 up to 50.
    ctrl->UseItem(bag->GetBySlot(3));
    EXPECT_EQ(ui.layoutDialogs.back().max, 255);
    ctrl->UseItem(bag->GetBySlot(4));
    EXPECT_EQ(ui.layoutDialogs.back().max, 50);
    ui.layoutDialogs.back().onConfirm(0); // a value below 1 counts as 1
    sent = TakeRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, (Bytes(ByteWriter().U16(kShard).U16(10))));
    EXPECT_EQ(sent[1].payload, (Bytes(ByteWriter().U16(kPack).U16(1))));

    // Below the required level nothing is used.
    FillRows({{kCard, 154, 1, 90}});
    Load({{1, {kCard, 3}}});
    ctrl->UseItem(bag->GetBySlot(1));
    EXPECT_EQ(TakeMessages().back(), "7:T31845");
    EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(Win71CtrlTest, TheGainOfAKind166UseIsToldOnceAfterTheServerConfirms)
{
    ItemRow tonic = MakeRow({kTonic, 166, 1, 0, 0, 0, 0, 0, 0, 1});
    tonic.mainAttrs->Data()[0] = ItemMainAttr{static_cast<uint8_t>(60), 25, 0}; // 25 of item 60 per use
    ItemRow gold = MakeRow({60, 3, 1});
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(2);
    rows->Data()[0] = tonic;
    rows->Data()[1] = gold;
    ConfigTables::FillItemRows(rows);
    UseText(30060, "Gold");
    UseText(21168, "%112&0% x%112&1%");
    Load({{0, {kTonic, 4}}});
    ctrl->UseItem(bag->GetBySlot(0));
    ctrl->ShowPendingGainMessage();
    ctrl->ShowPendingGainMessage();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:Gold x25"}));
}

// A use the server takes says what was used, unless it tells a gain or an effect of its own; a use it
// refuses says so in words instead of only in the log.
TEST_F(Win71CtrlTest, AUseTakenSaysWhatWasUsedAndARefusedOneSaysSo)
{
    UseText(99625, "{0} used.");
    UseText(Game::GameUtil::kRefusalText, "Refused.");
    Load({{1, {kCard, 3}}, {2, {kTonic, 4}}});
    ctrl->UseItem(bag->GetBySlot(1));
    TakeMessages();
    const std::string name = ctrl->currentItem->GetName()->ToUtf8();
    Deliver(3, 3, ByteWriter().U8(1));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:" + name + " used."}));
    ctrl->UseItem(bag->GetBySlot(1));
    Deliver(3, 3, ByteWriter().U8(4));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:Refused."}));
    // A gain's use tells what it gave, not what was used.
    ctrl->UseItem(bag->GetBySlot(2));
    TakeMessages();
    Deliver(3, 3, ByteWriter().U8(1));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Win71CtrlTest, BagExpansionDecidesOnTheValueCachesAnswer)
{
    // A first use: nothing is known, so nothing is decided until the cache answers step 3 of 5.
    ctrl->AskExpandBag();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(ui.layoutDialogs.empty());
    Deliver(4, 106, ByteWriter().U8(1).U8(101).U8(3).U8(5));
    EXPECT_EQ(ctrl->expansionStep, 3);
    EXPECT_EQ(ctrl->expansionMax, 5);
    EXPECT_TRUE(TakeMessages().empty());
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(ui.layoutDialogs.back().layout, LayoutDialog::kItems);
    EXPECT_EQ(ui.layoutDialogs.back().title->ToUtf8(), "T28132");
    EXPECT_EQ(ui.layoutDialogs.back().lines[0].iconItemId, 3);
    // Held now: the offer comes at once. Fully expanded (5 of 5): text 21042 and no offer.
    ctrl->AskExpandBag();
    EXPECT_EQ(ui.layoutDialogs.size(), 2u);
    Deliver(4, 106, ByteWriter().U8(1).U8(101).U8(5).U8(5));
    TakeMessages();
    ctrl->AskExpandBag();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21042"}));
    EXPECT_EQ(ui.layoutDialogs.size(), 2u);
}

TEST_F(Win71CtrlTest, StagedEquipmentIsSentOnceOnLeavingAndCommitted)
{
    Load({{0, {kSword, 1, 0, 150, 0, 0}}, {1, {kSpear}}, {2, {kRing, 1, 0, 0, 0, 255}}, {3, {kRing, 1, 0, 0, 0, 255}},
          {4, {kArmour, 1, 0, 10, 0, 1}}});
    RoleWithDetail(0, 30, {{0, 0}});
    RoleWithDetail(1, 30, {{1, 4}});
    TakeRequests();

    // Role 0: the spear replaces the worn sword at position 0.
    ctrl->StageEquip(0, 0, 0, bag->GetBySlot(1));
    EXPECT_EQ(bag->GetBySlot(1)->GetHolder(), 0);
    EXPECT_FALSE(bag->GetBySlot(0)->IsAssigned());
    EXPECT_EQ(Player()->GetEquipRecord(1).holder, 0);
    // Two rings claim position 7 first, then 7 again: they end at positions 6 and 7.
    ctrl->StageEquip(0xFFFF, 0, 7, bag->GetBySlot(2));
    ctrl->StageEquip(0xFFFF, 0, 7, bag->GetBySlot(3));
    // Role 1's armour goes to role 0.
    ctrl->StageEquip(0xFFFF, 0, 1, bag->GetBySlot(4));
    EXPECT_EQ(bag->GetBySlot(4)->GetHolder(), 0);

    ctrl->FlushEquipChanges();
    std::vector<Tools::ReceivedFrame> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sub, 5);
    EXPECT_EQ(sent[0].payload,
              (Bytes(ByteWriter().U8(4).U8(0).U8(0).U16(1).U8(0).U8(1).U16(4).U8(0).U8(6).U16(2).U8(0).U8(7).U16(3))));
    EXPECT_FALSE(ctrl->equipEditFlag);

    // A refused commit keeps everything; a successful one makes sent = current, so nothing is resent.
    Deliver(3, 5, ByteWriter().U8(2));
    ctrl->equipEditFlag = true;
    ctrl->FlushEquipChanges();
    EXPECT_EQ(TakeRequests().size(), 1u);
    Deliver(3, 5, ByteWriter().U8(1));
    ctrl->equipEditFlag = true;
    ctrl->FlushEquipChanges();
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_FALSE(ctrl->equipEditFlag);
}

// A role leaving the roster: each record it wears comes off in a (3,5) of its own (the second ring
// at the position it sits at), once; a record it does not wear stays where it is. Clearing the lists
// sends what else was staged and forgets every role's records, so a role at that index later starts
// from what it wears.
TEST_F(Win71CtrlTest, RecordsComeOffARoleOneRequestEachAndClearingTheListsSendsWhatWasStaged)
{
    Load({{0, {kSword, 1, 0, 150, 0, 1}}, {2, {kRing, 1, 0, 0, 0, 1}}, {3, {kRing, 1, 0, 0, 0, 1}}, {4, {kArmour, 1, 0, 10, 0, 0}},
          {5, {kSpear}}, {6, {kCard, 1, 0, 0, 0, 1}}});
    RoleWithDetail(0, 30, {{1, 4}});
    RoleWithDetail(1, 30, {{0, 0}, {6, 2}, {7, 3}});
    TakeRequests();
    const struct
    {
        uint16_t slot;
        uint8_t role;
        uint8_t position;
        int32_t sentPosition; // -1: nothing sent
        uint8_t holderAfter;
    } cases[] = {
        {3, 1, 6, 7, 255},       // the second ring: its kind says 6, it sits at 7
        {0, 1, 0, 0, 255},       // the sword
        {4, 1, 1, -1, 0},        // role 0's armour: not role 1's to take off
        {0xFFFF, 1, 0, -1, 255}, // no record
        {0, 1, 0, -1, 255},      // already off
        {6, 1, 0, -1, 255},      // a card the role holds: at no position, so it only comes off here
    };
    for (const auto& c : cases)
    {
        ctrl->HandleUnequip(c.slot, c.role, c.position, bag->GetBySlot(c.slot));
        const std::vector<Tools::ReceivedFrame> sent = TakeRequests();
        if (c.sentPosition < 0)
            EXPECT_TRUE(sent.empty()) << c.slot;
        else
        {
            ASSERT_EQ(sent.size(), 1u) << c.slot;
            EXPECT_EQ(sent[0].sub, 5);
            EXPECT_EQ(sent[0].payload, Bytes(ByteWriter().U8(1).U8(c.role).U8(static_cast<uint8_t>(c.sentPosition)).U16(0xFFFF)))
                << c.slot;
        }
        if (c.slot != 0xFFFF)
        {
            EXPECT_EQ(Player()->GetEquipRecord(c.slot).holder, c.holderAfter) << c.slot;
            EXPECT_EQ(bag->GetBySlot(c.slot)->GetHolder(), c.holderAfter) << c.slot;
        }
    }
    EXPECT_EQ(Player()->GetEquipRecord(2).holder, 1) << "the first ring stays on";
    // What came off was told: a later flush sends nothing.
    ctrl->equipEditFlag = true;
    ctrl->FlushEquipChanges();
    EXPECT_TRUE(TakeRequests().empty());

    // The spear staged on role 0 and not sent yet goes before the lists are forgotten.
    ctrl->StageEquip(0xFFFF, 0, 0, bag->GetBySlot(5));
    ctrl->ClearLists();
    std::vector<Tools::ReceivedFrame> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, Bytes(ByteWriter().U8(1).U8(0).U8(0).U16(5)));
    EXPECT_TRUE(ctrl->GetAllSlotChanges().empty());
    EXPECT_FALSE(ctrl->equipEditFlag);
    EXPECT_EQ(ctrl->roleIndex, 0);
    EXPECT_EQ(ctrl->position, 0);
    ctrl->ClearLists();
    EXPECT_TRUE(TakeRequests().empty()) << "nothing staged, nothing sent";
    // A role at index 1 again starts from what it wears.
    RoleWithDetail(1, 30, {{6, 2}});
    ctrl->roleIndex = 1;
    EXPECT_EQ(ctrl->GetRoleSlotChanges()[6].current.slotId, 2);
    EXPECT_EQ(ctrl->GetRoleSlotChanges()[0].current.slotId, SlotRef::kNone);
}

TEST_F(Win71CtrlTest, AutoEquipPicksTheStrongestFreeCandidates)
{
    FillRows({{kSword, 101, 1, 10, 1, 100, 200}, {kSpear, 101, 3, 1, 1, 100, 200}, {kArmour, 110, 1, 1, 2, 10, 20}});
    RoleRow row = NewRecord<RoleRow>();
    row.id = 100;
    row.value32 = 0x0001; // weapon kind 101
    Ref<Array<RoleRow>> roles = Array<RoleRow>::New(1);
    roles->Data()[0] = row;
    ConfigTables::FillRoleRows(roles);
    Load({{0, {kSword, 1, 0, 150, 0, 0}}, {1, {kSpear, 1, 0, 200}}});
    RoleWithDetail(0, 30, {{0, 0}});
    EXPECT_TRUE(ctrl->HasBetterEquipment(0));
    EXPECT_TRUE(ctrl->CheckPositionBetter(0, 0));
    EXPECT_FALSE(ctrl->CheckPositionBetter(0, 1)); // nothing for the armour position
    ctrl->AutoEquipRole(0);
    EXPECT_EQ(bag->GetBySlot(1)->GetHolder(), 0);
    EXPECT_FALSE(bag->GetBySlot(0)->IsAssigned());
    // Nothing better left: the last position's message.
    UseTexts({21179, 20440, 20127});
    ctrl->AutoEquipRole(0);
    EXPECT_FALSE(TakeMessages().empty());
}

TEST_F(Win71CtrlTest, Window133ListsOnlyFreePlainCopiesWithThePinnedOneFirst)
{
    Load({{0, {kSword}}, {1, {kSword, 1, 0, 0, 0, 2}}, {2, {kSword, 1, 0, 0, 0, 255, 3}}, {3, {kSword}}, {4, {kSword}}});
    EXPECT_TRUE(ctrl->OpenWin133List(kSword, 3, 4));
    ASSERT_EQ(ctrl->GetPageItemCount(), 2);
    EXPECT_EQ(ctrl->pageItems[0]->GetSlotId(), 4);
    EXPECT_EQ(ctrl->pageItems[1]->GetSlotId(), 0);
    EXPECT_EQ(ctrl->win133Slot, 4);
    EXPECT_FALSE(ctrl->OpenWin133List(kSpear, -1, -1));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T980016"}));
}
} // namespace

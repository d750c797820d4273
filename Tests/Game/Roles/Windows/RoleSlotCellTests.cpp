// List cells handing their objects to the open role view's three slots.

#include "Game/Bag/Win84Ctrl.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Roles/RoleDetailView.h"
#include "Game/Roles/Win22View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleSlotCell.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;

class RoleSlotCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
    }
    void TearDown() override { ReplySink::ResetSeams(); }
    static RoleSlotCell Cell(const char* name) { return RoleSlotCell{String::New(name)}; }
    RecordingGameUi ui;
};

TEST_F(RoleSlotCellTest, CellsGoToTheShownDetailViewElseToTheGrowthViewAndALiveSlotObjectStays)
{
    Cell("a").Fill(1); // neither window is loaded
    EXPECT_FALSE(RoleDetailView::Instance()->slotObjects.slots[1]);
    EXPECT_FALSE(Win22View::Instance()->slotObjects.slots[1]);

    ui.windows[15] = String::New("window 15");
    ui.windows[22] = String::New("window 22");
    Cell("b").Fill(4); // window 15 loaded but not shown: window 22 takes it
    ASSERT_TRUE(Win22View::Instance()->slotObjects.slots[1]);
    EXPECT_FALSE(RoleDetailView::Instance()->slotObjects.slots[1]);

    ui.shown.insert(15);
    Cell("c").Fill(1);
    Cell("d").Fill(4); // same slot: the live object of position 1 stays
    Cell("e").Fill(5);
    const auto& slots = RoleDetailView::Instance()->slotObjects.slots;
    EXPECT_EQ(System::As<String>(slots[1])->ToUtf8(), "c");
    EXPECT_EQ(System::As<String>(slots[2])->ToUtf8(), "e");
    EXPECT_FALSE(slots[0]);
}

// A reward entry's click: an item (kind 0) shows its tip, any other kind opens the role picker
// with the entry's id; the id is read low byte first from bytes 2-3.
TEST_F(RoleSlotCellTest, RewardEntriesShowTheItemTipOrOpenTheRolePicker)
{
    ItemRow row = NewRecord<ItemRow>();
    row.id = 0x0203;
    row.kind = 60;
    ConfigTables::FillItemRows(System::Array<ItemRow>::From({row}));
    RewardEntryClick{{0, 9, 0x03, 0x02}}();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 84), 1);
    EXPECT_EQ(Win84Ctrl::Instance()->GetItem()->GetItemId(), 0x0203);

    RoleListFilter::Instance()->OpenRolePicker(1, [] {});
    ui.events.clear();
    RewardEntryClick{{1, 0, 0x2C, 0x01}}();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kOpen);
    EXPECT_EQ(ui.events[0].id, 17);
    EXPECT_EQ(RoleListFilter::Instance()->GetPickerContext(), 300);
    EXPECT_FALSE(RoleListFilter::Instance()->pickerCallback); // no result callback
    ConfigTables::ResetRowsForTests();
    RoleListFilter::Release();
}
} // namespace
} // namespace Game

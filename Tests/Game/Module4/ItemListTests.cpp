// The item list popup's list and show state (window 6) and the item preview's pairs, entries and
// callbacks (window 89).
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
class ItemListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        Ref<Array<ItemRow>> rows = Array<ItemRow>::New(3);
        const uint8_t kinds[3][2] = {{5, 2}, {3, 1}, {101, 3}};
        for (int i = 0; i < 3; ++i)
        {
            rows->Data()[i] = NewRecord<ItemRow>();
            rows->Data()[i].id = static_cast<uint16_t>(500 + i);
            rows->Data()[i].kind = kinds[i][0];
            rows->Data()[i].quality = kinds[i][1];
        }
        ConfigTables::FillItemRows(rows);
    }
    void TearDown() override
    {
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
    }
    RecordingGameUi ui;
};

TEST_F(ItemListTest, TheListIsKeptAndShownThroughTheHistoryOrDirectly)
{
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    const std::vector<ItemDisplayEntry>& list = popup->SetList({{500, 1}, {501, 2}, {502, 1}, {0, 5}}, false);
    ASSERT_EQ(popup->Count(), 3);
    EXPECT_EQ(list.front().itemId, 501); // kind 3 first
    EXPECT_EQ(popup->GetEntry(2).itemId, 502);
    EXPECT_EQ(popup->GetEntry(3).itemId, 0); // outside: all empty
    EXPECT_FALSE(popup->IsRevealing());
    popup->SetList({{500, 1}}, true, true);
    EXPECT_TRUE(popup->IsRevealing());

    popup->Show(System::String::New("Title"), false, 27);
    EXPECT_EQ(popup->effectId, 27);
    EXPECT_FALSE(popup->useCustomHint);
    popup->ShowWithHint(System::String::New("Hint"), System::String::New("Other"), true);
    EXPECT_EQ(popup->effectId, 27); // kept
    EXPECT_TRUE(popup->useCustomHint);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 6), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 6), 1);
}

TEST_F(ItemListTest, ThePreviewKeepsNonZeroPairsAndRunsItsCloseCallbackOnce)
{
    Win89Ctrl* preview = Win89Ctrl::Instance();
    preview->SetCounts({{0, 3}, {500, 5}, {29, 1}});
    EXPECT_EQ(preview->items, (std::vector<std::pair<uint16_t, uint32_t>>{{500, 5}, {29, 1}}));
    int closes = 0, confirms = 0;
    preview->ShowItemList(System::String::New("T"), System::String::New("Body"), nullptr, [&] { ++confirms; }, [&] { ++closes; });
    EXPECT_TRUE(preview->hasConfirm);
    // Pair 29 is never listed: its grid cell stays hidden (the count follows the pairs).
    EXPECT_EQ(preview->rewards.size(), 1u);
    preview->OnConfirm();
    preview->OnClose();
    preview->OnClose();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 89), 2);
    preview->ShowItemList(System::String::New("T"), nullptr, nullptr);
    EXPECT_FALSE(preview->hasConfirm);
    preview->OnConfirm(); // no callback: nothing
}
} // namespace

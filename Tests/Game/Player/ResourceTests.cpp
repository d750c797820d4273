#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

using namespace System;
using namespace Game;

namespace
{
class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
        table = ConfigTables::TextTable::New();
        for (int32_t id : {28098, 28083, 20004, 210529, 30007})
            table->set_Item(id, String::New("[" + std::to_string(id) + "]"));
        table->set_Item(20878, String::New(u"not enough %112&0%"));
        ConfigTables::SetTextTable(table);
    }
    void TearDown() override
    {
        GetResourceHooks() = ResourceHooks{};
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
    }
    Ref<ConfigTables::TextTable> table;
    RecordingGameUi ui;
};
} // namespace

TEST_F(ResourceTest, AmountsByKind)
{
    PlayerData* p = PlayerData::Instance();
    p->SetMainCurrency(10, 5);
    p->SetCurrency3(33);
    p->SetCurrency4(44);
    RoleRecord main = NewRecord<RoleRecord>();
    main.roleId = 1;
    main.exp = 66;
    p->SetRole(0, main, false);
    p->SetExtraBagSlots(8);
    GetResourceHooks().Mod4Sub40Value = [] { return 4040u; };
    const struct
    {
        int32_t kind;
        uint32_t amount;
    } cases[] = {{1, 15}, {2, 0}, {3, 33}, {11, 33}, {16, 44}, {17, 44}, {6, 66}, {12, 66},
                 {38, 8}, {45, 0}, {46, 4040}, {0, 0}, {50, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil::GetResourceAmount(c.kind), c.amount) << c.kind;
    EXPECT_TRUE(GameUtil::HasResource(1, 0));
    EXPECT_TRUE(GameUtil::HasResource(1, 15));
    EXPECT_FALSE(GameUtil::HasResource(1, 16));
}

TEST_F(ResourceTest, Shortfalls)
{
    GameUtil::ShowNotEnough(4); // a dialog whose button only closes it
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "[28098]");
    EXPECT_EQ(ui.dialogs[0].body, "[28083]");
    EXPECT_EQ(ui.dialogs[0].button, "");
    EXPECT_FALSE(ui.dialogs[0].onButton);
    EXPECT_EQ(ui.dialogs[0].mode, 4);

    GameUtil::ShowNotEnough(43);
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].button, "[20004]");
    ui.PressDialogButton();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 138), 1);
    EXPECT_EQ(ui.events.back().params, std::vector<int32_t>{5});

    ItemRow item = NewRecord<ItemRow>();
    item.id = 2;
    item.nameTextId = 30007;
    auto items = Array<ItemRow>::New(1);
    (*items)[0] = item;
    ConfigTables::FillItemRows(items);
    GameUtil::ShowNotEnough(2); // no dialog of its own: the item tip
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "not enough [30007]");
    EXPECT_EQ(ui.messages[0].type, 7);
}

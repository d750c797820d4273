// The handler table of the module-10 rows: a record per row in table order with the kind and argument
// of its handler code, filed by category and, but for kind 16000, by kind; each fill makes them again.

#include "Game/PlayerGroup/HandlerTableCtrl.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
System::Ref<System::List<Mod10Row>> HandlerRows(const std::vector<Mod10Row>& rows)
{
    auto list = System::List<Mod10Row>::New();
    for (const Mod10Row& row : rows)
        list->Add(row);
    return list;
}

Mod10Row HandlerRow(uint8_t id, uint8_t category, uint16_t handlerCode, uint32_t state = 0)
{
    Mod10Row row{};
    row.id = id;
    row.category = category;
    row.handlerCode = handlerCode;
    row.value12 = state;
    return row;
}

std::vector<uint8_t> Ids(const std::vector<HandlerRecord>& records)
{
    std::vector<uint8_t> ids;
    for (const HandlerRecord& r : records)
        ids.push_back(r.row.id);
    return ids;
}

struct HandlerTableTest : ::testing::Test
{
    void SetUp() override { HandlerTableCtrl::Release(); }
    void TearDown() override { HandlerTableCtrl::Release(); }
};
} // namespace

TEST_F(HandlerTableTest, EachRowGetsTheKindAndArgumentOfItsCodeAndIsFiledByCategoryAndKind)
{
    HandlerTableCtrl* ctrl = HandlerTableCtrl::Instance();
    ctrl->LoadRows(HandlerRows({HandlerRow(4, 1, 3007, 77), HandlerRow(2, 2, 16005), HandlerRow(9, 1, 3999),
                                HandlerRow(5, 3, 999), HandlerRow(6, 2, 0)}));
    const struct
    {
        uint8_t id;
        uint16_t kind;
        uint16_t argument;
        uint32_t state;
    } expected[] = {{4, 3000, 7, 77}, {2, 16000, 5, 0}, {9, 3000, 999, 0}, {5, 0, 999, 0}, {6, 0, 0, 0}};
    const std::vector<HandlerRecord>& records = ctrl->GetRecords();
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].row.id, expected[i].id) << i;
        EXPECT_EQ(records[i].kind, expected[i].kind) << i;
        EXPECT_EQ(records[i].argument, expected[i].argument) << i;
        EXPECT_EQ(records[i].state, expected[i].state) << i;
    }
    EXPECT_EQ(Ids(ctrl->GetCategory(1)), (std::vector<uint8_t>{4, 9}));
    EXPECT_EQ(Ids(ctrl->GetCategory(2)), (std::vector<uint8_t>{2, 6}));
    EXPECT_TRUE(ctrl->GetCategory(7).empty());
    EXPECT_EQ(Ids(ctrl->GetByKind(3000)), (std::vector<uint8_t>{4, 9}));
    EXPECT_EQ(Ids(ctrl->GetByKind(0)), (std::vector<uint8_t>{5, 6}));
    EXPECT_TRUE(ctrl->GetByKind(16000).empty()) << "kind 16000 is kept with its row only";

    // A later fill replaces the records; none leaves none.
    ctrl->LoadRows(HandlerRows({HandlerRow(1, 2, 16001)}));
    EXPECT_EQ(Ids(ctrl->GetRecords()), (std::vector<uint8_t>{1}));
    EXPECT_TRUE(ctrl->GetCategory(1).empty());
    EXPECT_TRUE(ctrl->GetByKind(3000).empty());
    ctrl->LoadRows(nullptr);
    EXPECT_TRUE(ctrl->GetRecords().empty());
}
} // namespace Game

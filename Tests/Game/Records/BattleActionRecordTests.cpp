// Battle actions: defaults, copies that never share parameters, and the row and list conversions.

#include "Game/Records/BattleActionRecords.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

using namespace System;
using namespace Game;

namespace
{
BattleAction BaNumbered(int32_t n)
{
    BattleAction a{};
    a.InitDefaults();
    a.Kind = static_cast<uint16_t>(n);
    a.Value7 = -n;
    a.Byte5 = static_cast<uint8_t>(n + 1);
    for (int32_t i = 0; i < BattleAction::kParamCount; ++i)
        (*a.Params)[i] = n * 100 + i;
    return a;
}

BattleActionList BaList(int32_t count)
{
    BattleActionList list{};
    list.Id = 7;
    list.Group = 3;
    list.Actions = Array<BattleAction>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*list.Actions)[i] = BaNumbered(i + 1);
    return list;
}
} // namespace

TEST(BattleActionRecords, DefaultsAndCopies)
{
    BattleAction fresh{};
    fresh.InitDefaults();
    ASSERT_TRUE(fresh.Params);
    EXPECT_EQ(fresh.Params->GetLength(), 10);
    for (int32_t p : *fresh.Params)
        EXPECT_EQ(p, 0);

    BattleAction source = BaNumbered(4);
    BattleAction copy{};
    copy.CopyFrom(source);
    EXPECT_NE(copy.Params.Get(), source.Params.Get());
    EXPECT_EQ(copy.Kind, 4);
    EXPECT_EQ(copy.Value7, -4);
    EXPECT_EQ(copy.Byte5, 5);
    (*source.Params)[9] = 1;
    EXPECT_EQ((*copy.Params)[9], 409);

    // A parameter array that is missing or short is refused and the target keeps its values.
    BattleAction shortSource = BaNumbered(2);
    shortSource.Params = Array<int32_t>::New(9);
    EXPECT_THROW(copy.CopyFrom(shortSource), ManagedException);
    shortSource.Params = nullptr;
    EXPECT_THROW(copy.CopyFrom(shortSource), ManagedException);
    EXPECT_EQ(copy.Kind, 4);
    EXPECT_EQ((*copy.Params)[0], 400);
}

TEST(BattleActionRecords, RowFromList)
{
    for (int32_t count : {0, 3, 30, 32})
    {
        BattleActionList list = BaList(count);
        BattleActionTableRow row = BattleActionTableRow::FromList(list);
        EXPECT_EQ(row.Id, 7);
        EXPECT_EQ(row.Group, 3);
        EXPECT_EQ(row.Count, count); // beyond 30 the count is kept, the slots stop at 30
        ASSERT_EQ(row.Actions->GetLength(), 30);
        for (int32_t i = 0; i < 30; ++i)
        {
            const BattleAction& a = (*row.Actions)[i];
            ASSERT_TRUE(a.Params);
            EXPECT_EQ(a.Params->GetLength(), 10);
            if (i < count)
            {
                EXPECT_EQ(a.Kind, i + 1);
                EXPECT_EQ((*a.Params)[3], (i + 1) * 100 + 3);
                EXPECT_NE(a.Params.Get(), (*list.Actions)[i].Params.Get());
            }
            else
            {
                EXPECT_EQ(a.Kind, 0);
                EXPECT_EQ((*a.Params)[3], 0);
            }
        }
    }
}

TEST(BattleActionRecords, ListFromRowAndEditors)
{
    BattleActionTableRow row = BattleActionTableRow::FromList(BaList(30));
    for (int32_t count : {-1, 0, 2, 30})
    {
        row.Count = count;
        BattleActionList list = BattleActionList::FromRow(row);
        EXPECT_EQ(list.Id, 7);
        ASSERT_EQ(list.Actions->GetLength(), count > 0 ? count : 0);
        for (int32_t i = 0; i < list.Actions->GetLength(); ++i)
        {
            EXPECT_EQ((*list.Actions)[i].Kind, i + 1);
            EXPECT_NE((*list.Actions)[i].Params.Get(), (*row.Actions)[i].Params.Get());
        }
    }
    // A stored count beyond the 30 stored actions is a data error, not a read past the array.
    row.Count = 31;
    EXPECT_THROW(BattleActionList::FromRow(row), ManagedException);

    const BattleAction a = BaNumbered(8);
    const BattleAction b = BaNumbered(9);
    BattleActionList edited = BattleActionList::FromEditors(12, 2, {&a, &b, &a});
    EXPECT_EQ(edited.Id, 12);
    EXPECT_EQ(edited.Group, 2);
    ASSERT_EQ(edited.Actions->GetLength(), 3);
    EXPECT_EQ((*edited.Actions)[1].Kind, 9);
    EXPECT_EQ((*edited.Actions)[2].Kind, 8);
    EXPECT_NE((*edited.Actions)[0].Params.Get(), (*edited.Actions)[2].Params.Get());
}

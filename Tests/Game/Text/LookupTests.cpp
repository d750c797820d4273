#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Dictionary.h"

#include <gtest/gtest.h>

using namespace System;
namespace GameUtil = Game::GameUtil;

TEST(GameUtilLookups, TextIds)
{
    EXPECT_EQ(GameUtil::OffsetTextIdM(0), 20000);
    EXPECT_EQ(GameUtil::OffsetTextIdM(15), 26015);
    EXPECT_EQ(GameUtil::OffsetTextIdM(16), 36230);
    EXPECT_EQ(GameUtil::OffsetTextIdN(15), 26044);
    EXPECT_EQ(GameUtil::OffsetTextIdN(16), 36225);
    EXPECT_EQ(GameUtil::OffsetTextIdO(5), 21444);
    EXPECT_EQ(GameUtil::OffsetTextIdO(6), 0);
    int32_t flags = 0x5;
    GameUtil::OrBits(0x2, flags);
    GameUtil::XorBits(0x1, flags);
    EXPECT_EQ(flags, 0x6);
}

TEST(GameUtilLookups, Texts)
{
    auto table = Game::ConfigTables::TextTable::New();
    table->set_Item(20000, String::New("zero"));
    table->set_Item(26044, String::New("n15"));
    table->set_Item(22006, String::New("four"));
    table->set_Item(21288, String::New("alt %112&0%"));
    Game::ConfigTables::SetTextTable(table);
    EXPECT_EQ(GameUtil::OffsetTextM(0)->ToUtf8(), "");
    EXPECT_EQ(GameUtil::OffsetTextN(15)->ToUtf8(), "n15");
    EXPECT_EQ(GameUtil::GetChannelLabel(4)->ToUtf8(), "four");
    EXPECT_EQ(GameUtil::GetChannelLabel(7)->ToUtf8(), "");
    EXPECT_EQ(GameUtil::FormatKindText(1, String::New("x"), true)->ToUtf8(), "alt x");
    EXPECT_EQ(GameUtil::FormatKindText(3, String::New("x"), true)->ToUtf8(), "");
    EXPECT_EQ(GameUtil::FormatOneBased(0)->ToUtf8(), "No.1");
    Game::ConfigTables::SetTextTable(nullptr);
}

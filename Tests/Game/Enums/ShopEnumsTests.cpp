#include "Game/Enums/EnumUtil.h"
#include "Game/Enums/GameEnums.h"
#include "Game/Enums/ShopEnums.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Game;

namespace
{
template<class T>
std::vector<int32_t> OrderedValues()
{
    std::vector<int32_t> out;
    const System::Ref<System::Array<T>> values = EnumUtil::GetOrderedValues<T>();
    for (T v : *values)
        out.push_back(static_cast<int32_t>(v));
    return out;
}
} // namespace

TEST(ShopEnums, TheNoneMemberComesLastInDeclaredOrder)
{
    EXPECT_EQ(OrderedValues<GoldIngotGoodsCategory>(), (std::vector<int32_t>{1, 2, 3, 4, 5, 22, 255}));
    EXPECT_EQ(EnumUtil::GetIndex(GoldIngotGoodsCategory::None), 6);
    EXPECT_EQ(EnumUtil::FromIndex<BlacksmithTradeMode>(0), BlacksmithTradeMode::Buy);
    EXPECT_EQ(static_cast<int32_t>(EnumUtil::FromIndex<BlacksmithTradeMode>(1)), 32);
    EXPECT_EQ(static_cast<int32_t>(EnumUtil::FromIndex<GroceryTradeMode>(0)), 32);
    EXPECT_EQ(static_cast<int32_t>(EnumUtil::FromIndex<GroceryTradeMode>(1)), 33);
    EXPECT_EQ(EnumUtil::FromIndex<GeneralStoreTab>(0), GeneralStoreTab::MeritOffice);
    EXPECT_EQ(EnumUtil::FromIndex<GeneralStoreTab>(2), GeneralStoreTab::HonourShop);
    EXPECT_EQ(EnumUtil::GetIndex(ExchangeGoodsCategory::Goods), 0);
    EXPECT_EQ(EnumUtil::GetIndex(Win18Page::Equipment), 1);
    for (int32_t i = 0; i < 13; ++i)
        EXPECT_EQ(EnumUtil::GetValueAt<DefinitionSlot>(i), i);
}

TEST(ShopEnums, TextsAndTheTradePanelsRestoreOrder)
{
    EXPECT_EQ(EnumUtil::GetText(ShopKind::Portable)->ToUtf8(), "隨身商店");
    EXPECT_EQ(EnumUtil::GetText(GroceryTradeMode::Sell)->ToUtf8(), "販賣");
    // The trade panels restore a handed position in value-list order; it agrees with the tabs.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(EnumUtil::ValueAtIndex<PortableShopTradeMode>(i), EnumUtil::GetValueAt<PortableShopTradeMode>(i));
}

TEST(ShopEnums, CategoryPositionOfAKind)
{
    EXPECT_EQ(ShopCategoryPosition(1, 22), 5);
    EXPECT_EQ(ShopCategoryPosition(4, 26), 1);
    EXPECT_EQ(ShopCategoryPosition(6, 253), 0);
    EXPECT_EQ(ShopCategoryPosition(3, 33), 1);
    for (int32_t kind : {0, 5, 10, 255, 77})
        EXPECT_EQ(ShopCategoryPosition(kind, 22), 0) << kind;
    EXPECT_EQ(ShopCategoryPosition(7, 99), 0); // no member: the zero value, then position 0
}

TEST(GameEnums, ConvertedMembersFitTheirWidths)
{
    EXPECT_EQ(EnumUtil::ToInt32(ItemKind::GroupHigh), 257);
    EXPECT_EQ(EnumUtil::ToByte(ItemKind::Kind194), 194);
    EXPECT_EQ(EnumUtil::ToByte(TargetSlot::Slot7), 7);
    EXPECT_EQ(EnumUtil::ToUInt16(65535), 65535);
    EXPECT_EQ(EnumUtil::ToEnum<ResourceKind>(uint8_t{50}), ResourceKind::Stamina);
    EXPECT_TRUE(EnumUtil::HasFlags(Win74Flags::Flag16, Win74Flags::Flag16));
}

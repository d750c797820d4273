#include "Game/Enums/ShopEnums.h"

#include "Game/Enums/EnumAttributes.h"
#include "Game/Enums/EnumUtil.h"

#define GAME_IMAGE "Assembly-CSharp.dll"

using namespace Game;

ZORVO_DEFINE_ENUM(ShopWindowFlags, GAME_IMAGE, "", "ShopWindowFlags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    ZORVO_ENUM_VALUE(None) ZORVO_ENUM_VALUE(Flag1) ZORVO_ENUM_VALUE(Flag2) ZORVO_ENUM_VALUE(Flag3)
    ZORVO_ENUM_VALUE(Flag4) ZORVO_ENUM_VALUE(Flag5) ZORVO_ENUM_VALUE(Flag6) ZORVO_ENUM_VALUE(Flag7)
    ZORVO_ENUM_VALUE(Flag8) ZORVO_ENUM_VALUE(Flag9) ZORVO_ENUM_VALUE(Flag10) ZORVO_ENUM_VALUE(Flag11)
    ZORVO_ENUM_VALUE(Flag12) ZORVO_ENUM_VALUE(Flag13) ZORVO_ENUM_VALUE(Flag14)
}
ZORVO_DEFINE_ENUM(ShopTabSlot, GAME_IMAGE, "", "ShopTabSlot")
{
    ZORVO_ENUM_VALUE(Slot0) ZORVO_ENUM_VALUE(Slot1) ZORVO_ENUM_VALUE(Slot2) ZORVO_ENUM_VALUE(Slot3)
}
ZORVO_DEFINE_ENUM(GoldIngotShopTab, GAME_IMAGE, "", "GoldIngotShopTab")
{
    GAME_ENUM_MEMBER(GoldIngot, 0, "金元寶")
    GAME_ENUM_MEMBER(Pavilion, 1, "富貴閣")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(BlacksmithTab, GAME_IMAGE, "", "BlacksmithTab")
{
    GAME_ENUM_MEMBER(Blacksmith, 0, "鐵匠鋪")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(SecondBlacksmithTab, GAME_IMAGE, "", "SecondBlacksmithTab")
{
    GAME_ENUM_MEMBER(Blacksmith, 0, "鐵匠鋪")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(GroceryTab, GAME_IMAGE, "", "GroceryTab")
{
    GAME_ENUM_MEMBER(Grocery, 0, "雜貨店")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(GeneralStoreTab, GAME_IMAGE, "", "GeneralStoreTab")
{
    GAME_ENUM_MEMBER(MeritOffice, 0, "功祿處")
    GAME_ENUM_MEMBER(MartialShop, 1, "武鬥商店")
    GAME_ENUM_MEMBER(HonourShop, 2, "榮譽商店")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(ExchangeShopTab, GAME_IMAGE, "", "ExchangeShopTab")
{
    GAME_ENUM_MEMBER(Generals, 0, "武將")
    GAME_ENUM_MEMBER(Equipment, 1, "裝備")
    GAME_ENUM_MEMBER(Exchange, 2, "兌換")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(MeritOfficeTab, GAME_IMAGE, "", "MeritOfficeTab")
{
    GAME_ENUM_MEMBER(MeritOffice, 0, "功祿處")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(MartialShopTab, GAME_IMAGE, "", "MartialShopTab")
{
    GAME_ENUM_MEMBER(MartialShop, 0, "武鬥商店")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(HonourShopTab, GAME_IMAGE, "", "HonourShopTab")
{
    GAME_ENUM_MEMBER(HonourShop, 0, "榮譽商店")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(LegionShopTab, GAME_IMAGE, "", "LegionShopTab")
{
    GAME_ENUM_MEMBER(LegionShop, 0, "軍團商店")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(BlacksmithTradeMode, GAME_IMAGE, "", "BlacksmithTradeMode")
{
    GAME_ENUM_MEMBER(Buy, 0, "購買")
    GAME_ENUM_MEMBER(Sell, 1, "販賣")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(PortableShopTradeMode, GAME_IMAGE, "", "PortableShopTradeMode")
{
    GAME_ENUM_MEMBER(Buy, 0, "購買")
    GAME_ENUM_MEMBER(Sell, 1, "販賣")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(GroceryTradeMode, GAME_IMAGE, "", "GroceryTradeMode")
{
    GAME_ENUM_MEMBER(Buy, 0, "購買")
    GAME_ENUM_MEMBER(Sell, 1, "販賣")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(GoldIngotGoodsCategory, GAME_IMAGE, "", "GoldIngotGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(Special, 1, "特殊商品")
    GAME_ENUM_MEMBER(Vip, 2, "VIP商品")
    GAME_ENUM_MEMBER(LimitedTime, 3, "限時商品")
    GAME_ENUM_MEMBER(Offer, 4, "特價")
    GAME_ENUM_MEMBER(FreeChoice, 5, "任選")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(PavilionGoodsCategory, GAME_IMAGE, "", "PavilionGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(Doubling, 1, "翻倍")
    GAME_ENUM_MEMBER(Lottery, 2, "抽獎")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(MeritOfficeGoodsCategory, GAME_IMAGE, "", "MeritOfficeGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(MartialShopGoodsCategory, GAME_IMAGE, "", "MartialShopGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(GeneralStoreGoodsCategory, GAME_IMAGE, "", "GeneralStoreGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(RankGift, 1, "位階禮")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(HonourShopGoodsCategory, GAME_IMAGE, "", "HonourShopGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(ExchangeGoodsCategory, GAME_IMAGE, "", "ExchangeGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(LegionShopGoodsCategory, GAME_IMAGE, "", "LegionShopGoodsCategory")
{
    GAME_ENUM_MEMBER(Goods, 0, "商品")
    GAME_ENUM_MEMBER(Special, 1, "特殊商品")
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(ShopKind, GAME_IMAGE, "", "ShopKind")
{
    ZORVO_ENUM_VALUE_WITH(None, EnumTextAttribute::Make("無"))
    ZORVO_ENUM_VALUE_WITH(GoldIngot, EnumTextAttribute::Make("金元寶商店"))
    ZORVO_ENUM_VALUE_WITH(Blacksmith, EnumTextAttribute::Make("鐵匠鋪"))
    ZORVO_ENUM_VALUE_WITH(Grocery, EnumTextAttribute::Make("雜貨店"))
    ZORVO_ENUM_VALUE_WITH(GeneralStore, EnumTextAttribute::Make("綜合商店"))
    ZORVO_ENUM_VALUE_WITH(Exchange, EnumTextAttribute::Make("兌換"))
    ZORVO_ENUM_VALUE_WITH(MeritOffice, EnumTextAttribute::Make("功祿處"))
    ZORVO_ENUM_VALUE_WITH(MartialShop, EnumTextAttribute::Make("武鬥商店"))
    ZORVO_ENUM_VALUE_WITH(HonourShop, EnumTextAttribute::Make("榮譽商店"))
    ZORVO_ENUM_VALUE_WITH(LegionShop, EnumTextAttribute::Make("軍團商店"))
    ZORVO_ENUM_VALUE_WITH(Portable, EnumTextAttribute::Make("隨身商店"))
}
ZORVO_DEFINE_ENUM(ShopCtrlState, GAME_IMAGE, "", "ShopCtrlState")
{
    ZORVO_ENUM_VALUE(Idle) ZORVO_ENUM_VALUE(Listing) ZORVO_ENUM_VALUE(Trading)
}
ZORVO_DEFINE_ENUM(Win18Flags, GAME_IMAGE, "", "Win18Flags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    ZORVO_ENUM_VALUE(None) ZORVO_ENUM_VALUE(Flag1) ZORVO_ENUM_VALUE(Flag2) ZORVO_ENUM_VALUE(Flag3) ZORVO_ENUM_VALUE(Flag4)
}
ZORVO_DEFINE_ENUM(Win18OpenMode, GAME_IMAGE, "", "Win18OpenMode")
{
    ZORVO_ENUM_VALUE_WITH(ByNumber, EnumValueAttribute::Make(0))
    ZORVO_ENUM_VALUE_WITH(ByPage, EnumValueAttribute::Make(1))
}
ZORVO_DEFINE_ENUM(Win18Page, GAME_IMAGE, "", "Win18Page")
{
    ZORVO_ENUM_VALUE_WITH(Generals, EnumValueAttribute::Make(0))
    ZORVO_ENUM_VALUE_WITH(Equipment, EnumValueAttribute::Make(1))
    ZORVO_ENUM_VALUE_WITH(Third, EnumValueAttribute::Make(2))
}

namespace Game
{
namespace
{
template<class E>
int32_t PositionOf(int32_t category)
{
    return EnumUtil::GetIndex(EnumUtil::ToEnum<E>(category));
}
} // namespace

uint8_t ShopCategoryPosition(int32_t kind, int32_t category)
{
    int32_t position = 0;
    switch (kind)
    {
    case 1: position = PositionOf<GoldIngotGoodsCategory>(category); break;
    case 2: position = PositionOf<BlacksmithTradeMode>(category); break;
    case 3: position = PositionOf<GroceryTradeMode>(category); break;
    case 4: position = PositionOf<GeneralStoreGoodsCategory>(category); break;
    case 6: position = PositionOf<ExchangeGoodsCategory>(category); break;
    case 7: position = PositionOf<MeritOfficeGoodsCategory>(category); break;
    case 8: position = PositionOf<MartialShopGoodsCategory>(category); break;
    case 9: position = PositionOf<HonourShopGoodsCategory>(category); break;
    default: return 0;
    }
    return EnumUtil::ToByte(position);
}
} // namespace Game

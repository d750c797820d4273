#pragma once
// The shop window's enumerations: shop kinds, the sub-shops shown as tabs, the buy and sell modes
// and the goods categories, each member with its tab-order integer and display text (the member
// that stands for none carries 255 and comes last); and window 18's two integer-only enumerations.

#include "Platform/Managed/Enum.h"

#include <cstdint>

namespace Game
{
enum class ShopWindowFlags : int32_t
{
    None = 0,
    Flag1 = 1, Flag2 = 2, Flag3 = 4, Flag4 = 8, Flag5 = 16, Flag6 = 32, Flag7 = 64,
    Flag8 = 128, Flag9 = 256, Flag10 = 512, Flag11 = 1024, Flag12 = 2048, Flag13 = 4096, Flag14 = 8192,
};
enum class ShopTabSlot : int32_t { Slot0 = 0, Slot1 = 1, Slot2 = 2, Slot3 = 3 };
enum class GoldIngotShopTab : int32_t { GoldIngot = 0, Pavilion = 1, None = 255 };
enum class BlacksmithTab : int32_t { Blacksmith = 0, None = 255 };
enum class SecondBlacksmithTab : int32_t { Blacksmith = 0, None = 255 };
enum class GroceryTab : int32_t { Grocery = 0, None = 255 };
enum class GeneralStoreTab : int32_t { MeritOffice = 0, MartialShop = 1, HonourShop = 2, None = 255 };
enum class ExchangeShopTab : int32_t { Generals = 0, Equipment = 1, Exchange = 2, None = 255 };
enum class MeritOfficeTab : int32_t { MeritOffice = 0, None = 255 };
enum class MartialShopTab : int32_t { MartialShop = 0, None = 255 };
enum class HonourShopTab : int32_t { HonourShop = 0, None = 255 };
enum class LegionShopTab : int32_t { LegionShop = 0, None = 255 };
enum class BlacksmithTradeMode : int32_t { Buy = 31, Sell = 32, None = 255 };
enum class PortableShopTradeMode : int32_t { Buy = 31, Sell = 32, None = 255 };
enum class GroceryTradeMode : int32_t { Buy = 32, Sell = 33, None = 255 };
enum class GoldIngotGoodsCategory : int32_t
{
    Goods = 1, Special = 2, Vip = 3, LimitedTime = 4, Offer = 5, FreeChoice = 22, None = 255,
};
enum class PavilionGoodsCategory : int32_t { Goods = 40, Doubling = 41, Lottery = 42, None = 255 };
enum class MeritOfficeGoodsCategory : int32_t { Goods = 21, None = 255 };
enum class MartialShopGoodsCategory : int32_t { Goods = 24, None = 255 };
enum class GeneralStoreGoodsCategory : int32_t { Goods = 22, RankGift = 26, None = 255 };
enum class HonourShopGoodsCategory : int32_t { Goods = 25, None = 255 };
enum class ExchangeGoodsCategory : int32_t { Goods = 253, None = 255 };
enum class LegionShopGoodsCategory : int32_t { Goods = 14, Special = 15, None = 255 };
enum class ShopKind : int32_t
{
    None = 0, GoldIngot = 1, Blacksmith = 2, Grocery = 3, GeneralStore = 4, Exchange = 6,
    MeritOffice = 7, MartialShop = 8, HonourShop = 9, LegionShop = 10, Portable = 255,
};
// The shop controller's own enumeration without member attributes.
enum class ShopCtrlState : int32_t { Idle = 0, Listing = 1, Trading = 2 };

enum class Win18Flags : int32_t { None = 0, Flag1 = 1, Flag2 = 2, Flag3 = 4, Flag4 = 8 };
enum class Win18OpenMode : int32_t { ByNumber = 1, ByPage = 2 };
enum class Win18Page : int32_t { Generals = 0, Equipment = 1, Third = 2 };

// The position of a category number among the categories of a shop kind (declared order), as a
// byte; 0 for kinds without categories.
uint8_t ShopCategoryPosition(int32_t kind, int32_t category);
} // namespace Game

ZORVO_DECLARE_ENUM(Game::ShopWindowFlags)
ZORVO_DECLARE_ENUM(Game::ShopTabSlot)
ZORVO_DECLARE_ENUM(Game::GoldIngotShopTab)
ZORVO_DECLARE_ENUM(Game::BlacksmithTab)
ZORVO_DECLARE_ENUM(Game::SecondBlacksmithTab)
ZORVO_DECLARE_ENUM(Game::GroceryTab)
ZORVO_DECLARE_ENUM(Game::GeneralStoreTab)
ZORVO_DECLARE_ENUM(Game::ExchangeShopTab)
ZORVO_DECLARE_ENUM(Game::MeritOfficeTab)
ZORVO_DECLARE_ENUM(Game::MartialShopTab)
ZORVO_DECLARE_ENUM(Game::HonourShopTab)
ZORVO_DECLARE_ENUM(Game::LegionShopTab)
ZORVO_DECLARE_ENUM(Game::BlacksmithTradeMode)
ZORVO_DECLARE_ENUM(Game::PortableShopTradeMode)
ZORVO_DECLARE_ENUM(Game::GroceryTradeMode)
ZORVO_DECLARE_ENUM(Game::GoldIngotGoodsCategory)
ZORVO_DECLARE_ENUM(Game::PavilionGoodsCategory)
ZORVO_DECLARE_ENUM(Game::MeritOfficeGoodsCategory)
ZORVO_DECLARE_ENUM(Game::MartialShopGoodsCategory)
ZORVO_DECLARE_ENUM(Game::GeneralStoreGoodsCategory)
ZORVO_DECLARE_ENUM(Game::HonourShopGoodsCategory)
ZORVO_DECLARE_ENUM(Game::ExchangeGoodsCategory)
ZORVO_DECLARE_ENUM(Game::LegionShopGoodsCategory)
ZORVO_DECLARE_ENUM(Game::ShopKind)
ZORVO_DECLARE_ENUM(Game::ShopCtrlState)
ZORVO_DECLARE_ENUM(Game::Win18Flags)
ZORVO_DECLARE_ENUM(Game::Win18OpenMode)
ZORVO_DECLARE_ENUM(Game::Win18Page)

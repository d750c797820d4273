// Energy: the stages' fights and sweeps spend it (GameServices' purse of kind 45), and it comes back
// by one point every rules' "energy/minutes" up to "energy/max", also while the server is down. The
// game asks for it as the counters 1 (the day's energy purchases and their limit) and 118 (the
// energy and its most) of (4,106), for the date of the next point as id 4 of (4,130), and for the
// point that is due once its countdown ends (4,110). Energy is bought for gold as the priced action 1
// ((3,30) its price, (3,31) the purchase), up to the rules' purchases of a day.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <algorithm>

namespace Tools::Game
{
namespace
{
constexpr uint8_t kPurchasesCounter = 1;
constexpr uint8_t kEnergyCounter = 118;
constexpr uint8_t kNextPointDate = 4;
constexpr int kPurchasesId = 1;
// The priced action of the energy purchase, and its refusal (the game's notice of a use refused).
constexpr uint8_t kPurchaseEntry = 1;
constexpr uint8_t kPurchaseRefused = 2;

uint8_t Byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

bool EnergyCounter(Request& r, uint8_t id, uint8_t& value, uint8_t& limit)
{
    if (id == kEnergyCounter)
    {
        const EnergyState e = Energy(r);
        value = Byte(e.value);
        limit = Byte(e.max);
        return true;
    }
    const Counter bought = GetCounter(r, kPurchasesId, true);
    value = Byte(bought.value);
    limit = Byte(r.Content().RuleInt("energy/purchasesPerDay", 5));
    return true;
}

bool NextPoint(Request& r, uint8_t, double& date)
{
    date = Energy(r).next;
    return true;
}

// A priced action's record as (3,30) and (3,31) carry it: the entry, its parameter, the kind it is
// paid in and its price; for the energy purchase then the counters 1 and 118 of the (4,106) cache
// and no date.
void WritePurchaseRecord(Request& r, ByteWriter& w)
{
    const EnergyState e = Energy(r);
    w.U8(kPurchaseEntry).U16(0).U8(Kind::kGold).U32(static_cast<uint32_t>(r.Content().RuleInt("energy/purchasePrice", 50)));
    w.U8(kPurchasesCounter).U8(Byte(GetCounter(r, kPurchasesId, true).value)).U8(Byte(r.Content().RuleInt("energy/purchasesPerDay", 5)));
    w.U8(kEnergyCounter).U8(Byte(e.value)).U8(Byte(e.max));
    w.U8(0).F64(0).U32(0);
}

// (3,30): u8 count, count x (u8 entry, u16 parameter): the prices of priced actions. The game mode
// answers a query for the energy purchase (entry 1) alone; any other is the fallback's.
bool OnPriceQuery(Request& r)
{
    const uint8_t count = r.In().U8();
    const uint8_t entry = r.In().U8();
    r.In().U16();
    if (count != 1 || entry != kPurchaseEntry || !r.In().End())
        return false;
    ByteWriter w;
    w.U8(1);
    WritePurchaseRecord(r, w);
    r.Send(3, 30, w);
    return true;
}

// (3,31): u8 entry, u16 parameter: a priced action used. The energy purchase (entry 1) pays its gold
// for the rules' energy, once a purchase of the day is left and while the energy is not full.
bool OnPurchase(Request& r)
{
    const uint8_t entry = r.In().U8();
    r.In().U16();
    if (entry != kPurchaseEntry)
        return false;
    const EnergyState e = Energy(r);
    const Counter bought = GetCounter(r, kPurchasesId, true);
    const char* why = nullptr;
    uint8_t code = kPurchaseRefused;
    if (!r.In().End())
        why = "the request is not a purchase";
    else if (bought.value >= r.Content().RuleInt("energy/purchasesPerDay", 5))
        why = "no purchase left today";
    else if (e.value >= e.max)
        why = "the energy is full";
    else if (!Spend(r, Kind::kGold, r.Content().RuleInt("energy/purchasePrice", 50)))
        why = "too little gold";
    if (why)
        return BadRequest(r, ByteWriter().U8(code), true, std::string("the energy purchase is refused: ") + why);
    SetCounter(r, kPurchasesId, Counter{bought.value + 1, r.Content().RuleInt("energy/purchasesPerDay", 5)}, false);
    if (!Gain(r, Kind::kEnergy, std::min<int64_t>(r.Content().RuleInt("energy/purchaseGain", 60), 255 - e.value)))
        return BadRequest(r, ByteWriter().U8(code), true);
    ByteWriter w;
    w.U8(1).U8(kPurchaseEntry).U16(0).U8(Kind::kGold).U32(static_cast<uint32_t>(r.Content().RuleInt("energy/purchasePrice", 50)));
    r.Send(3, 31, w);
    return true;
}

// (4,110), no payload: the point whose countdown ended. The energy is counted anew; the game asks
// for the counters and the next point's date after the answer, from its cache, so the cache is given
// them first: a date left as it was would have its countdown end again at once, and ask again.
bool OnStep(Request& r)
{
    if (!r.In().End())
        return false;
    TellAmount(r, Kind::kEnergy);
    r.Send(4, 110, ByteWriter().U8(1));
    return true;
}

void TellEnergy(Request& r) { TellAmount(r, Kind::kEnergy); }
} // namespace

void RegisterEnergy(GameRules& rules)
{
    rules.Counter(kPurchasesCounter, EnergyCounter);
    rules.Counter(kEnergyCounter, EnergyCounter);
    rules.Date(kNextPointDate, NextPoint);
    rules.On(4, 110, PlayerRequest(OnStep));
    rules.On(3, 30, PlayerRequest(OnPriceQuery));
    rules.On(3, 31, PlayerRequest(OnPurchase));
    rules.EnterGame(TellEnergy);
}
} // namespace Tools::Game

// Energy: the stages' fights and sweeps spend it (GameServices' purse of kind 45), and it comes back
// by one point every rules' "energy/minutes" up to "energy/max", also while the server is down. The
// game asks for it as the counters 1 (the day's energy purchases and their limit) and 118 (the
// energy and its most) of (4,106), for the date of the next point as id 4 of (4,130), and for the
// point that is due once its countdown ends (4,110).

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

// (4,110), no payload: the point whose countdown ended. The energy is counted anew; the game asks
// for the counters after the answer.
bool OnStep(Request& r)
{
    if (r.Player() == 0 || !r.In().End())
        return false;
    Energy(r);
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
    rules.On(4, 110, OnStep);
    rules.EnterGame(TellEnergy);
}
} // namespace Tools::Game

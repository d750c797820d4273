// The stat training of window 25. Three training options are offered at a time (Win27Row of
// tables.json: a general and three stats, each moved by a band 1-6 from a big fall to a big rise);
// a training (priced action 28, its price in the rules) moves the trained role's five stat values
// by the chosen option's bands, each by an amount of its band's range in the rules' "training/bands"
// (the range the window shows for the band; a plain number moves by that much) and no higher than
// the most the window shows for the stat (the role row's attrs3), and uses one of the day's
// trainings (counter 29). Once the day's are used, one more is bought with priced action 4 (counter
// 23 counts the day's purchases). The options are renewed (4,30) for free twice in a two-hour cycle
// (the last free renewal's date is id 3 of 4,130), with a renewal item (6556) or for the price of
// priced action 29; each renewal offers the next options of the table.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <optional>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace TrainingParts
{
namespace
{
constexpr uint8_t kTrainEntry = 28;
constexpr uint8_t kRenewEntry = 29;
constexpr uint8_t kBuyTrainingEntry = 4;
constexpr int kTrainCounter = 29;
constexpr int kBoughtCounter = 23;
constexpr uint8_t kFreeDate = 3;
constexpr uint16_t kRenewalItem = 6556;
constexpr double kHour = 1.0 / 24.0;

// How far a band moves a stat: an amount of the band's range [least, most], rolled from the stat's
// value (a plain number, that much); nothing for a band the rules do not give.
std::optional<int64_t> BandMove(Request& r, const Json& bands, int64_t band, int64_t stat, uint16_t value)
{
    if (!bands.is_array() || band < 1 || static_cast<size_t>(band) > bands.size())
        return std::nullopt;
    const Json& entry = bands[size_t(band - 1)];
    if (entry.is_number_integer())
        return entry.get<int64_t>();
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number_integer() || !entry[1].is_number_integer())
        return std::nullopt;
    const int64_t least = std::min(entry[0].get<int64_t>(), entry[1].get<int64_t>());
    const int64_t most = std::max(entry[0].get<int64_t>(), entry[1].get<int64_t>());
    return least + Roll(r, "training." + std::to_string(stat), value, most - least + 1);
}

int64_t DayLimit(Request& r) { return RuleIn(r.Content(), "training/perDay", 15, 1, 255); }
int64_t BoughtLimit(Request& r) { return RuleIn(r.Content(), "training/boughtPerDay", 5, 0, 255); }

std::vector<int64_t> OptionTable(const GameContent& content)
{
    std::vector<int64_t> ids;
    for (const Json& row : content.Rows("Win27Row"))
        if (GameContent::Int(row, "id") > 0 && GameContent::Int(row, "id") <= 0xFFFF)
            ids.push_back(GameContent::Int(row, "id"));
    return ids;
}

// The three options offered: the table's options from the set's place on.
std::array<uint16_t, 3> Options(Request& r)
{
    const std::vector<int64_t> table = OptionTable(r.Content());
    std::array<uint16_t, 3> ids{};
    if (table.empty())
        return ids;
    const int64_t set = GetNumber(r, "training.set").value_or(0);
    for (size_t i = 0; i < ids.size() && i < table.size(); ++i)
        ids[i] = static_cast<uint16_t>(table[static_cast<size_t>((set + static_cast<int64_t>(i)) % static_cast<int64_t>(table.size()))]);
    return ids;
}

void TellOptions(Request& r)
{
    const std::array<uint16_t, 3> ids = Options(r);
    r.Send(4, 31, ByteWriter().U16(ids[0]).U16(ids[1]).U16(ids[2]));
}

void Renew(Request& r)
{
    SetNumber(r, "training.set", GetNumber(r, "training.set").value_or(0) + 1);
    TellOptions(r);
}

// The free renewals held: two once two hours have passed since the last free one's date (or none
// was ever taken), one after an hour.
int FreeRenewals(Request& r)
{
    const double at = GetDate(r, "training.freeAt").value_or(0);
    if (at == 0 || r.Now() - at >= 2 * kHour)
        return 2;
    return r.Now() - at >= kHour ? 1 : 0;
}

bool FreeDate(Request& r, uint8_t, double& date)
{
    date = GetDate(r, "training.freeAt").value_or(0);
    return true;
}

bool TrainingCounters(Request& r, uint8_t id, uint8_t& value, uint8_t& limit)
{
    const Counter c = GetCounter(r, id, true);
    value = static_cast<uint8_t>(std::clamp<int64_t>(c.value, 0, 255));
    limit = static_cast<uint8_t>(id == kTrainCounter ? DayLimit(r) : BoughtLimit(r));
    return true;
}

// (4,31), no payload: the options offered.
bool OnOptions(Request& r)
{
    if (!r.In().End())
        return false;
    TellOptions(r);
    return true;
}

// (4,30), no payload: a free renewal, else one for a renewal item.
bool OnRenew(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(2)))
        return true;
    const int free = FreeRenewals(r);
    if (free > 0)
    {
        // The cycle's first free renewal leaves one, dated an hour back; the second leaves none.
        SetDate(r, "training.freeAt", free == 2 ? r.Now() - kHour : r.Now());
    }
    else if (!r.Content().Row("ItemRow", kRenewalItem) || !TakeItem(r, kRenewalItem, 1))
    {
        r.Note("no free renewal of the training options and no renewal item");
        r.Refuse(4, 30, ByteWriter().U8(2));
        return true;
    }
    Renew(r);
    r.Send(4, 130, ByteWriter().U8(1).U8(kFreeDate).F64(GetDate(r, "training.freeAt").value_or(0)));
    r.Send(4, 30, ByteWriter().U8(1));
    return true;
}

// Priced action 28: u8 role, u8 option slot (1-3).
uint8_t UseTraining(Request& r, const PricedOffer& offer)
{
    const uint8_t index = r.In().U8();
    const uint8_t slot = r.In().U8();
    auto role = Role(r, index);
    const std::array<uint16_t, 3> ids = Options(r);
    if (!r.In().End() || !role || role->roleId == 0 || slot < 1 || slot > 3 || ids[slot - 1] == 0)
        return PricedResult::kBadRequest;
    const Json* option = r.Content().Row("Win27Row", ids[slot - 1]);
    if (!option)
        return PricedResult::kBadRequest;
    const Counter used = GetCounter(r, kTrainCounter, true);
    if (used.value >= DayLimit(r))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    const Json& bands = r.Content().Rule("training/bands");
    // A stat goes no higher than the most the window shows for it (the role row's attrs3).
    const Json* roleRow = r.Content().Row("RoleRow", role->roleId);
    const Json* caps = roleRow && roleRow->contains("attrs3") && (*roleRow)["attrs3"].is_object() ? &(*roleRow)["attrs3"] : nullptr;
    if (option->contains("pairs") && (*option)["pairs"].is_array())
        for (const Json& pair : (*option)["pairs"])
        {
            const int64_t stat = GameContent::Int(pair, "first");
            const int64_t band = GameContent::Int(pair, "second");
            if (stat < 1 || stat > 5 || band < 1 || band > 6)
                continue;
            uint16_t& value = role->points[static_cast<size_t>(stat - 1)];
            const std::optional<int64_t> move = BandMove(r, bands, band, stat, value);
            const int64_t most = caps ? GameContent::Int(*caps, ("attr" + std::to_string(stat)).c_str(), 0xFFFF) : 0xFFFF;
            if (move)
                value = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{value} + *move, 0, std::clamp<int64_t>(most, 0, 0xFFFF)));
        }
    SetRole(r, index, *role, false);
    TellRoleStats(r, index, 3, *role);
    SetCounter(r, kTrainCounter, Counter{used.value + 1, DayLimit(r)});
    return PricedResult::kDone;
}

// Priced action 29: the options renewed for the price.
uint8_t UsePaidRenewal(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    Renew(r);
    return PricedResult::kDone;
}

// Priced action 4: once the day's trainings are used, one of them is bought back.
uint8_t UseBoughtTraining(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const Counter used = GetCounter(r, kTrainCounter, true);
    const Counter bought = GetCounter(r, kBoughtCounter, true);
    if (used.value < DayLimit(r) || bought.value >= BoughtLimit(r))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetCounter(r, kBoughtCounter, Counter{bought.value + 1, BoughtLimit(r)});
    SetCounter(r, kTrainCounter, Counter{used.value - 1, DayLimit(r)});
    return PricedResult::kDone;
}

PricedAction Ruled(uint8_t id, uint8_t (*use)(Request&, const PricedOffer&))
{
    return {[id](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), id, o); },
            [use](Request& r, uint16_t, const PricedOffer& o) { return use(r, o); }};
}
} // namespace

void Register(GameRules& rules)
{
    rules.On(4, 31, PlayerRequest(OnOptions));
    rules.On(4, 30, PlayerRequest(OnRenew));
    rules.Priced(kTrainEntry, Ruled(kTrainEntry, UseTraining));
    rules.Priced(kRenewEntry, Ruled(kRenewEntry, UsePaidRenewal));
    rules.Priced(kBuyTrainingEntry, Ruled(kBuyTrainingEntry, UseBoughtTraining));
    rules.Counter(kTrainCounter, TrainingCounters);
    rules.Counter(kBoughtCounter, TrainingCounters);
    rules.Date(kFreeDate, FreeDate);
}
} // namespace TrainingParts

void RegisterTraining(GameRules& rules) { TrainingParts::Register(rules); }
} // namespace Tools::Game

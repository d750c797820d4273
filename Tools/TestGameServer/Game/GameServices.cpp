#include "Tools/TestGameServer/Game/GameServices.h"

#include "Tools/TestGameServer/Game/RolePower.h"

#include <algorithm>
#include <cmath>

namespace Tools::Game
{
namespace
{
// Kinds the game reads as one amount: the coins also as 11, the lord's experience also as 12, the
// generals' experience as 16 and 17.
int OneKind(int kind)
{
    switch (kind)
    {
        case 11: return Kind::kCoins;
        case 12: return Kind::kLordExp;
        case 17: return Kind::kGeneralsExp;
        default: return kind;
    }
}

// The amount kind of (4,101) that tells a purse (the game's reply handler sets the player's value of
// that kind); 0 for a purse the game has no amount for.
int AmountPushKind(int kind)
{
    switch (kind)
    {
        case 3: return 13;
        case 4: return 14;
        case 5: return 18;
        case 16: return 30;
        case 22: return 100;
        case 26: return 21;
        case 27: return 17;
        case 28: return 16;
        case 44: return 22;
        case 49: return 19;
        default: return 0;
    }
}

int64_t StoredAmount(Request& r, int kind)
{
    Query q = r.State().Prepare("SELECT amount FROM purses WHERE player = ? AND kind = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{kind});
    return q.Step() ? q.Int(0) : 0;
}

void StoreAmount(Request& r, int kind, int64_t amount)
{
    Query q = r.State().Prepare(
        "INSERT INTO purses(player, kind, amount) VALUES (?, ?, ?) ON CONFLICT(player, kind) DO UPDATE SET amount = excluded.amount");
    q.Bind(1, r.Player()).Bind(2, int64_t{kind}).Bind(3, amount);
    q.Run();
}

// ---- Energy ----

double EnergyStep(Request& r) { return std::max<int64_t>(1, r.Content().RuleInt("energy/minutes", 6)) / 1440.0; }

EnergyState LoadEnergy(Request& r)
{
    EnergyState e;
    e.max = std::clamp<int64_t>(r.Content().RuleInt("energy/max", 100), 0, 255);
    e.value = GetNumber(r, "energy.value").value_or(0);
    const double now = r.Now();
    double at = GetDate(r, "energy.at").value_or(now);
    if (e.value < e.max)
    {
        const double step = EnergyStep(r);
        const int64_t points = at < now ? static_cast<int64_t>(std::floor((now - at) / step)) : 0;
        if (points > 0)
        {
            e.value = std::min(e.max, e.value + points);
            at = e.value >= e.max ? now : at + static_cast<double>(points) * step;
            SetNumber(r, "energy.value", e.value);
            SetDate(r, "energy.at", at);
        }
        e.next = e.value < e.max ? at + step : 0;
    }
    return e;
}

void StoreEnergy(Request& r, int64_t value, bool wasFull)
{
    SetNumber(r, "energy.value", value);
    // A full store counts anew from the spend that began to empty it.
    if (wasFull)
        SetDate(r, "energy.at", r.Now());
}

// ---- Bag ----

void StoreSlot(Request& r, int slot, const ItemRecord& record)
{
    Query q = r.State().Prepare("INSERT INTO bag(player, slot, item, quantity, record) VALUES (?, ?, ?, ?, ?) "
                                "ON CONFLICT(player, slot) DO UPDATE SET item = excluded.item, quantity = excluded.quantity, "
                                "record = excluded.record");
    q.Bind(1, r.Player()).Bind(2, int64_t{slot}).Bind(3, int64_t{record.itemId}).Bind(4, int64_t{record.quantity}).BindBlob(5, record.Wire());
    q.Run();
}

void TellSlot(Request& r, int slot, const ItemRecord* record)
{
    ByteWriter w;
    if (record)
        w.U8(1).U16(static_cast<uint16_t>(slot)).U8(1).Raw(record->Wire());
    else
        w.U8(2).U16(static_cast<uint16_t>(slot)).U8(1);
    r.Send(3, 2, w);
}

ItemRecord NewItem(const GameContent& content, uint16_t item, uint8_t quantity)
{
    ItemRecord record;
    record.itemId = item;
    record.quantity = quantity;
    if (const Json* row = content.Row("ItemRow", item))
        if (row->contains("mainAttrs") && (*row)["mainAttrs"].is_array() && !(*row)["mainAttrs"].empty())
            record.mainValues[0] = static_cast<uint16_t>(GameContent::Int((*row)["mainAttrs"][0], "value"));
    return record;
}

// ---- Flags ----

void TellFlag(Request& r, int set, int flag, bool on)
{
    ByteWriter w;
    if (set == 1)
        w.U8(on ? 1 : 2).U16(static_cast<uint16_t>(flag));
    else
        w.U32(0).U8(on ? 1 : 2).U16(static_cast<uint16_t>(flag));
    r.Send(set == 1 ? 4 : 6, set == 1 ? 103 : 1, w);
}

bool HasFlagOf(Request& r, int set, int flag)
{
    Query q = r.State().Prepare("SELECT 1 FROM flags WHERE player = ? AND kind = ? AND flag = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{set}).Bind(3, int64_t{flag});
    return q.Step();
}

void SetFlagOf(Request& r, int set, int flag, bool on, bool tell)
{
    if (flag < 1 || flag > 0xFFFF)
        return;
    Query q = r.State().Prepare(on ? "INSERT OR IGNORE INTO flags(player, kind, flag) VALUES (?, ?, ?)"
                                   : "DELETE FROM flags WHERE player = ? AND kind = ? AND flag = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{set}).Bind(3, int64_t{flag});
    q.Run();
    if (tell)
        TellFlag(r, set, flag, on);
}

// ---- Values ----

Query ValueQuery(Request& r, const std::string& key, const char* column)
{
    Query q = r.State().Prepare((std::string("SELECT ") + column + " FROM player_values WHERE player = ? AND key = ?").c_str());
    q.Bind(1, r.Player()).Bind(2, key);
    return q;
}

Query ValueWrite(Request& r, const char* column)
{
    return r.State().Prepare((std::string("INSERT INTO player_values(player, key, ") + column +
                              ") VALUES (?, ?, ?) ON CONFLICT(player, key) DO UPDATE SET " + column + " = excluded." + column)
                                 .c_str());
}
} // namespace

// ---- Purses --------------------------------------------------------------------------------------

bool IsCurrency(const GameContent& content, int64_t item)
{
    // The currencies are items whose id is their resource kind (and energy, which has no row).
    if (item == Kind::kEnergy)
        return true;
    const Json* row = content.Row("ItemRow", item);
    return row && item < 100 && GameContent::Int(*row, "kind", -1) == item;
}

int64_t Amount(Request& r, int kind)
{
    kind = OneKind(kind);
    if (kind == Kind::kLordExp)
    {
        const auto lord = Role(r, 0);
        return lord ? lord->exp : 0;
    }
    if (kind == Kind::kEnergy)
        return LoadEnergy(r).value;
    return StoredAmount(r, kind);
}

bool Spend(Request& r, int kind, int64_t amount)
{
    kind = OneKind(kind);
    if (amount < 0 || kind == Kind::kLordExp)
        return false;
    if (kind == Kind::kEnergy)
    {
        const EnergyState e = LoadEnergy(r);
        if (e.value < amount)
            return false;
        StoreEnergy(r, e.value - amount, e.value >= e.max);
        TellAmount(r, kind);
        return true;
    }
    const int64_t held = StoredAmount(r, kind);
    if (held < amount)
        return false;
    StoreAmount(r, kind, held - amount);
    TellAmount(r, kind);
    return true;
}

bool Gain(Request& r, int kind, int64_t amount)
{
    kind = OneKind(kind);
    if (amount < 0)
        return false;
    if (kind == Kind::kLordExp)
        return GainLordExp(r, amount);
    if (kind == Kind::kEnergy)
    {
        // Energy may pass its full mark by a gain, as far as the game's byte goes.
        const EnergyState e = LoadEnergy(r);
        if (e.value + amount > 255)
            return false;
        StoreEnergy(r, e.value + amount, false);
        if (e.value + amount >= e.max)
            SetDate(r, "energy.at", r.Now());
        TellAmount(r, kind);
        return true;
    }
    const int64_t held = StoredAmount(r, kind);
    if (held + amount > kMaxAmount)
        return false;
    StoreAmount(r, kind, held + amount);
    TellAmount(r, kind);
    return true;
}

void SetAmount(Request& r, int kind, int64_t amount)
{
    kind = OneKind(kind);
    amount = std::clamp<int64_t>(amount, 0, kMaxAmount);
    if (kind == Kind::kEnergy)
    {
        SetNumber(r, "energy.value", amount);
        SetDate(r, "energy.at", r.Now());
        return;
    }
    StoreAmount(r, kind, amount);
}

void TellAmount(Request& r, int kind)
{
    kind = OneKind(kind);
    const int64_t amount = Amount(r, kind);
    if (kind == Kind::kGold)
    {
        r.Send(4, 100, ByteWriter().U32(static_cast<uint32_t>(amount)).U32(0));
        return;
    }
    if (kind == Kind::kEnergy)
    {
        // The game keeps the energy in its cache of counters (4,106 of 1, the day's purchases, and
        // 118, the energy) and the next point's date (4,130 of 4), which it asks for once: the
        // change goes into the cache, then (4,101) of kind 1 has the windows show it.
        const EnergyState e = LoadEnergy(r);
        const Counter bought = GetCounter(r, 1, true);
        const auto byte = [](int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); };
        r.Send(4, 106, ByteWriter()
                           .U8(2)
                           .U8(1)
                           .U8(byte(bought.value))
                           .U8(byte(r.Content().RuleInt("energy/purchasesPerDay", 5)))
                           .U8(118)
                           .U8(byte(e.value))
                           .U8(byte(e.max)));
        r.Send(4, 130, ByteWriter().U8(1).U8(4).F64(e.next));
        r.Send(4, 101, ByteWriter().U8(1).U32(static_cast<uint32_t>(amount)));
        return;
    }
    if (kind == Kind::kLordExp)
    {
        const auto lord = Role(r, 0);
        if (lord)
            r.Send(4, 10, ByteWriter().U16(lord->level).U32(lord->exp));
        return;
    }
    if (const int push = AmountPushKind(kind))
        r.Send(4, 101, ByteWriter().U8(static_cast<uint8_t>(push)).U32(static_cast<uint32_t>(amount)));
}

EnergyState Energy(Request& r) { return LoadEnergy(r); }

// ---- Bag -----------------------------------------------------------------------------------------

int BagCapacity(Request& r)
{
    Query q = r.State().Prepare("SELECT bag_capacity FROM players WHERE id = ?");
    q.Bind(1, r.Player());
    return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

std::map<int, ItemRecord> BagSlots(Request& r)
{
    std::map<int, ItemRecord> slots;
    Query q = r.State().Prepare("SELECT slot, record FROM bag WHERE player = ? ORDER BY slot");
    q.Bind(1, r.Player());
    while (q.Step())
    {
        ItemRecord record;
        if (ItemRecord::FromWire(q.Blob(1), record) && record.itemId != 0)
            slots.emplace(static_cast<int>(q.Int(0)), record);
    }
    return slots;
}

bool IsFormationItem(const GameContent& content, int64_t item)
{
    const Json* row = content.Row("ItemRow", item);
    return row && GameContent::Int(*row, "kind") == kFormationItemKind;
}

bool Stacks(const GameContent& content, int64_t item)
{
    const Json* row = content.Row("ItemRow", item);
    const int64_t kind = row ? GameContent::Int(*row, "kind") : 0;
    // Equipment (kinds 101-115) is one piece a place; so is a formation item (kind 151), whose
    // record's count is its level: two of them in one place would be one item of a higher level.
    return (kind < 101 || kind > 115) && kind != kFormationItemKind;
}

int64_t CountItem(Request& r, uint16_t item)
{
    int64_t count = 0;
    const bool stacks = Stacks(r.Content(), item);
    for (const auto& [slot, record] : BagSlots(r))
        if (record.itemId == item)
            count += stacks ? record.quantity : 1;
    return count;
}

bool PutItem(Request& r, uint16_t item, int64_t count)
{
    if (count <= 0 || item == 0 || !r.Content().Row("ItemRow", item))
        return false;
    const bool stacks = Stacks(r.Content(), item);
    std::map<int, ItemRecord> slots = BagSlots(r);
    const int capacity = BagCapacity(r);
    // The plan first: what goes where; nothing is written when it does not all fit.
    std::map<int, ItemRecord> changed;
    int64_t left = count;
    if (stacks)
        for (auto& [slot, record] : slots)
            if (left > 0 && record.itemId == item && record.quantity < 255)
            {
                const int64_t room = 255 - record.quantity;
                const int64_t put = std::min(room, left);
                record.quantity = static_cast<uint8_t>(record.quantity + put);
                left -= put;
                changed[slot] = record;
            }
    for (int slot = 0; slot < capacity && left > 0; ++slot)
    {
        if (slots.count(slot))
            continue;
        const int64_t put = stacks ? std::min<int64_t>(255, left) : 1;
        // A piece's count byte is one; a formation item's is its level, a new one's the first (0),
        // as the gains' list shows it.
        const uint8_t count = stacks ? static_cast<uint8_t>(put) : IsFormationItem(r.Content(), item) ? 0 : 1;
        changed[slot] = NewItem(r.Content(), item, count);
        left -= put;
    }
    if (left > 0)
        return false;
    for (const auto& [slot, record] : changed)
    {
        StoreSlot(r, slot, record);
        TellSlot(r, slot, &record);
    }
    return true;
}

bool TakeItem(Request& r, uint16_t item, int64_t count)
{
    if (count <= 0 || CountItem(r, item) < count)
        return false;
    const bool stacks = Stacks(r.Content(), item);
    int64_t left = count;
    // The last stacks go first, so that the first slots keep what is left.
    std::map<int, ItemRecord> slots = BagSlots(r);
    for (auto it = slots.rbegin(); it != slots.rend() && left > 0; ++it)
    {
        ItemRecord& record = it->second;
        if (record.itemId != item)
            continue;
        const int64_t take = stacks ? std::min<int64_t>(record.quantity, left) : 1;
        left -= take;
        if (!stacks || take >= record.quantity)
            ClearSlot(r, it->first, true);
        else
        {
            record.quantity = static_cast<uint8_t>(record.quantity - take);
            SetSlot(r, it->first, record, true);
        }
    }
    return true;
}

void SetSlot(Request& r, int slot, const ItemRecord& record, bool tell)
{
    StoreSlot(r, slot, record);
    if (tell)
        TellSlot(r, slot, &record);
}

void ClearSlot(Request& r, int slot, bool tell)
{
    Query q = r.State().Prepare("DELETE FROM bag WHERE player = ? AND slot = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{slot});
    q.Run();
    if (tell)
        TellSlot(r, slot, nullptr);
}

void TellBag(Request& r)
{
    const std::map<int, ItemRecord> slots = BagSlots(r);
    ByteWriter w;
    w.U16(static_cast<uint16_t>(BagCapacity(r))).U16(static_cast<uint16_t>(slots.size()));
    for (const auto& [slot, record] : slots)
        w.U16(static_cast<uint16_t>(slot)).Raw(record.Wire());
    r.Send(3, 1, w);
}

// ---- Gains ---------------------------------------------------------------------------------------

Handler PlayerRequest(Handler handler)
{
    return [handler = std::move(handler)](Request& r) { return r.Player() != 0 && handler(r); };
}

bool BadRequest(Request& r, const Bytes& refusal, bool bad, const std::string& why)
{
    const bool whole = r.In().End();
    if (whole && !bad)
        return false;
    if (!why.empty())
        r.Note(why);
    else
        r.Note(whole ? "refused" : "refused: the request is not one (a field missing, or bytes left over)");
    r.Refuse(r.Frame().main, r.Frame().sub, refusal);
    return true;
}

bool AllOrNothing(Request& r, const std::function<bool()>& fn)
{
    const size_t sent = r.SentCount();
    if (!r.State().Exec("SAVEPOINT one_step"))
        return false;
    if (fn())
    {
        r.State().Exec("RELEASE one_step");
        return true;
    }
    r.State().Exec("ROLLBACK TO one_step");
    r.State().Exec("RELEASE one_step");
    r.DropSentFrom(sent);
    return false;
}

bool Give(Request& r, const Rewards& rewards)
{
    return AllOrNothing(r, [&] {
        for (const auto& [item, amount] : rewards)
        {
            if (amount == 0)
                continue;
            const bool ok = IsRoadStep(r.Content(), item) ? StepRoad(r, amount)
                            : IsCurrency(r.Content(), item) ? Gain(r, item, amount)
                                                            : PutItem(r, item, amount);
            if (!ok)
                return false;
        }
        return true;
    });
}

Rewards RewardGroup(const GameContent& content, int64_t group)
{
    Rewards rewards;
    const Json* row = content.Row("RewardGroupRow", group);
    if (!row || !row->contains("entries") || !(*row)["entries"].is_array())
        return rewards;
    for (const Json& entry : (*row)["entries"])
    {
        const int64_t item = GameContent::Int(entry, "itemId");
        const int64_t amount = GameContent::Int(entry, "amount");
        if (item > 0 && item <= 0xFFFF && amount > 0 && amount <= kMaxAmount)
            rewards.emplace_back(static_cast<uint16_t>(item), static_cast<uint32_t>(amount));
    }
    return rewards;
}

void TellRewards(Request& r, uint8_t reason, const Rewards& rewards)
{
    ByteWriter w;
    const size_t n = std::min<size_t>(rewards.size(), 255);
    w.U8(reason).U8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        w.U16(rewards[i].first).U32(rewards[i].second);
    r.Send(3, 100, w);
}

// ---- Roles ---------------------------------------------------------------------------------------

std::map<int, RoleRecord> Roles(Request& r)
{
    std::map<int, RoleRecord> roles;
    Query q = r.State().Prepare("SELECT idx, record FROM roles WHERE player = ? ORDER BY idx");
    q.Bind(1, r.Player());
    while (q.Step())
    {
        RoleRecord role;
        if (RoleRecord::FromWire(q.Blob(1), role))
            roles.emplace(static_cast<int>(q.Int(0)), role);
    }
    return roles;
}

std::optional<RoleRecord> Role(Request& r, int index)
{
    Query q = r.State().Prepare("SELECT record FROM roles WHERE player = ? AND idx = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{index});
    RoleRecord role;
    if (!q.Step() || !RoleRecord::FromWire(q.Blob(0), role))
        return std::nullopt;
    return role;
}

void SetRole(Request& r, int index, const RoleRecord& role, bool tell)
{
    Query q = r.State().Prepare("INSERT INTO roles(player, idx, role, level, exp, record) VALUES (?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT(player, idx) DO UPDATE SET role = excluded.role, level = excluded.level, "
                                "exp = excluded.exp, record = excluded.record");
    q.Bind(1, r.Player()).Bind(2, int64_t{index}).Bind(3, int64_t{role.roleId}).Bind(4, int64_t{role.level}).Bind(5, int64_t{role.exp});
    q.BindBlob(6, role.Wire());
    q.Run();
    if (tell)
        r.Send(4, 2, ByteWriter().U8(1).U16(static_cast<uint16_t>(index)).Raw(role.Wire()));
}

bool GainLordExp(Request& r, int64_t amount)
{
    auto lord = Role(r, 0);
    if (!lord || amount < 0 || int64_t{lord->exp} + amount > kMaxAmount)
        return false;
    int64_t exp = lord->exp + amount;
    int64_t level = lord->level;
    for (;;)
    {
        const Json* row = r.Content().Row("LevelRow", level);
        const int64_t threshold = row ? GameContent::Int(*row, "threshold1") : 0;
        if (threshold <= 0 || exp < threshold || !r.Content().Row("LevelRow", level + 1))
            break;
        exp -= threshold;
        ++level;
    }
    lord->level = static_cast<uint16_t>(level);
    lord->exp = static_cast<uint32_t>(exp);
    SetRole(r, 0, *lord, false);
    r.Send(4, 10, ByteWriter().U16(lord->level).U32(lord->exp));
    return true;
}

// ---- The player ----------------------------------------------------------------------------------

std::optional<PlayerInfo> Player(Request& r, int64_t id)
{
    Query q = r.State().Prepare("SELECT id, account, name, gender, category, profile FROM players WHERE id = ?");
    q.Bind(1, id);
    if (!q.Step())
        return std::nullopt;
    PlayerInfo p;
    p.id = q.Int(0);
    p.account = q.Int(1);
    p.name = q.Text(2);
    p.gender = static_cast<int>(q.Int(3));
    p.category = static_cast<int>(q.Int(4));
    p.profile = Json::parse(q.Text(5), nullptr, false);
    if (!p.profile.is_object())
        p.profile = Json::object();
    return p;
}

std::optional<PlayerInfo> Self(Request& r) { return r.Player() ? Player(r, r.Player()) : std::nullopt; }

void SetProfile(Request& r, const Json& profile)
{
    Query q = r.State().Prepare("UPDATE players SET profile = ? WHERE id = ?");
    q.Bind(1, profile.dump()).Bind(2, r.Player());
    q.Run();
}

// ---- Flags ---------------------------------------------------------------------------------------

bool HasFlag(Request& r, int flag) { return HasFlagOf(r, 1, flag); }
void SetFlag(Request& r, int flag, bool on, bool tell) { SetFlagOf(r, 1, flag, on, tell); }
bool HasStageFlag(Request& r, int flag) { return HasFlagOf(r, 2, flag); }
void SetStageFlag(Request& r, int flag, bool on, bool tell) { SetFlagOf(r, 2, flag, on, tell); }

std::vector<int> Flags(Request& r, int set)
{
    std::vector<int> flags;
    Query q = r.State().Prepare("SELECT flag FROM flags WHERE player = ? AND kind = ? ORDER BY flag");
    q.Bind(1, r.Player()).Bind(2, int64_t{set});
    while (q.Step())
        flags.push_back(static_cast<int>(q.Int(0)));
    return flags;
}

// ---- Counters ------------------------------------------------------------------------------------

Counter GetCounter(Request& r, int id, bool daily)
{
    Query q = r.State().Prepare("SELECT value, lim, day FROM counters WHERE player = ? AND id = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{id});
    Counter c;
    if (q.Step())
    {
        c.value = daily && q.Int(2) != r.Today() ? 0 : q.Int(0);
        c.limit = q.Int(1);
    }
    return c;
}

void SetCounter(Request& r, int id, const Counter& counter, bool tell)
{
    Query q = r.State().Prepare("INSERT INTO counters(player, id, value, lim, day) VALUES (?, ?, ?, ?, ?) "
                                "ON CONFLICT(player, id) DO UPDATE SET value = excluded.value, lim = excluded.lim, day = excluded.day");
    q.Bind(1, r.Player()).Bind(2, int64_t{id}).Bind(3, counter.value).Bind(4, counter.limit).Bind(5, r.Today());
    q.Run();
    if (tell)
        TellCounter(r, id, counter);
}

void TellCounter(Request& r, int id, const Counter& counter)
{
    r.Send(4, 106, ByteWriter()
                       .U8(1)
                       .U8(static_cast<uint8_t>(id))
                       .U8(static_cast<uint8_t>(std::clamp<int64_t>(counter.value, 0, 255)))
                       .U8(static_cast<uint8_t>(std::clamp<int64_t>(counter.limit, 0, 255))));
}

// ---- A feature's own values ----------------------------------------------------------------------

std::optional<int64_t> GetNumber(Request& r, const std::string& key)
{
    Query q = ValueQuery(r, key, "num");
    if (!q.Step() || q.IsNull(0))
        return std::nullopt;
    return q.Int(0);
}

void SetNumber(Request& r, const std::string& key, int64_t value)
{
    Query q = ValueWrite(r, "num");
    q.Bind(1, r.Player()).Bind(2, key).Bind(3, value);
    q.Run();
}

std::optional<double> GetDate(Request& r, const std::string& key)
{
    Query q = ValueQuery(r, key, "real");
    if (!q.Step() || q.IsNull(0))
        return std::nullopt;
    return q.Real(0);
}

void SetDate(Request& r, const std::string& key, double date)
{
    Query q = ValueWrite(r, "real");
    q.Bind(1, r.Player()).Bind(2, key).Bind(3, date);
    q.Run();
}

std::optional<Bytes> GetBytes(Request& r, const std::string& key)
{
    Query q = ValueQuery(r, key, "blob");
    if (!q.Step() || q.IsNull(0))
        return std::nullopt;
    return q.Blob(0);
}

void SetBytes(Request& r, const std::string& key, const Bytes& bytes)
{
    Query q = ValueWrite(r, "blob");
    q.Bind(1, r.Player()).Bind(2, key).BindBlob(3, bytes);
    q.Run();
}

// ---- Tallies -------------------------------------------------------------------------------------

void Tally(Request& r, const std::string& what, int64_t count)
{
    if (r.Player() == 0 || count <= 0)
        return;
    const std::string key = "tally." + what;
    const int64_t total = GetNumber(r, key).value_or(0) + count;
    const int64_t today = (GetNumber(r, key + "@day").value_or(-1) == r.Today() ? GetNumber(r, key + "@today").value_or(0) : 0) + count;
    SetNumber(r, key, total);
    SetNumber(r, key + "@day", r.Today());
    SetNumber(r, key + "@today", today);
    for (const TallyFn& listener : r.Game().Rules().TallyListeners())
        listener(r, what, total, today);
}

int64_t Tallied(Request& r, const std::string& what, bool today)
{
    const std::string key = "tally." + what;
    if (!today)
        return GetNumber(r, key).value_or(0);
    return GetNumber(r, key + "@day").value_or(-1) == r.Today() ? GetNumber(r, key + "@today").value_or(0) : 0;
}

void TurnDay(Request& r, bool tell)
{
    if (r.Player() == 0)
        return;
    const int64_t day = GetNumber(r, "turn.day").value_or(-1);
    if (day == r.Today())
        return;
    const int64_t week = GetNumber(r, "turn.week").value_or(-1);
    SetNumber(r, "turn.day", r.Today());
    SetNumber(r, "turn.week", r.ThisWeek());
    // A new player's first day has nothing to reset.
    if (day < 0)
        return;
    for (const DayTurnFn& listener : r.Game().Rules().DayTurnListeners())
        listener(r, week != r.ThisWeek(), tell);
}

int64_t PlayerPower(Request& r) { return FormationPower(r, r.Player()); }
} // namespace Tools::Game

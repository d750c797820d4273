// The battles' shared start, turns and verdict (see BattleTurn.h).

#include "Tools/TestGameServer/Game/BattleTurn.h"

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include "Game/Data/Roles/BattleFormula.h"
#include "Game/Data/Roles/RoleFormula.h"
#include "Tools/TestGameServer/Game/RolePower.h"

#include <algorithm>

#include <string>

namespace Tools::Game
{
namespace
{
constexpr uint8_t kStarted = 1;
constexpr uint8_t kPlayerSide = 1;
constexpr uint8_t kOpposingSide = 2;
constexpr uint8_t kTurnCommands = 2;
// Action 0 in a side's commands: the unit acts on its own choice.
constexpr uint16_t kOwnChoice = 0;
} // namespace

bool BattleUnderWay(Request& r)
{
    const Json& memory = r.Who().memory;
    for (const char* key : {"battle", "playerBattle", "chapterBattle"})
        if (memory.contains(key) && memory[key].is_object())
            return true;
    return false;
}

uint8_t TellBattleSwitches(Request& r)
{
    const Json& switches = r.Content().Rule("battle/switches");
    ByteWriter table;
    table.U8(1);
    for (size_t i = 0; i < 10; ++i)
        table.U8(switches.is_array() && i < switches.size() && switches[i].is_number_integer() ? static_cast<uint8_t>(switches[i].get<int>()) : 0);
    r.Send(5, 100, table);
    return switches.is_array() && !switches.empty() && switches[0].is_number_integer() ? static_cast<uint8_t>(switches[0].get<int>()) : 0;
}

OpposingSide WaveSide(Request& r, int64_t setup)
{
    OpposingSide side;
    side.sub = 31;
    // The enemy's side, one wave of the set-up, no marked slot.
    side.payload = ByteWriter().U8(0).U8(1).U16(static_cast<uint16_t>(setup)).U8(0).Data();
    // The client places a set-up's units by their place in its row: the n-th on slot n, a place
    // without a marker empty.
    if (const Json* row = r.Content().Row("BattleSetupRow", setup); row && row->contains("slots") && (*row)["slots"].is_array())
    {
        const Json& slots = (*row)["slots"];
        for (size_t i = 0; i < slots.size() && i < 9; ++i)
            if (slots[i].is_object() && GameContent::Int(slots[i], "marker") != 0)
                side.slots.push_back(static_cast<uint8_t>(i + 1));
    }
    return side;
}

void StartBattleFrames(Request& r, uint8_t kind, const OpposingSide& side)
{
    const uint8_t switches = TellBattleSwitches(r);
    r.Send(5, 1, ByteWriter().U8(kStarted).U8(0).U8(kind).U8(switches).U8(kPlayerSide).U8(0).U8(0).U8(0).U8(0));
    r.Send(5, 36, ByteWriter().U8(0).U8(100));
    r.Send(5, side.sub, side.payload);
    r.Send(5, 30, {});
}

bool ReadReport(PayloadReader& in, size_t entrySize, bool seconds)
{
    const uint8_t count = in.U8();
    for (size_t i = 0; i < size_t{count} * entrySize; ++i)
        in.U8();
    if (seconds)
        in.U16();
    return in.End();
}

bool AnswerTurn(Request& r, const std::vector<uint8_t>& opposingSlots)
{
    // The own side's commands: u8 count and five bytes each.
    if (!ReadReport(r.In(), 5, false))
        return false;
    for (size_t i = 0; i < opposingSlots.size(); i += 2)
    {
        ByteWriter w;
        w.U8(kOpposingSide);
        for (size_t k = i; k < i + 2; ++k)
        {
            const uint8_t slot = k < opposingSlots.size() ? opposingSlots[k] : 0;
            w.U8(slot).U16(kOwnChoice).U8(0).U8(0);
        }
        r.Send(5, 24, w);
    }
    r.Send(5, 20, ByteWriter().U8(kTurnCommands).U8(0));
    r.Send(5, 22, ByteWriter().U8(1));
    return true;
}

namespace
{
// A number of the content cut to a field's width, as the game's tables hold it.
uint32_t Cut(int64_t v, int bits) { return bits >= 32 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v) & ((1u << bits) - 1u); }

// A table unit's battle stats by the kind the battle reads them as (6-24, 26) and 28, the index a
// role's sums give the value the stat block keeps 26th: the attribute template's field each is
// scaled from, with both widths. The template's value23 fills the block's last place, which no
// strike reads.
struct StatSource
{
    int stat;
    const char* field;
    int fieldBits;
    int statBits;
};
constexpr StatSource kStatSources[] = {
    {6, "attr6", 32, 32},   {7, "attr7", 32, 32},   {8, "attr8", 16, 16},   {9, "attr9", 32, 32},   {10, "attr10", 32, 32},
    {11, "attr11", 16, 16}, {12, "attr12", 16, 16}, {13, "attr13", 16, 16}, {14, "attr14", 8, 8},   {15, "attr15", 8, 8},
    {16, "attr16", 16, 16}, {17, "attr17", 16, 16}, {18, "attr18", 16, 16}, {19, "attr19", 16, 16}, {20, "attr20", 16, 16},
    {21, "attr21", 16, 16}, {22, "attr22", 16, 16}, {23, "attr23", 16, 16}, {24, "attr24", 16, 16}, {26, "attr26", 16, 16},
    {28, "attr28", 16, 16},
};
// A set-up slot's overrides: the stat each replaces when it is not 0, and the override's width.
struct OverrideOf
{
    const char* field;
    int stat;
    int bits;
};
constexpr OverrideOf kOverrides[] = {{"override1", 6, 32}, {"override2", 7, 32}, {"override3", 9, 32}, {"override4", 10, 32}, {"override5", 11, 16}};

int StatBits(int stat)
{
    for (const StatSource& source : kStatSources)
        if (source.stat == stat)
            return source.statBits;
    return 32;
}
} // namespace

std::optional<UnitStats> TableUnitStats(const GameContent& content, const Json& slot)
{
    if (!slot.is_object())
        return std::nullopt;
    const auto field = [](const Json* row, const char* name, int bits) { return row ? Cut(GameContent::Int(*row, name), bits) : 0u; };
    const uint32_t marker = field(&slot, "marker", 16);
    if (marker == 0)
        return std::nullopt;
    // The unit the client builds, or none where it leaves the place empty: a unit row with both
    // templates, a level row with its factor, templates with health, and a look to show it by.
    const Json* unit = content.Row("BattleUnitRow", field(&slot, "unitId", 16));
    if (!unit || field(unit, "id", 16) == 0)
        return std::nullopt;
    const Json* level = content.Row("LevelRow", field(unit, "level", 16));
    const Json* first = content.Row("RoleAttrRow", field(unit, "attrRowId", 16));
    const Json* growth = content.Row("RoleAttrRow", field(unit, "attrRowId2", 16));
    const Json* look = content.Row("EffectRow", marker);
    if (field(unit, "attrRowId", 16) == 0 || field(unit, "attrRowId2", 16) == 0 || field(level, "threshold6", 32) == 0 ||
        field(first, "attr9", 32) == 0 || field(growth, "attr9", 32) == 0 || field(look, "displayId", 16) == 0)
        return std::nullopt;
    const float factor = ::Game::RoleFormula::TableUnitFactor(field(level, "threshold6", 32));
    UnitStats out;
    for (const StatSource& source : kStatSources)
        out.stats[size_t(source.stat)] = Cut(::Game::RoleFormula::TableUnitAttribute(factor, field(first, source.field, source.fieldBits),
                                                                                     field(growth, source.field, source.fieldBits)),
                                             source.statBits);
    for (const OverrideOf& o : kOverrides)
        if (const uint32_t v = field(&slot, o.field, o.bits); v != 0)
            out.stats[size_t(o.stat)] = Cut(v, StatBits(o.stat));
    out.level = field(unit, "level", 16);
    out.action = static_cast<uint16_t>(field(unit, "value13", 16));
    return out;
}

namespace
{
// One unit of the exchange: the values its strikes and the strikes at it read, and its health.
struct Striker
{
    int64_t health = 0;
    int64_t most = 0;
    uint32_t attack = 0; // value 6 or 7, by its action's damage type
    uint32_t defence = 0;
    uint32_t raise = 0;
    uint32_t lower = 0;
    uint16_t speed = 0;
    uint16_t level = 0;
    uint8_t type = 0;
    uint8_t side = 0;
    uint8_t slot = 0;
};

Striker StrikerOf(const GameContent& content, const UnitStats& u, uint8_t side, uint8_t slot)
{
    Striker s;
    const Json* action = content.Row("BattleActionRow", u.action);
    s.type = static_cast<uint8_t>(action ? GameContent::Int(*action, "value8") : 0);
    s.health = s.most = u.stats[9];
    s.attack = s.type != 0 ? u.stats[7] : u.stats[6];
    s.defence = u.stats[10];
    s.raise = u.stats[17];
    s.lower = u.stats[18];
    s.speed = static_cast<uint16_t>(u.stats[11]);
    s.level = u.level;
    s.side = side;
    s.slot = slot;
    return s;
}

// The player's side as the client builds it (5,36 at full strength): the current formation's
// fighters with the battle stats their records carry.
std::vector<Striker> OwnSide(Request& r)
{
    std::vector<Striker> side;
    for (const auto& [slot, record] : FormationFighters(r, r.Player()))
    {
        // The record: role u16, level u16, two bytes, u16, the normal action u32, then the stats 6-24,
        // 26 and 28 in the stat block's widths.
        PayloadReader in(record);
        UnitStats u;
        in.U16();
        u.level = in.U16();
        in.U8();
        in.U8();
        in.U16();
        u.action = static_cast<uint16_t>(in.U32());
        static constexpr int kWidths[] = {32, 32, 16, 32, 32, 16, 16, 16, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 16};
        for (int k = 6; k <= 24; ++k)
            u.stats[size_t(k)] = kWidths[k - 6] == 32 ? in.U32() : kWidths[k - 6] == 16 ? in.U16() : in.U8();
        u.stats[26] = in.U16();
        u.stats[28] = in.U16();
        side.push_back(StrikerOf(r.Content(), u, 0, static_cast<uint8_t>(slot - 1)));
    }
    return side;
}

std::vector<Striker> WaveUnits(const GameContent& content, int64_t setup)
{
    std::vector<Striker> side;
    const Json* row = content.Row("BattleSetupRow", setup);
    if (!row || !row->contains("slots") || !(*row)["slots"].is_array())
        return side;
    const Json& slots = (*row)["slots"];
    for (size_t i = 0; i < slots.size() && i < 9; ++i)
        if (const std::optional<UnitStats> u = TableUnitStats(content, slots[i]))
            side.push_back(StrikerOf(content, *u, 1, static_cast<uint8_t>(i)));
    return side;
}

// The exchange of strikes: every round each standing unit, the faster first (the player's first at
// equal speed, then by place), strikes the first standing unit of the other side with the battle's
// damage formula, until one side stands alone. Past kRounds the side with the greater share of its
// health left wins.
constexpr int kRounds = 1000;

bool FirstSideStands(std::vector<Striker> own, std::vector<Striker> enemy)
{
    if (enemy.empty())
        return true;
    if (own.empty())
        return false;
    std::vector<Striker*> order;
    for (Striker& s : own)
        order.push_back(&s);
    for (Striker& s : enemy)
        order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const Striker* a, const Striker* b) { return a->speed > b->speed; });
    const auto standing = [](std::vector<Striker>& side) -> Striker* {
        for (Striker& s : side)
            if (s.health > 0)
                return &s;
        return nullptr;
    };
    for (int round = 0; round < kRounds; ++round)
        for (Striker* s : order)
        {
            if (s->health <= 0)
                continue;
            Striker* target = standing(s->side == 0 ? enemy : own);
            if (!target)
                return s->side == 0;
            target->health -= ::Game::BattleFormula::BaseDamage(s->type, s->attack, target->defence, s->raise, target->lower, false);
            if (!standing(enemy))
                return true;
            if (!standing(own))
                return false;
        }
    const auto share = [](const std::vector<Striker>& side) {
        double left = 0, most = 0;
        for (const Striker& s : side)
        {
            left += static_cast<double>(std::max<int64_t>(0, s.health));
            most += static_cast<double>(s.most);
        }
        return most > 0 ? left / most : 0.0;
    };
    return share(own) >= share(enemy);
}
} // namespace

bool PlayerBeatsWave(Request& r, int64_t setup) { return FirstSideStands(OwnSide(r), WaveUnits(r.Content(), setup)); }

bool PlayerWins(Request& r, int64_t opposingPower) { return PlayerPower(r) >= opposingPower; }
} // namespace Tools::Game

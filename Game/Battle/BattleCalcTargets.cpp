// Target selection: the candidates of an action's candidate group, the choice among them and the
// units around the main target that its area adds.

#include "Game/Battle/BattleCalc.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Utilities/Log.h"

namespace Game
{
namespace
{
// Line r: the slots of row r; line c: the slots of column c.
constexpr uint8_t kRowSlotTable[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
constexpr uint8_t kColumnSlotTable[3][3] = {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}};
// Line c: the actor's own column front to back, then the nearer columns.
constexpr uint8_t kPreferenceTable[3][9] = {
    {0, 3, 6, 1, 4, 7, 2, 5, 8},
    {1, 4, 7, 0, 3, 6, 2, 5, 8},
    {2, 5, 8, 1, 4, 7, 0, 3, 6},
};

BattleScene* TheScene()
{
    return BattleScene::Instance().Get();
}

// The unit at side and slot when it is present (read in place, as GetUnitAt checks the place).
const UnitRef* PresentAt(const BattleScene& scene, uint8_t side, uint8_t slot)
{
    if (side > 1 || slot > 8)
        return nullptr;
    const UnitRef& u = scene.units[side][slot];
    return u && u->IsPresent() ? &u : nullptr;
}

void Scan(UnitVector& list, uint8_t side, uint8_t first, uint8_t last)
{
    const BattleScene& scene = *TheScene();
    for (int32_t s = first; s <= last; ++s)
        if (const UnitRef* u = PresentAt(scene, side, static_cast<uint8_t>(s)))
            list.push_back(*u);
}

// The first row (scanned front to back, or back to front) that holds a present unit.
void ScanRowEdge(UnitVector& list, uint8_t side, bool lowest)
{
    const BattleScene& scene = *TheScene();
    for (int32_t r = 0; r < 3; ++r)
    {
        const int32_t row = lowest ? r : 2 - r;
        for (int32_t k = 0; k < 3; ++k)
        {
            const int32_t s = lowest ? row * 3 + k : row * 3 + 2 - k;
            if (const UnitRef* u = PresentAt(scene, side, static_cast<uint8_t>(s)))
                list.push_back(*u);
        }
        if (!list.empty())
            return;
    }
}

int32_t Attr11(const BattleUnit& u)
{
    return static_cast<uint16_t>(u.Effective(11));
}

UnitRef Positional(const UnitVector& list, uint8_t actingSlot)
{
    for (const UnitRef& u : list)
        if (u->GetSlot() == actingSlot)
            return u;
    const uint8_t column = BattleCalc::GetSlotColumn(actingSlot);
    if (column > 2)
        return nullptr;
    for (int32_t k = 0; k < 9; ++k)
        for (const UnitRef& u : list)
            if (u->GetSlot() == kPreferenceTable[column][k])
                return u;
    return nullptr;
}
} // namespace

uint8_t BattleCalc::GetSlotRow(uint8_t slot)
{
    if (slot > 8)
    {
        LogString("A formation place above 8 has no row.");
        return 255;
    }
    return static_cast<uint8_t>(slot / 3);
}

uint8_t BattleCalc::GetSlotColumn(uint8_t slot)
{
    if (slot > 8)
    {
        LogString("A formation place above 8 has no column.");
        return 255;
    }
    return static_cast<uint8_t>(slot % 3);
}

int32_t BattleCalc::HpPercent(const BattleUnit& unit)
{
    const uint32_t maxHp = unit.GetMaxHp();
    if (maxHp == 0)
        return 0;
    float p = static_cast<float>(unit.GetHp()) / static_cast<float>(maxHp) * 100.0f;
    if (p > 100.0f)
        p = 100.0f;
    return static_cast<int32_t>(static_cast<uint32_t>(p));
}

UnitVector BattleCalc::CollectCandidates(BattleUnit& actor, const BattleActionRow& row)
{
    UnitVector list;
    list.reserve(9); // one side at most: a single allocation per choice
    const uint8_t own = actor.GetSide();
    const uint8_t other = OtherSide(own);
    switch (ActionRow::CandidateGroup(row))
    {
    case 1: list.push_back(UnitRef(&actor)); break;
    case 2:
    {
        uint8_t slots[9];
        int32_t count = 0;
        const BattleScene& scene = *TheScene();
        for (uint8_t s = 0; s < 9; ++s)
            if (PresentAt(scene, other, s))
                slots[count++] = s;
        if (count == 0)
            break;
        const int32_t k = PlayerData::Instance()->RandomBelow(count);
        if (k >= 0 && k < count)
            list.push_back(scene.GetUnitAt(other, slots[k]));
        break;
    }
    case 3: Scan(list, own, 0, 8); break;
    case 4: Scan(list, own, 0, 2); break;
    case 5: ScanRowEdge(list, own, true); break;
    case 6: Scan(list, own, 3, 5); break;
    case 7: Scan(list, own, 6, 8); break;
    case 8: ScanRowEdge(list, own, false); break;
    case 9: Scan(list, other, 0, 8); break;
    case 10: Scan(list, other, 0, 2); break;
    case 11: ScanRowEdge(list, other, true); break;
    case 12: Scan(list, other, 3, 5); break;
    case 13: Scan(list, other, 6, 8); break;
    case 14: ScanRowEdge(list, other, false); break;
    default: break;
    }
    return list;
}

UnitRef BattleCalc::PickCandidate(UnitVector& list, uint8_t actingSlot, uint8_t rule)
{
    if (list.empty())
        return nullptr;
    if (rule < 1 || rule > 4)
        return Positional(list, actingSlot);
    auto key = [rule](const BattleUnit& u) { return (rule == 1 || rule == 4) ? HpPercent(u) : Attr11(u); };
    auto wins = [rule](int32_t a, int32_t b) { return (rule == 1 || rule == 3) ? a < b : a > b; };
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
    {
        size_t m = i;
        for (size_t j = i + 1; j < n; ++j)
            if (wins(key(*list[j]), key(*list[m])))
                m = j;
        if (m != i)
            std::swap(list[i], list[m]);
    }
    // The list is sorted best first: the units tied with the first are its leading run.
    const int32_t first = key(*list[0]);
    size_t tied = 1;
    while (tied < n && key(*list[tied]) == first)
        ++tied;
    if (tied == 1)
        return list[0];
    list.resize(tied);
    return Positional(list, actingSlot);
}

UnitRef BattleCalc::ChooseTarget(BattleUnit& actor, const BattleActionRow& row)
{
    UnitVector candidates = CollectCandidates(actor, row);
    return PickCandidate(candidates, actor.GetSlot(), ActionRow::ChoiceRule(row));
}

UnitVector BattleCalc::ExpandArea(const BattleUnit& target, const UnitArray& sideUnits, uint8_t areaKind)
{
    if (!sideUnits.Get())
        return UnitVector{};
    return ExpandArea(target, sideUnits->Data(), sideUnits->GetLength(), areaKind);
}

UnitVector BattleCalc::ExpandArea(const BattleUnit& target, const UnitRef* sideUnits, int32_t count, uint8_t areaKind)
{
    UnitVector hits;
    if (!sideUnits)
        return hits;
    hits.reserve(9); // the whole side, or the others and the target the caller puts first
    const int32_t t = target.GetSlot();
    auto add = [&](int32_t s) {
        if (s >= 0 && s < count && s < 9)
        {
            const UnitRef& u = sideUnits[s];
            if (u && u->IsPresent())
                hits.push_back(u);
        }
    };
    auto sameRow = [](int32_t a, int32_t b) { return a >= 0 && a <= 8 && b >= 0 && b <= 8 && a / 3 == b / 3; };
    auto neighbours = [&](int32_t s) {
        if (s < 8 && sameRow(s + 1, s))
            add(s + 1);
        if (s > 0 && sameRow(s - 1, s))
            add(s - 1);
    };
    if (t > 8)
        return hits;
    switch (areaKind)
    {
    case 2: neighbours(t); break;
    case 3:
        for (uint8_t s : kRowSlotTable[t / 3])
            if (s != t)
                add(s);
        break;
    case 4:
        if (t <= 5)
            add(t + 3);
        break;
    case 5:
        for (uint8_t s : kColumnSlotTable[t % 3])
            if (s != t)
                add(s);
        break;
    case 6:
        neighbours(t);
        if (t <= 5)
            add(t + 3);
        if (t >= 3)
            add(t - 3);
        break;
    case 7:
        neighbours(t);
        if (t <= 5)
        {
            const int32_t b = t + 3;
            add(b);
            if (b < 8 && sameRow(b + 1, b))
                add(b + 1);
            if (sameRow(b - 1, b))
                add(b - 1);
        }
        break;
    case 8:
        for (int32_t s = 0; s <= 8; ++s)
            if (s != t)
                add(s);
        break;
    default: break;
    }
    return hits;
}
} // namespace Game

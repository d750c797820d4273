// The feature tables of the player groups and module 15, and the tolerant lookups their features
// use: these features run while parts of the tables may be missing and then stay empty.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/TableStoreState.h"
#include "Game/Log/GameLog.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
// Keeps the first row of a key; a null delivery changes nothing.
template<class K, class R, class KeyOf>
void FillFirst(TableOf<K, R>& table, const Ref<Array<R>>& rows, KeyOf keyOf)
{
    if (!table)
        table = Dictionary<K, R>::New();
    if (!rows)
        return;
    for (const R& row : *rows)
    {
        const K key = keyOf(row);
        if (!table->ContainsKey(key))
            table->Add(key, row);
    }
}

template<class K, class R>
R ZeroOr(const TableOf<K, R>& table, K key)
{
    R row{};
    if (table)
        table->TryGetValue(key, row);
    return row;
}
} // namespace

void ConfigTables::SetGuideRows(const Ref<Array<GuideRow>>& rows)
{
    FillFirst(Tables().guides, rows, [](const GuideRow& r) { return r.id; });
    if (Tables().hooks.GuideTableFilled)
        Tables().hooks.GuideTableFilled(GuideRowsInOrder());
}

Ref<Array<GuideRow>> ConfigTables::GuideRowsInOrder()
{
    const TableOf<uint8_t, GuideRow>& table = Tables().guides;
    return table ? table->ValuesToArray() : Array<GuideRow>::New(0);
}

void ConfigTables::BuildTimeWindowTable(const Ref<Array<TimeWindowRow>>& rows)
{
    Tables().timeWindows = nullptr;
    FillFirst(Tables().timeWindows, rows, [](const TimeWindowRow& r) { return r.keyWord; });
}

TimeWindowRow ConfigTables::FindTimeWindowRow(uint16_t key)
{
    if (const TableOf<uint32_t, TimeWindowRow>& table = Tables().timeWindows)
        for (auto entry : *table)
            if (entry.Value.Key() == key)
                return entry.Value;
    return TimeWindowRow{};
}

void ConfigTables::BuildExtraTable(const Ref<Array<ExtraRow>>& rows)
{
    Tables().extras = nullptr;
    FillFirst(Tables().extras, rows, [](const ExtraRow& r) { return r.id; });
}

ExtraRow ConfigTables::GetExtraRow(uint16_t id) { return ZeroOr(Tables().extras, id); }

void ConfigTables::BuildRankTitleTable(const Ref<Array<RankTitleRow>>& rows)
{
    Tables().rankTitles = nullptr;
    FillFirst(Tables().rankTitles, rows, [](const RankTitleRow& r) { return r.id; });
}

RankTitleRow ConfigTables::GetRankTitleRow(uint16_t id) { return ZeroOr(Tables().rankTitles, id); }

void ConfigTables::BuildFeatureSettingTable(const Ref<Array<FeatureSettingRow>>& rows)
{
    Tables().featureSettings = nullptr;
    FillFirst(Tables().featureSettings, rows, [](const FeatureSettingRow& r) { return r.id; });
}

bool ConfigTables::TryGetFeatureSetting(uint8_t id, FeatureSettingRow& row)
{
    row = FeatureSettingRow{};
    return Tables().featureSettings && Tables().featureSettings->TryGetValue(id, row);
}

void ConfigTables::BuildStepRecordTable(const Ref<Array<StepRecordRow>>& rows)
{
    Tables().stepRecords = nullptr;
    FillFirst(Tables().stepRecords, rows, [](const StepRecordRow& r) { return r.id; });
}

StepRecordRow ConfigTables::GetStepRecord(uint16_t id) { return ZeroOr(Tables().stepRecords, id); }

void ConfigTables::BuildPrivilegeTable(const Ref<Array<Win77Row>>& rows)
{
    Tables().privileges = List<Win77Row>::New();
    if (rows)
        for (const Win77Row& row : *rows)
            Tables().privileges->Add(row);
}

Ref<List<Win77Row>> ConfigTables::GetPrivilegeTable()
{
    return Tables().privileges ? Tables().privileges : List<Win77Row>::New();
}

bool ConfigTables::TryGetPrivilegeRow(int32_t id, Win77Row& row)
{
    row = Win77Row{};
    if (id >= 0 && id < 256 && Tables().privileges)
        for (const Win77Row& candidate : *Tables().privileges)
            if (candidate.id == id)
            {
                row = candidate;
                return true;
            }
    GAME_LOG1(String::New("No privilege row " + std::to_string(id)));
    return false;
}

void ConfigTables::BuildTimedEntryTable(const Ref<Array<TimedEntryRow>>& rows)
{
    Tables().timedEntries = nullptr;
    FillFirst(Tables().timedEntries, rows, [](const TimedEntryRow& r) { return r.id; });
}

TimedEntryRow ConfigTables::GetTimedEntryRow(uint16_t id) { return ZeroOr(Tables().timedEntries, id); }

void ConfigTables::BuildSimpleTable(int32_t table, const Ref<Array<SimpleRow>>& rows) { Tables().simpleTables[table] = rows; }

Ref<Array<SimpleRow>> ConfigTables::GetSimpleTable(int32_t table)
{
    const auto it = Tables().simpleTables.find(table);
    return it == Tables().simpleTables.end() ? nullptr : it->second;
}

SimpleRow ConfigTables::GetSimpleRow(int32_t table, int32_t index)
{
    const Ref<Array<SimpleRow>> rows = GetSimpleTable(table);
    if (!rows.Get() || index < 0 || index >= rows->GetLength())
        return NewRecord<SimpleRow>();
    return (*rows)[index];
}

Win79Row ConfigTables::GetFeatureRow(uint16_t id) { return ZeroOr(Tables().links, id); }

Win79Row ConfigTables::FindFeatureRowByKey(uint16_t key)
{
    return FindLinkRow(key);
}

Ref<Array<RewardTier>> ConfigTables::GetFeatureList(uint16_t listId)
{
    const RewardTierRow row = ZeroOr(Tables().valueLists, listId);
    if (row.tiers && row.tiers->GetLength() > 0)
        return row.tiers;
    constexpr int32_t kItems = 31;
    Ref<Array<RewardTier>> empty = Array<RewardTier>::New(kItems);
    for (RewardTier& item : *empty)
        item = RewardTier{};
    return empty;
}

Win106Row ConfigTables::GetRankingRow(uint16_t id) { return ZeroOr(Tables().win106, id); }

Ref<List<Win106Row>> ConfigTables::RankingRows()
{
    return Tables().win106List ? Tables().win106List : List<Win106Row>::New();
}

uint16_t ConfigTables::LevelFromExperience(uint32_t experience)
{
    uint16_t level = 1;
    const TableOf<uint16_t, LevelRow>& levels = Tables().levels;
    if (!levels)
        return level;
    uint32_t left = experience;
    LevelRow row{};
    while (level < 0xFFFF && levels->TryGetValue(level, row) && row.expToNext != 0 && left >= row.expToNext)
    {
        left -= row.expToNext;
        ++level;
    }
    return level;
}
} // namespace Game

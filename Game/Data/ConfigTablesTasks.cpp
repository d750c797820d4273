#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TaskRows.h"
#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Log/GameLog.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
Ref<Dictionary<int32_t, TaskRow>>& TaskTable()
{
    static Ref<Dictionary<int32_t, TaskRow>> table;
    return table;
}

struct TaskRecordStore
{
    Ref<Dictionary<int32_t, Ref<TaskRecord>>> records;
    ConfigTables::TaskRecordSink sink;
};
TaskRecordStore& TaskRecords()
{
    static TaskRecordStore store;
    return store;
}

struct SceneRowStores
{
    Ref<Dictionary<int32_t, SceneUnitDefRow>> unitsOfMap;
    Ref<Dictionary<int32_t, SceneUnitDefRow>> units;
    Ref<Dictionary<int32_t, SceneObjectRow>> objects;
};
SceneRowStores& SceneRows()
{
    static SceneRowStores stores;
    return stores;
}

template<class Row>
Ref<Dictionary<int32_t, Row>> StoreOf(const Ref<Array<Row>>& rows)
{
    Ref<Dictionary<int32_t, Row>> store = Dictionary<int32_t, Row>::New();
    if (rows.Get() != nullptr)
        for (int32_t i = 0; i < rows->GetLength(); ++i)
            if (!store->ContainsKey(rows->Data()[i].id))
                store->set_Item(rows->Data()[i].id, rows->Data()[i]);
    return store;
}

template<class Row>
bool Find(const Ref<Dictionary<int32_t, Row>>& store, uint16_t id, Row& row)
{
    return store.Get() != nullptr && store->TryGetValue(id, row);
}
} // namespace

void ConfigTables::FillTaskRows(const Ref<Array<TaskRow>>& rows)
{
    Ref<Dictionary<int32_t, TaskRow>> table = Dictionary<int32_t, TaskRow>::New();
    if (rows.Get() != nullptr)
        for (int32_t i = 0; i < rows->GetLength(); ++i)
            table->set_Item(rows->Data()[i].id, rows->Data()[i]);
    TaskTable() = table;
}

bool ConfigTables::TryGetTaskRow(int32_t id, TaskRow& row)
{
    row = TaskRow{};
    if (TaskTable().Get() != nullptr && TaskTable()->TryGetValue(id, row))
        return true;
    GAME_LOG1(String::New("Task row not found: " + std::to_string(id)));
    return false;
}

void ConfigTables::FillTaskStepRows(const Ref<Array<TaskStepTableRow>>& rows)
{
    TaskRecordStore& store = TaskRecords();
    store.records = Dictionary<int32_t, Ref<TaskRecord>>::New();
    if (rows.Get() == nullptr)
        return;
    for (int32_t i = 0; i < rows->GetLength(); ++i)
    {
        const TaskStepTableRow& row = rows->Data()[i];
        if (store.records->ContainsKey(row.id))
            continue;
        Ref<TaskRecord> record = TaskRecord::FromRow(row);
        store.records->set_Item(row.id, record);
        if (store.sink)
            store.sink(record);
    }
}

Ref<TaskRecord> ConfigTables::GetTaskRecord(uint16_t id)
{
    Ref<TaskRecord> record;
    if (TaskRecords().records.Get() != nullptr)
        TaskRecords().records->TryGetValue(id, record);
    return record;
}

void ConfigTables::ForEachTaskRecord(const std::function<void(const Ref<TaskRecord>&)>& visit)
{
    const Ref<Dictionary<int32_t, Ref<TaskRecord>>> records = TaskRecords().records;
    if (records.Get() == nullptr)
        return;
    std::vector<Ref<TaskRecord>> all;
    for (auto entry : *records)
        all.push_back(entry.Value);
    for (const Ref<TaskRecord>& r : all)
        visit(r);
}

void ConfigTables::SetTaskRecordSink(TaskRecordSink sink) { TaskRecords().sink = std::move(sink); }

void ConfigTables::FillSceneUnitDefRows(const Ref<Array<SceneUnitDefRow>>& rows, bool perMap)
{
    (perMap ? SceneRows().unitsOfMap : SceneRows().units) = StoreOf(rows);
}

SceneUnitDefRow ConfigTables::GetSceneUnitDefRow(uint16_t id)
{
    SceneUnitDefRow row{};
    if (Find(SceneRows().unitsOfMap, id, row) || Find(SceneRows().units, id, row))
        return row;
    return SceneUnitDefRow{};
}

void ConfigTables::FillSceneObjectRows(const Ref<Array<SceneObjectRow>>& rows) { SceneRows().objects = StoreOf(rows); }

SceneObjectRow ConfigTables::GetSceneObjectRow(uint16_t id)
{
    SceneObjectRow row{};
    if (Find(SceneRows().objects, id, row))
        return row;
    return SceneObjectRow{};
}

namespace
{
std::map<std::pair<uint16_t, int32_t>, EncounterCellRow>& EncounterCells()
{
    static std::map<std::pair<uint16_t, int32_t>, EncounterCellRow> cells;
    return cells;
}
} // namespace

void ConfigTables::SetEncounterCell(uint16_t sceneId, int32_t cell, const EncounterCellRow& row) { EncounterCells()[{sceneId, cell}] = row; }

void ConfigTables::ClearEncounterCells() { EncounterCells().clear(); }

EncounterCellRow ConfigTables::GetEncounterCell(uint16_t sceneId, int32_t cell)
{
    if (cell == 0)
        return EncounterCellRow{};
    const auto it = EncounterCells().find({sceneId, cell});
    return it != EncounterCells().end() ? it->second : EncounterCellRow{};
}

EncounterCellRow ConfigTables::GetEncounterCellAt(uint16_t sceneId, float x, float z)
{
    return GetEncounterCell(sceneId, EncounterCellRow::CellNumber(x, z));
}
} // namespace Game

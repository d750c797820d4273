#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TaskRows.h"
#include "Game/Log/GameLog.h"

#include <string>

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
} // namespace Game

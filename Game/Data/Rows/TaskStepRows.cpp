#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Runtime.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(TaskMarkerEntry, "", "TaskMarkerEntry", GAME_TASK_MARKER_ENTRY_FIELDS)
GAME_DEFINE_RECORD(TaskStepRow, "", "TaskStepRow", GAME_TASK_STEP_ROW_FIELDS)
GAME_DEFINE_RECORD(TaskStepTableRow, "", "TaskStepTableRow", GAME_TASK_STEP_TABLE_ROW_FIELDS)
GAME_DEFINE_CLASS(TaskRecord) {}

namespace
{
int32_t LengthOf(const Ref<Array<TaskStepRow>>& a) { return a.Get() != nullptr ? a->GetLength() : 0; }
} // namespace

Ref<TaskRecord> TaskRecord::FromRow(const TaskStepTableRow& row)
{
    Ref<TaskRecord> r = New<TaskRecord>();
    r->id = row.id;
    r->raw2 = row.raw2;
    r->idA = row.idA;
    r->idB = row.idB;
    r->raw12 = row.raw12;
    r->minLevel = row.minLevel;
    r->raw16 = row.raw16;
    r->groupId = row.groupId;
    r->doneFlag = row.doneFlag;
    r->requiredFlag = row.requiredFlag;
    const int32_t count = std::min(std::max(row.stepCount, 0), LengthOf(row.steps));
    r->steps.resize(static_cast<size_t>(count) + 1);
    for (int32_t k = 1; k <= count; ++k)
    {
        const TaskStepRow& s = row.steps->Data()[k - 1];
        TaskStep& step = r->steps[static_cast<size_t>(k)];
        step.value = s.value;
        step.raw4 = s.raw4;
        step.raw8 = s.raw8;
        step.raw12 = s.raw12;
        const int32_t held = s.markers.Get() != nullptr ? s.markers->GetLength() : 0;
        const int32_t markers = std::min(std::max(s.markerCount, 0), held);
        if (markers > 0)
        {
            step.markers = Array<TaskMarkerEntry>::New(markers);
            std::copy_n(s.markers->Data(), markers, step.markers->Data());
        }
    }
    const int32_t held2 = row.extraIds.Get() != nullptr ? row.extraIds->GetLength() : 0;
    const int32_t extra = std::min(row.stepCount2, held2);
    if (extra > 0)
    {
        r->extraIds = Array<uint32_t>::New(extra);
        std::copy_n(row.extraIds->Data(), extra, r->extraIds->Data());
    }
    return r;
}

Ref<Array<uint32_t>> TaskRecord::GetReferencedIds() const
{
    std::vector<uint32_t> ids{idA, idB};
    for (const TaskStep& step : steps)
    {
        ids.push_back(step.value);
        if (step.markers.Get() == nullptr)
            continue;
        for (int32_t i = 0; i < step.markers->GetLength(); ++i)
        {
            const uint32_t v = step.markers->Data()[i].value;
            if (v >= kFirstReferencedValue && v <= kLastReferencedValue)
                ids.push_back(v);
        }
    }
    if (ids.empty())
        return nullptr;
    Ref<Array<uint32_t>> out = Array<uint32_t>::New(static_cast<int32_t>(ids.size()));
    std::copy(ids.begin(), ids.end(), out->Data());
    return out;
}
} // namespace Game

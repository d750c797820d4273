#include "Game/Scene/TaskMarkerTracker.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"

#include <algorithm>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(TaskMarkerTracker) {}

namespace
{
uint16_t CurrentScene() { return HomeSceneManager::Instance()->GetSceneId(); }
} // namespace

void TaskMarkerTracker::Init()
{
    const Comparison keep = [](const Ref<TaskRecord>&, const Ref<TaskRecord>&) { return false; };
    sorters[0] = keep;
    sorters[1] = keep;
    EventHub* hub = EventHub::Instance();
    hub->AddPickRecordListener(this);
    hub->AddPlayerSlotValueListener(this);
    hub->AddPlayerFlagListener(this);
    hub->AddStateCodeListener(this);
    m_Subscribed = true;
    ConfigTables::ForEachTaskRecord([this](const Ref<TaskRecord>& r) { IndexRecord(r); });
    ConfigTables::SetTaskRecordSink([](const Ref<TaskRecord>& r) {
        if (HasInstance())
            Instance()->IndexRecord(r);
    });
}

void TaskMarkerTracker::OnRelease()
{
    ConfigTables::SetTaskRecordSink(nullptr);
    Unsubscribe();
}

void TaskMarkerTracker::Unsubscribe()
{
    if (!m_Subscribed || !EventHub::HasInstance())
        return;
    EventHub* hub = EventHub::Instance();
    hub->RemoveStateCodeListener(this);
    hub->RemovePlayerFlagListener(this);
    hub->RemovePlayerSlotValueListener(this);
    hub->RemovePickRecordListener(this);
    m_Subscribed = false;
}

void TaskMarkerTracker::IndexRecord(const Ref<TaskRecord>& record)
{
    if (record.Get() == nullptr)
        return;
    for (const TaskStep& step : record->steps)
    {
        if (step.markers.Get() == nullptr)
            continue;
        for (int32_t i = 0; i < step.markers->GetLength(); ++i)
        {
            const uint16_t scene = step.markers->Data()[i].sceneId;
            if (scene == 0)
                continue;
            RecordList& list = tasksByScene[scene];
            if (std::find(list.begin(), list.end(), record) == list.end())
                list.push_back(record);
        }
    }
}

TaskMarkerTracker::RecordList* TaskMarkerTracker::GetTasks(uint16_t sceneId, int32_t sortKind)
{
    const auto it = tasksByScene.find(sceneId);
    if (it == tasksByScene.end())
        return nullptr;
    const auto sorter = sorters.find(sortKind);
    if (sortKind != 0 && sorter != sorters.end())
        std::stable_sort(it->second.begin(), it->second.end(), sorter->second);
    return &it->second;
}

void TaskMarkerTracker::OnTaskProgress(uint16_t sceneId, uint16_t taskId, uint16_t step)
{
    const Ref<TaskRecord> record = ConfigTables::GetTaskRecord(taskId);
    if (record.Get() == nullptr)
        return;
    RecordList* list = GetTasks(sceneId, 0);
    if (list == nullptr || std::find(list->begin(), list->end(), record) == list->end())
        return;
    Evaluate(*record, static_cast<uint32_t>(step) << 16 | taskId, sceneId);
}

void TaskMarkerTracker::RefreshScene(uint16_t sceneId)
{
    RecordList* list = GetTasks(sceneId, 0);
    if (list == nullptr || list->empty())
        return;
    progress.clear();
    PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < PlayerData::kCounterCount; ++i)
    {
        const CounterEntry entry = player->GetCounterEntryAt(i);
        if (entry.Id == 0 || ConfigTables::GetTaskRecord(entry.Id).Get() == nullptr)
            continue;
        if (!progress.emplace(entry.Id, static_cast<uint32_t>(entry.Value) << 16 | entry.Id).second)
            GAME_LOG1(System::String::New("Task listed twice in the active tasks: " + std::to_string(entry.Id)));
    }
    // The list may change while markers are set (a unit's selection reaches other listeners).
    const RecordList records = *list;
    for (const Ref<TaskRecord>& record : records)
    {
        const auto it = progress.find(record->id);
        if (it != progress.end())
            Evaluate(*record, it->second, sceneId);
    }
}

void TaskMarkerTracker::MarkStep(const TaskRecord& record, int32_t step, uint16_t sceneId, bool clear)
{
    if (step < 0 || step >= static_cast<int32_t>(record.steps.size()))
        return;
    const Ref<System::Array<TaskMarkerEntry>> markers = record.steps[static_cast<size_t>(step)].markers;
    if (markers.Get() == nullptr)
        return;
    for (int32_t i = 0; i < markers->GetLength(); ++i)
    {
        const TaskMarkerEntry& e = markers->Data()[i];
        if (e.TargetKind() == TaskMarkerEntry::kTargetUnit && e.sceneId == sceneId)
            SceneUnitManager::Instance()->SelectUnitById(e.UnitId(), clear ? 0 : e.mark);
    }
}

void TaskMarkerTracker::Evaluate(const TaskRecord& record, uint32_t packed, uint16_t sceneId)
{
    PlayerData* player = PlayerData::Instance();
    if (!MeetsConditions(record))
        return;
    const int32_t step = static_cast<int32_t>(packed >> 16);
    if (step != 0 && !player->HasFlag(record.doneFlag))
    {
        if (step >= static_cast<int32_t>(record.steps.size()))
            return;
        MarkStep(record, step - 1, sceneId, true);
        MarkStep(record, step, sceneId, false);
        return;
    }
    MarkStep(record, record.StepCount(), sceneId, true);
}

bool TaskMarkerTracker::MeetsConditions(const TaskRecord& record)
{
    PlayerData* player = PlayerData::Instance();
    if (record.NeedsFlag() && !player->HasFlag(record.requiredFlag))
        return false;
    return record.minLevel == 0 || static_cast<uint16_t>(player->GetMainRoleUid() & 0xFFFFu) >= record.minLevel;
}

bool TaskMarkerTracker::FindNextTarget(uint16_t sceneId, uint16_t& unitId, float& x, float& z)
{
    RecordList* list = GetTasks(sceneId, 0);
    if (list == nullptr)
        return false;
    PlayerData* player = PlayerData::Instance();
    SceneUnitManager* units = SceneUnitManager::Instance();
    for (const Ref<TaskRecord>& record : *list)
    {
        const CounterEntry active = player->GetCounter(record->id);
        const int32_t step = active.Id == record->id ? active.Value : 0;
        if (step == 0 || step >= static_cast<int32_t>(record->steps.size()) || player->HasFlag(record->doneFlag) ||
            !MeetsConditions(*record))
            continue;
        const Ref<System::Array<TaskMarkerEntry>> markers = record->steps[static_cast<size_t>(step)].markers;
        if (markers.Get() == nullptr)
            continue;
        for (int32_t i = 0; i < markers->GetLength(); ++i)
        {
            const TaskMarkerEntry& e = markers->Data()[i];
            if (e.TargetKind() != TaskMarkerEntry::kTargetUnit || e.sceneId != sceneId ||
                !units->GetUnitPosition(e.UnitId(), x, z))
                continue;
            unitId = e.UnitId();
            return true;
        }
    }
    return false;
}

void TaskMarkerTracker::OnEvent(const Ref<PickRecord>&) { RefreshScene(CurrentScene()); }
void TaskMarkerTracker::OnEvent(const PlayerSlotValue& value) { OnTaskProgress(CurrentScene(), value.Id, value.Value); }
void TaskMarkerTracker::OnEvent(const PlayerFlag&) { RefreshScene(CurrentScene()); }
void TaskMarkerTracker::OnEvent(const StateCode& code)
{
    if (static_cast<int32_t>(code) == kRefreshEvent)
        RefreshScene(CurrentScene());
}
} // namespace Game

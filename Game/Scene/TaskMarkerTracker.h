#pragma once
// The markers of the player's tasks on the units of the current scene. The task records are indexed
// by the scenes their marker entries name; the player's active tasks (the counter list: task id and
// step) say which step of a task shows its markers. A step's markers replace the previous step's; a
// finished task, or step 0, clears the markers of its last step.
// Hub channels: 3 and 5 (refresh notifications) and 7 with event 4 refresh the scene; 4 carries
// a task's progress.

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Game
{
class TaskRecord;

class TaskMarkerTracker final : public Singleton<TaskMarkerTracker>,
                                public IEventListener<System::Ref<PickRecord>>,
                                public IEventListener<PlayerSlotValue>,
                                public IEventListener<PlayerFlag>,
                                public IEventListener<StateCode>
{
    ZORVO_CLASS(TaskMarkerTracker, Singleton<TaskMarkerTracker>)

public:
    static constexpr int32_t kRefreshEvent = 4;
    static constexpr uint16_t kNoFlag = 0xFFFF;

    using RecordList = std::vector<System::Ref<TaskRecord>>;
    using Comparison = std::function<bool(const System::Ref<TaskRecord>&, const System::Ref<TaskRecord>&)>;

    // Task id -> step << 16 | task id, rebuilt on every refresh.
    std::map<uint16_t, uint32_t> progress;
    std::map<uint16_t, RecordList> tasksByScene;
    // Sort kind -> "orders before"; both kinds keep every pair as it is.
    std::map<int32_t, Comparison> sorters;

    // Subscribes, and indexes the configuration's records and every record it creates later.
    void Init() override;
    void OnRelease() override;
    void Unsubscribe();

    // The record under every scene (not 0) one of its marker entries names, once per scene.
    void IndexRecord(const System::Ref<TaskRecord>& record);
    // The scene's list (null without one); a sort kind other than 0 sorts it first.
    RecordList* GetTasks(uint16_t sceneId, int32_t sortKind);
    // A task's step changed: evaluated when the task exists and is listed for the scene.
    void OnTaskProgress(uint16_t sceneId, uint16_t taskId, uint16_t step);
    // The progress is rebuilt from the active tasks and every listed task with progress evaluated.
    void RefreshScene(uint16_t sceneId);
    // The markers of the record's step for the packed progress (step << 16 | task id).
    void Evaluate(const TaskRecord& record, uint32_t packed, uint16_t sceneId);
    // The next scene task's target: in the scene's list order, the first of the player's active
    // tasks whose flag and level are met, that has started and is not done, and whose current step
    // marks a unit of this scene that the scene holds. False when there is none.
    bool FindNextTarget(uint16_t sceneId, uint16_t& unitId, float& x, float& z);

    void OnEvent(const System::Ref<PickRecord>& record) override;
    void OnEvent(const PlayerSlotValue& value) override;
    void OnEvent(const PlayerFlag& flag) override;
    void OnEvent(const StateCode& code) override;

private:
    // The record's flag and level conditions hold for the player.
    static bool MeetsConditions(const TaskRecord& record);
    static void MarkStep(const TaskRecord& record, int32_t step, uint16_t sceneId, bool clear);
    bool m_Subscribed = false;
};
} // namespace Game

// Task markers on scene units: the record built from its table row, the scene index, and the
// markers that progress, flags and levels put on the units of the current scene.
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/TaskMarkerTracker.h"
#include "Game/UI/Hub/EventHub.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
constexpr uint16_t kScene = 12;

TaskMarkerEntry Entry(uint16_t scene, uint16_t unit, uint8_t mark, uint8_t kind = 1, uint32_t value = 0)
{
    TaskMarkerEntry e{};
    e.value = value;
    e.sceneId = scene;
    e.target = static_cast<uint32_t>(unit) << 16 | kind;
    e.mark = mark;
    return e;
}

TaskStepRow Step(uint32_t value, std::vector<TaskMarkerEntry> entries)
{
    TaskStepRow s{};
    s.value = value;
    s.markerCount = static_cast<int32_t>(entries.size());
    if (!entries.empty())
    {
        s.markers = Array<TaskMarkerEntry>::New(s.markerCount);
        std::copy(entries.begin(), entries.end(), s.markers->Data());
    }
    return s;
}

TaskStepTableRow Task(uint16_t id, std::vector<TaskStepRow> steps)
{
    TaskStepTableRow row{};
    row.id = id;
    row.idA = 7;
    row.idB = 8;
    row.doneFlag = 900;
    row.stepCount = static_cast<int32_t>(steps.size());
    row.steps = Array<TaskStepRow>::New(row.stepCount);
    std::copy(steps.begin(), steps.end(), row.steps->Data());
    return row;
}

class TaskMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        ConfigTables::FillTaskStepRows(nullptr);
        ConfigTables::ResetTablesForTests();
    }
    static void Reset()
    {
        TaskMarkerTracker::Release();
        ReplySink::ResetSeams();
        PlayerData::Release();
        EventHub::Release();
        HomeSceneManager::Instance()->sceneId = kScene;
        // The marked units are registered; their selections reach the hub with the mark.
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({NewRecord<EffectRow>()}));
        Selections().marks.clear();
        EventHub::Instance()->AddUnitValueListener(&Selections());
        for (uint16_t id = 1; id <= 9; ++id)
            SceneUnitManager::Instance()->units[id] = SceneUnit::FromRow(id);
    }
    struct SelectionMarks final : IEventListener<UnitValue>
    {
        std::map<uint16_t, uint8_t> marks;
        void OnEvent(const UnitValue& v) override { marks[v.unitId] = static_cast<uint8_t>((v.value >> 8) & 0xFF); }
    };
    static SelectionMarks& Selections()
    {
        static SelectionMarks listener;
        return listener;
    }
    static void Load(std::vector<TaskStepTableRow> rows)
    {
        ConfigTables::FillTaskStepRows(Array<TaskStepTableRow>::From(std::initializer_list<TaskStepTableRow>{}));
        Ref<Array<TaskStepTableRow>> a = Array<TaskStepTableRow>::New(static_cast<int32_t>(rows.size()));
        std::copy(rows.begin(), rows.end(), a->Data());
        ConfigTables::FillTaskStepRows(a);
    }
    // The active task list entry i (SetCounterEntry raises the progress on the hub).
    static void SetProgress(int32_t slot, uint16_t task, uint16_t step)
    {
        CounterEntry e{};
        e.Id = task;
        e.Value = step;
        PlayerData::Instance()->SetCounterEntry(slot, e);
    }
    static std::map<uint16_t, uint8_t> Marks() { return Selections().marks; }
    static void Refresh() { EventHub::Instance()->DispatchStateCode(TaskMarkerTracker::kRefreshEvent); }
};
} // namespace

TEST_F(TaskMarkerTest, RecordKeepsStepsFromOneAndListsItsReferencedIds)
{
    TaskStepTableRow row = Task(5, {Step(101, {Entry(kScene, 1, 3, 1, 20001), Entry(kScene, 2, 3, 1, 20000)}),
                                    Step(102, {Entry(kScene, 3, 4, 1, 1000000), Entry(kScene, 4, 4, 1, 1000001)})});
    row.stepCount2 = 2;
    row.extraIds = Array<uint32_t>::From({44u, 45u, 46u});
    const Ref<TaskRecord> r = TaskRecord::FromRow(row);
    ASSERT_EQ(r->steps.size(), 3u);
    EXPECT_EQ(r->steps[0].markers.Get(), nullptr);
    EXPECT_EQ(r->steps[2].value, 102u);
    ASSERT_NE(r->extraIds.Get(), nullptr);
    EXPECT_EQ(r->extraIds->GetLength(), 2);
    const Ref<Array<uint32_t>> ids = r->GetReferencedIds();
    ASSERT_NE(ids.Get(), nullptr);
    EXPECT_EQ(std::vector<uint32_t>(ids->Data(), ids->Data() + ids->GetLength()),
              (std::vector<uint32_t>{7, 8, 0, 101, 20001, 102, 1000000}));

    // Counts past what the row holds take what it holds; a second count of 0 gives no list.
    row.stepCount = 9;
    row.stepCount2 = 0;
    const Ref<TaskRecord> clamped = TaskRecord::FromRow(row);
    EXPECT_EQ(clamped->StepCount(), 2);
    EXPECT_EQ(clamped->extraIds.Get(), nullptr);
    row.stepCount = -1;
    EXPECT_EQ(TaskRecord::FromRow(row)->StepCount(), 0);
}

TEST_F(TaskMarkerTest, RecordsAreIndexedOncePerNamedSceneAndSceneZeroNowhere)
{
    Load({Task(5, {Step(1, {Entry(kScene, 1, 3), Entry(kScene, 2, 3), Entry(30, 9, 1)}), Step(2, {Entry(kScene, 1, 4)})}),
          Task(6, {Step(1, {Entry(0, 1, 3)})})});
    TaskMarkerTracker* t = TaskMarkerTracker::Instance();
    ASSERT_NE(t->GetTasks(kScene, 0), nullptr);
    EXPECT_EQ(t->GetTasks(kScene, 0)->size(), 1u);
    ASSERT_NE(t->GetTasks(30, 1), nullptr);
    EXPECT_EQ(t->GetTasks(30, 1)->size(), 1u);
    EXPECT_EQ(t->GetTasks(0, 0), nullptr);
    // A record created after the tracker reaches it through the configuration.
    Load({Task(7, {Step(1, {Entry(44, 1, 3)})})});
    EXPECT_NE(t->GetTasks(44, 0), nullptr);
}

TEST_F(TaskMarkerTest, ProgressMovesTheMarkersFromStepToStep)
{
    // Unit 1 is named by steps 2 and 3: advancing clears step 2's markers before step 3's are set.
    Load({Task(5, {Step(1, {Entry(kScene, 9, 1)}), Step(2, {Entry(kScene, 1, 2), Entry(kScene, 2, 2)}),
                   Step(3, {Entry(kScene, 1, 3), Entry(30, 4, 3), Entry(kScene, 5, 3, 2)})}),
          Task(6, {Step(1, {Entry(kScene, 7, 6)})})});
    TaskMarkerTracker::Instance();
    struct Case
    {
        const char* name;
        uint16_t task;
        uint16_t step;
        std::map<uint16_t, uint8_t> marks;
    };
    const Case cases[] = {
        {"step 2", 5, 2, {{9, 0}, {1, 2}, {2, 2}}},
        {"step 3: other scenes and kinds are left", 5, 3, {{9, 0}, {1, 3}, {2, 0}}},
        {"step 0 clears the last step", 5, 0, {{9, 0}, {1, 0}, {2, 0}}},
        {"a step past the steps changes nothing", 5, 4, {{9, 0}, {1, 0}, {2, 0}}},
        {"a task without a record", 77, 1, {{9, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetProgress(0, c.task, c.step);
        EXPECT_EQ(Marks(), c.marks);
    }
}

TEST_F(TaskMarkerTest, FlagsAndLevelDecideWhetherAStepShows)
{
    struct Case
    {
        const char* name;
        uint16_t requiredFlag;
        uint16_t minLevel;
        bool hasFlag;
        uint16_t level;
        bool done;
        std::map<uint16_t, uint8_t> marks;
    };
    const Case cases[] = {
        {"no conditions", 0, 0, false, 0, false, {{1, 0}, {2, 5}}},
        {"flag 0xFFFF is no condition", 0xFFFF, 0, false, 0, false, {{1, 0}, {2, 5}}},
        {"required flag missing", 300, 0, false, 0, false, {}},
        {"required flag held", 300, 0, true, 0, false, {{1, 0}, {2, 5}}},
        {"level too low", 0, 10, false, 9, false, {}},
        {"level reached", 0, 10, false, 10, false, {{1, 0}, {2, 5}}},
        {"done: the last step is cleared", 0, 0, false, 0, true, {{3, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reset();
        TaskStepTableRow row = Task(5, {Step(1, {Entry(kScene, 1, 4)}), Step(2, {Entry(kScene, 2, 5)}),
                                        Step(3, {Entry(kScene, 3, 6)})});
        row.requiredFlag = c.requiredFlag;
        row.minLevel = c.minLevel;
        Load({row});
        TaskMarkerTracker::Instance();
        PlayerData* player = PlayerData::Instance();
        player->ResetRoles();
        (*player->Roles)[0].roleId = c.level;
        if (c.done)
            player->SetFlagByte((900 - 1) / 8, 0xFF);
        if (c.hasFlag)
            player->SetFlagByte((300 - 1) / 8, 0xFF);
        ASSERT_EQ(player->HasFlag(900), c.done);
        ASSERT_EQ(player->HasFlag(300), c.hasFlag);
        SetProgress(3, 5, 2);
        EXPECT_EQ(Marks(), c.marks);
    }
}

TEST_F(TaskMarkerTest, SceneRefreshesRebuildProgressFromTheActiveTasks)
{
    Load({Task(5, {Step(1, {Entry(kScene, 1, 4)}), Step(2, {Entry(kScene, 2, 5)})}),
          Task(6, {Step(1, {Entry(kScene, 3, 6)})}), Task(8, {Step(1, {Entry(40, 3, 6)})})});
    // Listed before the tracker exists: no progress events reach it.
    SetProgress(0, 5, 2);
    SetProgress(1, 6, 1);
    SetProgress(2, 8, 1);
    SetProgress(3, 99, 1);
    SetProgress(4, 5, 1); // a second entry of task 5: logged, the first kept
    TaskMarkerTracker* t = TaskMarkerTracker::Instance();
    EXPECT_TRUE(Marks().empty());
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_TRUE(Marks().empty());
    Refresh();
    EXPECT_EQ(Marks(), (std::map<uint16_t, uint8_t>{{1, 0}, {2, 5}, {3, 6}}));
    EXPECT_EQ(t->progress, (std::map<uint16_t, uint32_t>{{5, 2u << 16 | 5}, {6, 1u << 16 | 6}, {8, 1u << 16 | 8}}));

    // A flag change and the picking's refresh refresh too; a scene without tasks changes nothing.
    Selections().marks.clear();
    PlayerData::Instance()->SetFlag(3);
    EXPECT_EQ(Marks().size(), 3u);
    Selections().marks.clear();
    EventHub::Instance()->DispatchPickRecord(System::New<PickRecord>());
    EXPECT_EQ(Marks().size(), 3u);
    Selections().marks.clear();
    HomeSceneManager::Instance()->sceneId = 77;
    Refresh();
    EXPECT_TRUE(Marks().empty());

    // Released, the tracker hears nothing more.
    HomeSceneManager::Instance()->sceneId = kScene;
    TaskMarkerTracker::Release();
    Refresh();
    EXPECT_TRUE(Marks().empty());
}

// The next scene task's target: the first listed task that is active, started, not done and meets
// its flag and level gives the first unit its current step marks in this scene that the scene holds.
TEST_F(TaskMarkerTest, TheNextTargetIsTheFirstOpenTasksMarkedUnitOfTheScene)
{
    struct Case
    {
        const char* name;
        uint16_t firstStep; // the progress of task 5 (task 6 stands at step 1)
        bool firstDone;
        uint16_t firstLevel;
        bool found;
        uint16_t unit;
    };
    const Case cases[] = {
        {"the first task's current step", 2, false, 0, true, 2},
        {"not started: the next task", 0, false, 0, true, 4},
        {"past its last step: the next task", 3, false, 0, true, 4},
        {"done: the next task", 2, true, 0, true, 4},
        {"level too low: the next task", 2, false, 50, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reset();
        TaskStepTableRow first = Task(5, {Step(1, {Entry(kScene, 1, 4)}),
                                          // Another scene's unit and a unit the scene lacks come first.
                                          Step(2, {Entry(40, 3, 5), Entry(kScene, 20, 5), Entry(kScene, 2, 5)})});
        first.minLevel = c.firstLevel;
        TaskStepTableRow second = Task(6, {Step(1, {Entry(kScene, 7, 1, 2), Entry(kScene, 4, 6)})});
        second.doneFlag = 901;
        Load({first, second});
        PlayerData* player = PlayerData::Instance();
        player->ResetRoles();
        (*player->Roles)[0].roleId = 10;
        if (c.firstDone)
            player->SetFlag(900);
        ASSERT_EQ(player->HasFlag(900), c.firstDone);
        ASSERT_FALSE(player->HasFlag(901));
        SetProgress(0, 5, c.firstStep);
        SetProgress(1, 6, 1);
        SceneUnitManager::Instance()->units[2]->SetPosition(3, 0, 4);
        SceneUnitManager::Instance()->units[4]->SetPosition(-5, 0, 6);
        uint16_t unit = 0;
        float x = 0;
        float z = 0;
        ASSERT_EQ(TaskMarkerTracker::Instance()->FindNextTarget(kScene, unit, x, z), c.found);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(x, c.unit == 2 ? 3.0f : -5.0f);
        EXPECT_EQ(z, c.unit == 2 ? 4.0f : 6.0f);
    }
    // No open task, or a scene without tasks: nothing.
    uint16_t unit = 0;
    float x = 0;
    float z = 0;
    SetProgress(0, 5, 0);
    SetProgress(1, 6, 0);
    EXPECT_FALSE(TaskMarkerTracker::Instance()->FindNextTarget(kScene, unit, x, z));
    SetProgress(1, 6, 1);
    EXPECT_FALSE(TaskMarkerTracker::Instance()->FindNextTarget(77, unit, x, z));
    EXPECT_EQ(unit, 0);
}

// A stored task row keeps the steps and marker entries its counts use; the loader makes its record.
TEST_F(TaskMarkerTest, AStoredTaskRowGivesItsRecordWithTheStepsItsCountsUse)
{
    const RowTableFormat* format = FindRowTableFormat("TaskStepTableRow");
    ASSERT_NE(format, nullptr);
    const std::string json = R"([{"id": 301, "minLevel": 4, "doneFlag": 1901, "stepCount": 2, "steps": [
        {"value": 1, "markerCount": 2, "markers": [{"sceneId": 101, "target": 32833537, "mark": 1}, {"sceneId": 102, "target": 65537}]},
        {"value": 2}], "stepCount2": 1, "extraIds": [77]}])";
    Ref<Array<uint8_t>> block = format->writeJsonRows(reinterpret_cast<const uint8_t*>(json.data()), json.size());
    ConfigTables::FillTaskStepRows(Ref<Array<TaskStepTableRow>>(static_cast<Array<TaskStepTableRow>*>(format->readRows(block).Get())));
    const Ref<TaskRecord> record = ConfigTables::GetTaskRecord(301);
    ASSERT_NE(record.Get(), nullptr);
    EXPECT_EQ(record->minLevel, 4);
    EXPECT_EQ(record->doneFlag, 1901);
    ASSERT_EQ(record->StepCount(), 2);
    ASSERT_NE(record->steps[1].markers.Get(), nullptr);
    ASSERT_EQ(record->steps[1].markers->GetLength(), 2);
    EXPECT_EQ(record->steps[1].markers->Data()[0].sceneId, 101);
    EXPECT_EQ(record->steps[1].markers->Data()[0].UnitId(), 501);
    EXPECT_EQ(record->steps[1].markers->Data()[1].UnitId(), 1);
    EXPECT_EQ(record->steps[2].value, 2u);
    EXPECT_EQ(record->steps[2].markers.Get(), nullptr);
    ASSERT_NE(record->extraIds.Get(), nullptr);
    EXPECT_EQ(record->extraIds->GetLength(), 1);
    EXPECT_EQ(record->extraIds->Data()[0], 77u);
    ConfigTables::FillTaskStepRows(nullptr);
}

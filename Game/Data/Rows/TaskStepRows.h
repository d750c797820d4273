#pragma once
// The step-by-step task table: a task with its level and flag conditions and its steps, each step
// with the marker entries that name a scene, a unit in it and the mark shown on that unit.
// TaskRecord is the form the game keeps of a row. Stored, a row holds room for kStoredSteps steps of
// kStoredMarkers entries and kStoredExtraIds extra ids; its counts say how many are used.

#include "Game/Records/Record.h"
#include "Platform/Managed/Object.h"

#include <cstddef>
#include <vector>

namespace Game
{
// A marker entry of a step. target: low byte = target kind (1 = scene unit), bits 16-31 = unit id.
#define GAME_TASK_MARKER_ENTRY_FIELDS(F)                                                         \
    F(uint32_t, value, Public)                                                                   \
    F(uint16_t, sceneId, Public)                                                                 \
    F(uint16_t, raw6, Public)                                                                    \
    F(float, a, Public)                                                                          \
    F(float, b, Public)                                                                          \
    F(uint32_t, target, Public)                                                                  \
    F(uint8_t, mark, Public)
struct TaskMarkerEntry
{
    GAME_RECORD(TaskMarkerEntry, GAME_TASK_MARKER_ENTRY_FIELDS)

    static constexpr uint8_t kTargetUnit = 1;
    uint8_t TargetKind() const { return static_cast<uint8_t>(target & 0xFFu); }
    uint16_t UnitId() const { return static_cast<uint16_t>(target >> 16); }
};
static_assert(offsetof(TaskMarkerEntry, target) == 16 && offsetof(TaskMarkerEntry, mark) == 20 &&
              sizeof(TaskMarkerEntry) == 24);

// A step of a task row: the step value, three copied words, its marker entries (markerCount of them).
#define GAME_TASK_STEP_ROW_FIELDS(F)                                                             \
    F(uint32_t, value, Public)                                                                   \
    F(uint32_t, raw4, Public)                                                                    \
    F(uint32_t, raw8, Public)                                                                    \
    F(uint32_t, raw12, Public)                                                                   \
    F(int32_t, markerCount, Public)                                                              \
    F(System::Ref<System::Array<TaskMarkerEntry>>, markers, Public | FixedSize(4))
GAME_DECLARE_RECORD(TaskStepRow, GAME_TASK_STEP_ROW_FIELDS);
static_assert(offsetof(TaskStepRow, markers) == 24 && sizeof(TaskStepRow) == 32);

// A row of the step-by-step task table. requiredFlag 0 or 0xFFFF: no flag required; minLevel 0: no
// level needed.
#define GAME_TASK_STEP_TABLE_ROW_FIELDS(F)                                                       \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, raw2, Public)                                                                    \
    F(uint32_t, idA, Public)                                                                     \
    F(uint32_t, idB, Public)                                                                     \
    F(uint16_t, raw12, Public)                                                                   \
    F(uint16_t, minLevel, Public)                                                                \
    F(uint16_t, raw16, Public)                                                                   \
    F(uint16_t, groupId, Public)                                                                 \
    F(uint16_t, doneFlag, Public)                                                                \
    F(uint16_t, requiredFlag, Public)                                                            \
    F(int32_t, stepCount, Public)                                                                \
    F(System::Ref<System::Array<TaskStepRow>>, steps, Public | FixedSize(8))                     \
    F(int32_t, stepCount2, Public)                                                               \
    F(System::Ref<System::Array<uint32_t>>, extraIds, Public | FixedSize(4))
struct TaskStepTableRow
{
    static constexpr int32_t kStoredSteps = 8;
    static constexpr int32_t kStoredMarkers = 4;
    static constexpr int32_t kStoredExtraIds = 4;
    GAME_RECORD(TaskStepTableRow, GAME_TASK_STEP_TABLE_ROW_FIELDS)
};
static_assert(offsetof(TaskStepTableRow, stepCount) == 24 && offsetof(TaskStepTableRow, steps) == 32 &&
              offsetof(TaskStepTableRow, stepCount2) == 40 && offsetof(TaskStepTableRow, extraIds) == 48 &&
              sizeof(TaskStepTableRow) == 56);

// A step as the record keeps it: the step value and the first words of its row, and its marker
// entries (null when it has none).
struct TaskStep
{
    uint32_t value = 0;
    uint32_t raw4 = 0;
    uint32_t raw8 = 0;
    uint32_t raw12 = 0;
    System::Ref<System::Array<TaskMarkerEntry>> markers;
};

class TaskRecord final : public System::Object
{
    ZORVO_CLASS(TaskRecord, System::Object)

public:
    static constexpr uint16_t kNoFlag = 0xFFFF;
    // Entry values in this range are ids the record refers to.
    static constexpr uint32_t kFirstReferencedValue = 20001;
    static constexpr uint32_t kLastReferencedValue = 1000000;

    uint16_t id = 0;
    uint16_t raw2 = 0;
    uint32_t idA = 0;
    uint32_t idB = 0;
    uint16_t raw12 = 0;
    uint16_t minLevel = 0;
    uint16_t raw16 = 0;
    uint16_t groupId = 0;
    uint16_t doneFlag = 0;
    uint16_t requiredFlag = 0;
    // stepCount + 1 entries; entry 0 stays empty.
    std::vector<TaskStep> steps;
    // Null when the row's second count is 0 or less.
    System::Ref<System::Array<uint32_t>> extraIds;

    // From a table row. Counts beyond the row's arrays take what the arrays hold; a negative step
    // count gives the empty step 0 only.
    static System::Ref<TaskRecord> FromRow(const TaskStepTableRow& row);

    bool DoneFlagIs(uint16_t n) const { return doneFlag == n; }
    bool RequiredFlagIs(uint16_t n) const { return requiredFlag == n; }
    bool GroupIs(uint16_t n) const { return groupId == n; }
    bool LevelReaches(uint16_t level) const { return level >= minLevel; }
    bool NeedsFlag() const { return requiredFlag != 0 && requiredFlag != kNoFlag; }
    int32_t StepCount() const { return static_cast<int32_t>(steps.size()) - 1; }

    // idA, idB, then for each step 0..stepCount its value followed by its entries' values that lie in
    // 20001..1000000; null when empty (never, as idA and idB are always listed).
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
} // namespace Game

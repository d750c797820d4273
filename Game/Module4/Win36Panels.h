#pragma once
// The two panels of window 36 as the replies reach them, and the records of the activity's slots
// and rivals as reply (15,26) carries them.

#include "Game/Records/PlayerRecords.h"
#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <vector>

namespace Game
{
// One stage offer of an activity slot (the activity's StageEntry): its 1-based grade, which role it asks for (0-4), the rows of
// its name (table 45) and its side texts (tables 48 and 49), and how many minutes it runs.
#define GAME_WIN36_STAGE_ENTRY_FIELDS(F)                                                               \
    F(uint8_t, grade, Public)                                                                    \
    F(uint8_t, stageKind, Public)                                                                \
    F(uint8_t, nameRow, Public)                                                                  \
    F(uint8_t, minutes, Public)                                                                  \
    F(uint8_t, sideRow, Public)
struct Win36StageEntry
{
    GAME_RECORD(Win36StageEntry, GAME_WIN36_STAGE_ENTRY_FIELDS)
};

// One activity slot: the running stage (1-based, 0 idle), its three stage offers, the role on the
// running stage and when that stage ends.
#define GAME_SLOT_RECORD_FIELDS(F)                                                               \
    F(uint8_t, stage, Public)                                                                    \
    F(System::Ref<System::Array<Win36StageEntry>>, stages, Public | FixedSize(3))                     \
    F(uint16_t, role, Public)                                                                    \
    F(System::DateTime, endTime, Public)
struct SlotRecord
{
    GAME_RECORD(SlotRecord, GAME_SLOT_RECORD_FIELDS)
};

// One rival of the activity: the other player, the slot the rival action names, its grade, its
// name row (table 45) and until when it can be acted against.
#define GAME_RIVAL_RECORD_FIELDS(F)                                                              \
    F(uint32_t, playerId, Public)                                                                \
    F(uint8_t, rivalSlot, Public)                                                                \
    F(uint8_t, grade, Public)                                                                    \
    F(uint8_t, nameRow, Public)                                                                  \
    F(System::DateTime, availableUntil, Public)
struct RivalRecord
{
    GAME_RECORD(RivalRecord, GAME_RIVAL_RECORD_FIELDS)
};

// A rival row: its record and the rival player's summary once (1,5) brought it (empty until then).
struct RivalEntry
{
    RivalRecord record;
    PlayerBrief player;
};

// The task and title panel (mode 0).
class Win36TaskPanel
{
public:
    virtual ~Win36TaskPanel() = default;
    // 0 tasks, 1 titles.
    virtual int32_t GetTab() const = 0;
    // The points, the milestone caption and the progress bar of the task tab.
    virtual void RefreshTaskHeader() = 0;
    // The task and milestone lists drawn again.
    virtual void RedrawTaskLists() = 0;
    virtual void RefreshCategory() = 0;
    virtual void RefreshTitleDetails() = 0;
    virtual void RedrawTitleList() = 0;
};

// The activity panel (mode 1).
class Win36ActivityPanel
{
public:
    virtual ~Win36ActivityPanel() = default;
    virtual int32_t GetTab() const = 0;
    // (15,26) kind 1: slot (1-based), stage, role index, end time.
    virtual void OnSlotUpdate(uint8_t slot, uint8_t stage, uint16_t role, System::DateTime endTime) = 0;
    // (15,26) kind 2: the five slots.
    virtual void OnSlots(const std::vector<SlotRecord>& slots) = 0;
    // (15,26) kind 3: the rivals.
    virtual void OnRivals(const std::vector<RivalRecord>& rivals) = 0;
    // (1,5) purpose 36: the rivals' summaries, by position.
    virtual void OnRivalDetails(const std::vector<PlayerBrief>& players) = 0;
    // After a confirmed milestone claim.
    virtual void RefreshMilestones() = 0;
};
} // namespace Game

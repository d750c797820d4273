#pragma once
// The formation controller's queries: which roles stand in a formation and where, and counts of
// the generals, role kinds and categories in it. The formation window and its edits are built with
// the placement feature; these answers read the player's formations.
// The editor operations the replies call (pending copies, outstanding saves, place marks, viewing
// data) record their calls until the placement feature is built (Game/Foundation/ReplySink.h).

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerStateRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct RoleRecord;
struct ItemRecord;
using EquipRecord = ItemRecord;

// One timed slot of window 28: the role placed in it (255: none), the formation item and that
// item's equipment index.
struct TimedSlotRecord
{
    uint8_t roleIndex = 255;
    EquipRecord equip{};
    uint16_t equipSlot = 0;
};

class Win13Ctrl final : public Singleton<Win13Ctrl>
{
    ZORVO_CLASS(Win13Ctrl, Singleton<Win13Ctrl>)

public:
    static constexpr uint8_t kNoPlace = 255;

    // The formation record (a new empty one for an index the player does not have).
    static FormationRecord GetFormation(int32_t index);
    uint8_t GetSelectedFormation() const { return m_SelectedFormation; }
    void SetSelectedFormation(uint8_t index) { m_SelectedFormation = index; }

    static bool IsInFormation(uint8_t roleIndex, int32_t formationIndex);
    // The place 0-5 holding the role, or 255.
    static uint8_t GetFormationSlotOf(int32_t formationIndex, uint8_t roleIndex);
    // A role whose row shares the base id of row `rowId` stands in the formation.
    static bool HasGeneralInFormation(uint16_t rowId, int32_t formationIndex, int32_t formationValue);
    static bool HasGeneralIn(const FormationRecord& formation, uint16_t rowId);
    // A role of the same base id as role r stands in the formation (r itself counts when asked).
    static bool HasSameGeneralInFormation(uint8_t roleIndex, int32_t formationIndex, bool includeItself);
    // Formation roles other than role 0 whose row role kind (or category) equals the value.
    static int32_t CountRoleKindInFormation(int32_t formationIndex, uint8_t value, int32_t formationValue);
    static int32_t CountCategoryInFormation(int32_t formationIndex, uint8_t value, int32_t formationValue);
    static int32_t CountRoleKindIn(const FormationRecord& formation, uint8_t value);
    static int32_t CountCategoryIn(const FormationRecord& formation, uint8_t value);
    // The first role of the formation with the role id (its record in found); false when none.
    static bool FindFormationRole(uint16_t roleId, int32_t formationIndex, RoleRecord& found);
    static bool HasFormationRole(uint16_t roleId, int32_t formationIndex);
    // A role of the formation whose role row's base value equals the value.
    static bool HasFormationRowValue(uint16_t value, int32_t formationIndex);

    // The main window's placement badge (written by its badge refresh) and the level badge set
    // once the player's level first exceeds 12.
    bool PlacementBadge = false;
    bool LevelBadge = false;

    // ---- Editor state and operations of window 13 ----
    uint8_t openDetailFlag = 0;
    int32_t outstandingSaves = 0;
    // Six place marks of three bytes.
    std::vector<ByteTriple> placeMarks = std::vector<ByteTriple>(6);

    // Applies the equipment change requested with (4,8) to the player state and the bag, then
    // refreshes window 13.
    void ApplyPendingEquip();
    // Stores the pending copy of the formation through PlayerData.SetFormation.
    void CommitFormation(int32_t formation);
    // Lowers the count of outstanding saves (not below 0); true when this was the last one.
    bool CountDownSaves();
    // Rebuilds the pending copies from the player state and updates the place colliders.
    void RebuildPending();
    // The selected formation becomes the player's current formation.
    void SelectCurrentFormation();
    // The player's current formation becomes the selected one.
    void SyncSelectedFormation();
    void RefreshSlotValues();
    void RefreshColliders();
    void OnSub52Failed(uint8_t entry, const Mod4Marker& record);
    void SetViewData(const std::vector<Mod4Marker>& records, const EquipRecord& record, uint16_t value);
    // Opens window 13 through the navigation history with the parameters 1 and 2.
    void OpenForViewData();
    // The role list's picks: the role put into the edited formation, or into its selected place;
    // each refuses with its own messages and goes back.
    void AddToFormation(uint8_t roleIndex);
    void PutInSelectedPlace(uint8_t roleIndex);
    // Sends the pending changes of the edited formation.
    void SendPendingChanges();

    // ---- Timed slots ----
    static constexpr int32_t TimedSlotCount = 2;
    TimedSlotRecord timedSlots[TimedSlotCount];
    // A copy of the slot's record; an all-zero record for a slot index not below TimedSlotCount.
    TimedSlotRecord GetTimedSlot(int32_t slot) const
    {
        return slot >= 0 && slot < TimedSlotCount ? timedSlots[slot] : TimedSlotRecord{0, EquipRecord{}, 0};
    }

private:
    uint8_t m_SelectedFormation = 0;
};
} // namespace Game

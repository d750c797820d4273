#pragma once
// The formation editor of window 13: the pending copies of the three formations, the saves still
// outstanding, the selected formation, the open-detail flag, the place marks and the viewing data
// of window 13.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct RoleRecord;
struct ItemRecord;
using EquipRecord = ItemRecord;

class Win13Ctrl final : public Singleton<Win13Ctrl>
{
    ZORVO_CLASS(Win13Ctrl, Singleton<Win13Ctrl>)

    uint8_t selectedFormation = 0;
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
};
} // namespace Game

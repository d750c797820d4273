#pragma once
// The player's roles as the role windows list them: filtered, joined with their rows and sorted by
// six keys (the player's own role first, then status, grade, level, star and row id). Windows read
// the lists by position and leave the selected role and their picks here.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Game
{
struct RoleSortKey
{
    int32_t value = 0;
    uint8_t ascending = 0; // only the lowest bit counts: 1 ascending, 0 descending

    static RoleSortKey Make(int32_t value, bool ascending) { return {value, static_cast<uint8_t>(ascending ? 1 : 0)}; }
};

struct RoleListEntry
{
    uint8_t roleIndex = 0;
    uint8_t keyCount = 0;
    std::array<RoleSortKey, 6> keys{};

    void ClearKeys() { keyCount = 0; }
    void AddKey(RoleSortKey k)
    {
        if (keyCount < keys.size())
            keys[keyCount++] = k;
    }
};

// <0, 0, >0 as the shared key prefix orders x and y; the direction of a key pair is the first
// key's when both agree, ascending otherwise.
int32_t CompareRoleSortKeys(const RoleListEntry& x, const RoleListEntry& y);

class RoleListFilter final : public Singleton<RoleListFilter>
{
    ZORVO_CLASS(RoleListFilter, Singleton<RoleListFilter>)

public:
    static constexpr uint8_t kNoRole = 255;

    // Takes emptied role slots out of the main list from now on.
    void Init() override;

    // ---- Builders ----
    // Filter codes 1-5 keep grades 0-4; 0 and 6 or more keep every role.
    void Build(int32_t filterCode, int32_t skipBusy, int32_t skipFirst, int32_t gradeAscending);
    // The highest formation slot (0-5) whose unlock level and those of the slots before it are at
    // most the level; 0 when slot 0's is above it. Without a level: the player's.
    static int32_t GetOpenSlotLimitFor(uint16_t level);
    static int32_t GetOpenSlotLimit();
    std::vector<uint8_t> BuildIndexArray(int32_t filterCode, int32_t skipBusy, int32_t skipFirst);
    // Free copies of role X's role id outside the material slots.
    void BuildDuplicates(uint8_t roleIndex, int32_t filterCode);
    void BuildBelowMainLevel();
    void BuildByCategory(int32_t filterCode, uint8_t category);
    // Roles whose action at slot s could replace role X's (same group, offered, not kind 2).
    void BuildActionCandidates(uint8_t roleIndex, int32_t actionSlot);

    // ---- Reading ----
    int32_t GetCount() const { return static_cast<int32_t>(m_RoleList.size()); }
    int32_t GetCountB() const { return GetCount(); }
    uint8_t GetRoleIndexAt(int32_t position) const;
    int32_t IndexOf(uint8_t roleIndex) const;
    void RemoveRole(uint8_t roleIndex);
    int32_t GetCandidateCount() const { return static_cast<int32_t>(m_CandidateList.size()); }
    uint8_t GetCandidateAt(int32_t position) const;
    int32_t IndexOfCandidate(uint8_t roleIndex) const;
    // The material roles of a skill transfer: roles other than the given one and the lead, not
    // empty and not busy, whose skill in the slot can be taken (an active skill with a base success rate).
    void BuildMaterialList(uint8_t roleIndex, uint8_t slot);
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_MaterialList.size()); }
    uint8_t GetMaterialAt(int32_t position) const;
    int32_t GetMaterialPosition(uint8_t roleIndex) const;
    // A skill row whose kind byte is 2.
    static bool IsPassiveSkill(const BattleActionRow& row) { return row.value7 == 2; }
    // The base success rate of a transfer in percent (0: the skill cannot be moved).
    static uint8_t TransferRate(const BattleActionRow& row) { return row.value27; }
    const std::vector<RoleListEntry>& RoleList() const { return m_RoleList; }
    const std::vector<RoleListEntry>& CandidateList() const { return m_CandidateList; }

    uint8_t GetSelectedRole() const { return selectedRole; }
    void SetSelectedRole(uint8_t v) { selectedRole = v; }
    uint8_t GetSelectedActionSlot() const { return selectedActionSlot; }
    void SetSelectedActionSlot(uint8_t v) { selectedActionSlot = v; }
    uint8_t GetListReturnRole() const { return listReturnRole; }
    void SetListReturnRole(uint8_t v) { listReturnRole = v; }
    uint8_t GetRolesChanged() const { return rolesChanged; }
    void SetRolesChanged(uint8_t v) { rolesChanged = v; }
    uint8_t GetMainRoleChanged() const { return mainRoleChanged; }
    // Role 0's role id changed (reply (4,3) kind 7).
    void SetMainRoleChanged() { mainRoleChanged = 1; }
    uint8_t GetReply43Value() const { return reply43Value; }
    void SetReply43Value(uint8_t v) { reply43Value = v; }

    static int32_t CountRolesWithId(uint16_t roleId, int32_t skipBusy);
    static bool HasRoleOfBase(int32_t baseId);
    static bool Not(bool flag) { return !flag; }

    // The six keys of a listed role (nothing for an empty record).
    static void ComputeSortKeys(RoleListEntry& entry, int32_t gradeAscending, int32_t levelAscending);
    static int32_t StatusRank(uint8_t busy);

    // ---- Window entry points and picker state ----
    void ShowRoleDetail(uint8_t roleIndex);
    void ShowRoleDetailInList(uint8_t roleIndex);
    void OpenPicker(int32_t context, int32_t mode, std::function<void()> callback);
    void OpenRolePicker(int32_t context, std::function<void()> callback);
    void OpenRolePickerB(int32_t context, std::function<void()> callback);
    // Window 17 on a role (the role id as the context, the value as the flag, mode 1, nothing picked).
    void OpenRoleView(uint16_t roleId, int32_t value);
    void OpenPickerForRecord(const RoleRecord& record, const RoleDetailRecord& detail,
                             const System::Ref<System::Object>& extra, int32_t mode);
    void OpenPickerWithRecords(const RoleRecord& record, const RoleDetailRecord& detail,
                               const System::Ref<System::Object>& extra, std::function<void()> callback);
    void InvokePickerCallback() const;
    int32_t GetPickerContext() const { return pickerContext; }
    void GetPickerRecords(RoleRecord& record, RoleDetailRecord& detail, System::Ref<System::Object>& extra) const;
    static void OpenActionInfo(int32_t flag, int32_t actionId, int32_t level);
    // Callers pass positions 0-3; others are ignored.
    void SetMaterialSlot(uint8_t roleIndex, int32_t position);
    static std::pair<int32_t, int32_t> Echo(int32_t a, int32_t b) { return {a, b}; }
    // The cached windows (re-fetched from the UI manager when missing or destroyed).
    System::Ref<System::Object> GetWin2View() { return CachedWindow(m_Win2View, 2); }
    System::Ref<System::Object> GetWin15View() { return CachedWindow(m_Win15View, 15); }
    System::Ref<System::Object> GetWin16View() { return CachedWindow(m_Win16View, 16); }
    System::Ref<System::Object> GetWin18View() { return CachedWindow(m_Win18View, 18); }
    System::Ref<System::Object> GetWin33View() { return CachedWindow(m_Win33View, 33); }
    // The reply hooks refresh windows 15 and 33 through what their views install.
    static void RefreshWin15View();
    static void RefreshWin33View();
    static void SetWindowRefresh(int32_t windowId, std::function<void()> refresh);

    // ---- Advancement checks ----
    bool CanLevelUp(uint8_t roleIndex) const;
    bool CanAdvanceStep(uint8_t roleIndex, bool countOtherRoles) const;
    // The star advance could be done now: below star 7, and each of the four requirements of the
    // next star met the way window 22's star panel meets it (an item owned often enough, the j-th
    // copy of the role among the other free roles of its id, no requirement).
    bool CanAdvanceStar(uint8_t roleIndex) const;
    // The training feature has a use left, its price (entry 29) is held and its level is reached.
    bool CanUseTraining() const;
    // Something can be done for a formation role now; marks the features that qualify.
    bool HasRoleHint(uint8_t roleIndex, bool withActions) const;
    // Some role of the current formation passes HasRoleHint (stops at the first). Also HasRoleBadge
    // and HasNotice.
    bool CheckFormationHints() const;
    bool HasNotice() const { return CheckFormationHints(); }
    // The first role of the current formation, in place order, that passes HasRoleHint; 255 for none.
    uint8_t FindNoticeRole() const;
    // An empty place the player may use in the current formation (led by role 0) could take a
    // free listed role that is not in it and has no role of its general in it. Rebuilds the list.
    // Also HasPlacementBadge.
    bool CanFillFormationSlot();
    // Asks module 4 sub 106 for entry 29, the training feature's remaining uses.
    void QueryRemainingUses();
    static bool IsActionSlotOpen(int32_t slot, int32_t star);
    static uint8_t ActionSlotUnlockStar(int32_t slot) { return static_cast<uint8_t>(slot + 2); }
    static bool IsActionKind2(const BattleActionRow& row);
    uint32_t ActionUpgradeCost(const RoleRecord& record, int32_t levels) const;
    bool CanUpgradeAction(const RoleRecord& record, int32_t slot, int32_t extraLevels, bool& shortfall) const;
    bool CanUpgradeAnyAction(const RoleRecord& record, int32_t extraLevels) const;
    static uint8_t GetLevelBand(uint16_t level);
    static uint8_t GetOpenSlotCount();
    // The required level of the step-advance feature (the feature entry's table).
    static constexpr uint16_t kStepFeatureLevel = 9;
    // Level bands of the formation's open slots.
    static constexpr uint16_t kLevelBands[6] = {1, 5, 10, 15, 20, 30};

    // ---- Action texts ----
    // The action's description at the level (its numbers filled in; see ActionText.h).
    static System::Ref<System::String> FormatActionText(uint16_t actionId, int32_t level);

    // ---- State the role windows share ----
    std::function<void()> listPickCallback;
    uint8_t selectedActionSlot = 0;
    uint8_t listPickedRole = 0;
    std::array<uint8_t, 4> materialSlots{};
    uint8_t materialSlotPos = 0;
    int32_t levelDivisor = 0;
    uint8_t selectedRole = 0;
    uint8_t listReturnRole = 0;
    uint8_t rolesChanged = 0;
    uint8_t mainRoleChanged = 0;
    int32_t pickerMode = 0;
    int32_t pickerFlag = 0;
    std::function<void()> pickerCallback;
    int32_t pickerContext = 0;
    uint8_t reply43Value = 0;
    uint8_t remainingUses = 0;
    RoleRecord pickerRole{};
    RoleDetailRecord pickerRoleDetail{};
    System::Ref<System::Object> pickerExtra;

private:
    static System::Ref<System::Object> CachedWindow(System::Ref<System::Object>& cache, int32_t windowId);
    System::Ref<System::Object> m_Win2View;
    System::Ref<System::Object> m_Win15View;
    System::Ref<System::Object> m_Win16View;
    System::Ref<System::Object> m_Win18View;
    System::Ref<System::Object> m_Win33View;

    void FillSortKeys(int32_t gradeAscending, int32_t levelAscending);
    // The list of the roles from index `first` on that keep(index, record) accepts, in the order of
    // FillSortKeys(0, levelAscending).
    template<class Keep>
    void BuildSorted(int32_t first, int32_t levelAscending, Keep keep);
    void SortRoleList();

    std::vector<RoleListEntry> m_RoleList;
    std::vector<RoleListEntry> m_CandidateList;
    // Build's working storage, kept between builds.
    std::vector<uint64_t> m_PackedKeys;
    std::vector<RoleListEntry> m_SortedScratch;
    std::vector<uint8_t> m_MaterialList;
};
} // namespace Game

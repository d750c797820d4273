#pragma once
// The player's roles as the role windows list them: filtered, joined with their rows and sorted by
// six keys (the player's own role first, then status, grade, level, star and row id). Windows read
// the lists by position and leave the selected role and their picks here.

#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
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
    uint8_t GetReply43Value() const { return reply43Value; }
    void SetReply43Value(uint8_t v) { reply43Value = v; }

    static int32_t CountRolesWithId(uint16_t roleId, int32_t skipBusy);
    static bool HasRoleOfBase(int32_t baseId);
    static bool Not(bool flag) { return !flag; }

    // The six keys of a listed role (nothing for an empty record).
    static void ComputeSortKeys(RoleListEntry& entry, int32_t gradeAscending, int32_t levelAscending);
    static int32_t StatusRank(uint8_t busy);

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
    int32_t pickerMode = 0;
    int32_t pickerFlag = 0;
    std::function<void()> pickerCallback;
    int32_t pickerContext = 0;
    uint8_t reply43Value = 0;
    uint8_t remainingUses = 0;

private:
    void FillSortKeys(int32_t gradeAscending, int32_t levelAscending);
    void SortRoleList();

    std::vector<RoleListEntry> m_RoleList;
    std::vector<RoleListEntry> m_CandidateList;
};
} // namespace Game

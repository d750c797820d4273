#pragma once
// The action options of the lead role: the options of its role type (its own first), the selected
// option with the options that may replace it, the 26 counters the server reports, and the three
// requests of the feature: raise a counter (4,23), put an option into an action slot (4,24) and ask
// for the counters (4,25).

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
struct PacketBuffer;

class Mod4Sub23Ctrl final : public Singleton<Mod4Sub23Ctrl>
{
    ZORVO_CLASS(Mod4Sub23Ctrl, Singleton<Mod4Sub23Ctrl>)

public:
    static constexpr int32_t kCounterCount = 26;
    static constexpr int32_t kView = 131;
    static constexpr int32_t kMaxedText = 21453;
    static constexpr int32_t kRefusedText = 21458;

    void Init() override;
    // Registers the per-account reset (start-up).
    static void InstallHooks();

    // ---- Queries (options are found by action id, the first from the front) ----
    bool CanUseOption(uint16_t actionId) const;
    bool IsOptionAtMax(uint16_t actionId, int32_t level) const;
    uint16_t GetOptionLevelCost(uint16_t actionId, int32_t level) const;
    uint16_t GetOptionRequirement(uint16_t actionId) const;
    uint16_t GetOptionRequirementOrOne(uint16_t actionId) const;
    uint16_t GetRoleLevel() const;
    bool RoleHasAction(uint16_t actionId) const;
    bool CanReplaceSelected() const;
    int32_t GetSelectedActionSlot() const;
    uint8_t GetSelectedOption() const { return selectedOption; }
    BattleActionRow GetSelectedActionRow() const { return selectedActionRow; }
    uint8_t GetSelectedCounter() const;
    System::Ref<System::String> GetSelectedCounterText() const;
    uint8_t GetCounterLevel(int32_t index) const;
    bool HasOptionWithCounter(uint8_t counterIndex) const;
    int32_t GetOptionCount() const { return static_cast<int32_t>(options.size()); }
    int32_t GetCandidateCount() const { return static_cast<int32_t>(candidates.size()); }
    RoleOptionRow GetOptionAt(int32_t position) const;
    RoleOptionRow GetCandidateAt(int32_t position) const;

    // ---- Commands ----
    bool SelectRole(uint8_t roleIndex);
    void SelectOption(int32_t position, bool refresh);
    void RequestCounters();
    void SendUpgrade(uint8_t counterIndex);
    void SendReplace(uint8_t actionSlot, uint8_t counterIndex);
    bool TakePendingAction(uint16_t actionId);
    RoleDetailRecord TakePendingSnapshot(uint8_t key);
    void Reset();

    // ---- Replies ----
    void OnUpgradeReply(PacketBuffer& payload);
    void OnReplaceReply(PacketBuffer& payload);
    void OnCountersReply(PacketBuffer& payload);

    // Window 131's refresh, installed by its view; called when the window is shown.
    static void SetViewRefresh(std::function<void()> refresh);

    bool countersLoaded = false;
    bool countersRequested = false;
    uint8_t selectedRole = 0;
    uint8_t selectedOption = 0;
    std::array<uint8_t, kCounterCount> counters{};
    RoleRecord role{};
    RoleRow roleRow{};
    BattleActionRow selectedActionRow{};
    std::vector<RoleOptionRow> options;
    std::vector<RoleOptionRow> candidates;
    std::vector<uint16_t> pendingActions;
    struct Snapshot
    {
        uint8_t key = 0;
        RoleDetailRecord detail{};
    };
    std::vector<Snapshot> pendingSnapshots;
    uint8_t viewRole = 0;

private:
    const RoleOptionRow* FindOption(uint16_t actionId) const;
    void RefreshView() const;
    static void ShowReplaceMessage(int32_t value);
};
} // namespace Game

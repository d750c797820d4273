#pragma once
// The guide of window 134: one entry per row of the guide table, grouped by type into tabs; an
// entry is offered once the player's level, tier and flag meet it, shows a badge when its checker
// (Game/Badges) reports one, and starts its effect sequence on the player's model. It sends no
// request.

#include "Game/Badges/BadgeChecker.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/ListenerChannel.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/ItemListPopupCtrl.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Game
{
// The effect sequence a guide entry starts (-1: none).
struct GuideSequenceAction
{
    int32_t sequenceId = -1;
    // Starts the sequence on the target: (target, id, owner kind 2, kind 2, unit 0), through the
    // scene's sequence starter (nothing while none is installed).
    void Play(const System::Ref<ZorvoEngine::GameObject>& target) const;
    using StartHook = bool (*)(const System::Ref<ZorvoEngine::GameObject>& target, int32_t sequenceId, uint8_t ownerKind,
                               uint8_t kind, uint16_t unitId);
    static void SetStartHook(StartHook hook);
};

class GuideEntry final : public System::Object
{
    ZORVO_CLASS(GuideEntry, System::Object)

public:
    bool IsLevelMet() const;
    bool IsTierMet() const;
    bool IsFlagMet() const;
    bool IsAvailable() const { return IsLevelMet() && IsTierMet() && IsFlagMet(); }
    bool HasBadge() const { return checker && checker->HasBadge(); }
    const GuideRow& GetRow() const { return row; }
    int32_t GetRowIndex() const { return rowIndex; }
    void SetRowIndex(int32_t index) { rowIndex = index; }
    int32_t GetRewardCount() const { return hasRewards ? static_cast<int32_t>(rewards.size()) : 0; }
    bool TryGetReward(int32_t index, ItemDisplayEntry& reward) const;
    void Start() const;

    int32_t rowIndex = 0;
    GuideRow row{};
    System::Ref<BadgeChecker> checker;
    GuideSequenceAction action;
    bool hasRewards = false;
    std::vector<ItemDisplayEntry> rewards;
};

class Win134Ctrl final : public Singleton<Win134Ctrl>
{
    ZORVO_CLASS(Win134Ctrl, Singleton<Win134Ctrl>)

public:
    static constexpr int32_t kWindow = 134;
    // The badge kinds with a channel, and the guide types in tab order.
    static const std::array<int32_t, 19> kBadgeKinds;
    static const std::array<uint8_t, 5> kGuideTypes;

    void Init() override;
    // The guide table's rows, once loaded (ConfigTables::SetGuideRows); entries are only added.
    void AddRows(const System::Ref<System::Array<GuideRow>>& rows);
    // Each show of window 134: checks, sorting, shown counts and tab badges.
    void Refresh();
    void SelectType(int32_t index);
    void SelectEntry(int32_t rowIndex);
    GuideEntry* GetEntry(int32_t rowIndex) const;
    void StartSelected();
    int32_t GetSelectedType() const { return selectedType; }
    GuideEntry* GetSelectedEntry() const { return selected.Get(); }
    const std::vector<bool>& GetTypeBadges() const { return typeBadges; }
    int32_t GetShownCount() const
    {
        return selectedType >= 0 && selectedType < static_cast<int32_t>(lastAvailable.size()) ? lastAvailable[static_cast<size_t>(selectedType)] + 1 : 0;
    }
    int32_t GetEntryCount() const { return static_cast<int32_t>(entries.size()); }
    static int32_t CompareEntries(const GuideEntry& a, const GuideEntry& b);

    void AddToKindChannel(int32_t kind, const System::Ref<BadgeChecker>& checker);
    void RemoveFromKindChannel(int32_t kind, const System::Ref<BadgeChecker>& checker);
    void RaiseKindChannel(int32_t kind);
    void ClearKindChannels();
    void SetSelectedType(int32_t index) { selectedType = index; }
    // The guide table reaches the controller at start-up.
    static void InstallHooks();

private:
    using Channel = ListenerChannel<BadgeChecker, int32_t>;
    const std::vector<System::Ref<GuideEntry>>* ListOf(int32_t typeIndex) const;
    void RefreshWindow();
    void RefreshDetail();

    int32_t selectedType = 0;
    System::Ref<GuideEntry> selected;
    std::vector<System::Ref<GuideEntry>> entries;
    std::map<int32_t, std::unique_ptr<Channel>> kindChannels;
    std::map<uint8_t, std::vector<System::Ref<GuideEntry>>> typeLists;
    std::vector<int32_t> lastAvailable;
    std::vector<bool> typeBadges;
};
} // namespace Game

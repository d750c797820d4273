#pragma once
// The give-up window 18: page 0 gives up up to ten roles (4,2), page 1 up to ten bag items (3,16),
// page 2 asks for the shop's slots (3,34) and switches to shop panel 6. The selection of the page,
// the item list of page 1, the refund formulas of the previews and the eligibility checks.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class Win18View;

class Win18Ctrl final : public Singleton<Win18Ctrl>
{
    ZORVO_CLASS(Win18Ctrl, Singleton<Win18Ctrl>)

public:
    static constexpr int32_t kWindowId = 18;
    static constexpr int32_t kMode = 2;
    // The page of the tab that leads into the shop's slots (window 80), which shows no list of its own.
    static constexpr int32_t kSlotsPage = 2;
    static constexpr int32_t kBadPosition = 2147483647;

    // A selected position with what stood there when it was picked: the role index (page 0) or
    // the bag slot id (page 1); a position whose list changed since is not sent.
    struct Pick
    {
        int32_t position = 0;
        int32_t identity = -1;
    };

    std::array<uint8_t, 5> gradeFactors{};
    std::array<uint8_t, 5> qualityFactors{};
    std::vector<Pick> selection;
    ItemInfoList items;
    bool opened = false;
    int32_t windowMode = kMode;
    int32_t page = 0;
    int32_t lastPosition = 0;
    bool pageFixed = false;

    void Init() override;
    static Win18View* GetWin18View();
    int32_t GetItemCount() const { return static_cast<int32_t>(items.size()); }
    void SetItems(const ItemInfoList& list);
    void ToggleSelection(int32_t position);
    void Deselect(int32_t position);
    void ClearSelection() { selection.clear(); }
    int32_t GetSelectedAt(int32_t i) const;
    bool IsSelected(int32_t position) const;
    int32_t GetSelectionCount() const { return static_cast<int32_t>(selection.size()); }
    bool TryGetItem(int32_t position, ItemInfoRef& item) const;

    void OpenPage(int32_t value);
    void ChoosePage();

    static bool IsPlainRole(int32_t roleIndex);
    static bool IsLowGradeRole(int32_t roleIndex);
    bool AllSelectedRolesReleasable() const;
    bool AnySelectedItemHighlyEnhanced() const;

    static int32_t GetKindFactor(uint8_t kind);
    int32_t GetItemRefund(uint8_t kind, uint8_t quality, uint8_t badge) const;
    static int32_t GetEnhanceRefund(uint8_t level, uint8_t quality);
    int32_t GetGradeRefund(int32_t baseGrade, int32_t grade) const;
    static uint32_t GetExperienceRefund(uint16_t level);

    void SendBreakItems();
    void SendReleaseRoles();
    static void RequestShopSlots();
    void ConfirmBreakItems();
    void OnBreakItemsConfirmed() { SendBreakItems(); }
    void OnReleaseRolesConfirmed() { SendReleaseRoles(); }

    // The (3,16) and (4,4) success: the current page panel, then the effect. Aliases of the effect:
    // PlayViewEffect.
    void OnGiveUpDone();
    static void PlaySuccessEffect();
    static void PlayViewEffect() { PlaySuccessEffect(); }
    // (3,34) result 0 after its slots were stored. Alias: RefreshFromWin80.
    void OnShopSlotsReply();
    void RefreshFromWin80() { OnShopSlotsReply(); }
    // (3,100) source 19. Alias: ShowRewards.
    void OnGainsReply(const std::vector<RewardEntry>& entries);
    void ShowRewards(const std::vector<RewardEntry>& entries) { OnGainsReply(entries); }
    // The role list changed ((4,2)): the role page's picks no longer name their roles.
    void OnRoleListChanged();
    // The per-account reset: the opened flag.
    void Reset() { opened = false; }

private:
    int32_t IdentityAt(int32_t position) const;
    bool IsStale(const Pick& pick) const;
};
} // namespace Game

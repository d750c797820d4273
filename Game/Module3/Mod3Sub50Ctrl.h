#pragma once
// The row of ten role entries of window 12's entry mode: each entry names a role and is locked,
// current or done; a done entry carries a reward taken once. The row comes with (3,50) and is asked
// for with it; (3,53) takes an entry's reward; the rewards arrive with (3,100) source 22.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
// The entry window 12 shows (-1: none).
struct Win12EntryState
{
    static inline int32_t selectedEntry = -1;
};

class Mod3Sub50Ctrl final : public Singleton<Mod3Sub50Ctrl>
{
    ZORVO_CLASS(Mod3Sub50Ctrl, Singleton<Mod3Sub50Ctrl>)

public:
    static constexpr int32_t kEntryCount = 10;
    static constexpr int32_t kStageCount = kEntryCount;

    // 2 once a take was sent (until the next reset). Alias: actionFlag.
    uint8_t lastRequest = 0;
    // The item the selected entry's role row names, and its count (written by window 12). Alias of
    // the name: storedText.
    System::Ref<System::String> cardItemName;
    // The entries the last row message described (0: none).
    uint8_t entryCount = 0;
    uint16_t cardItemCount = 0;
    // The role of the entry whose reward was last asked for.
    System::Ref<System::String> roleName;
    // Window 12's entry-mode panels are set up. Alias: busyByte.
    bool viewPrepared = false;
    // Alias: stages.
    std::vector<Mod3Sub50Entry> entries = std::vector<Mod3Sub50Entry>(kEntryCount);
    // Set by the last byte of the row message: a row message then only refreshes window 12 when it
    // is up. Alias: finalFlag.
    bool quietUpdate = false;
    // The count of lists shown (ItemListPopupCtrl::ShownCount) when the row opened the road's window,
    // until the window shows; -1 when it opened none.
    int64_t listsAtOpening = -1;

    // (3,50) with an empty payload.
    void RequestList();
    // A negative index (logged) or one past the row gives the all-zero entry.
    Mod3Sub50Entry GetEntry(int32_t index) const;
    int32_t FirstEntryWithId() const;
    bool HasUntakenReward() const;
    // The bag-full dialog, or the take dialog whose confirm button sends (3,53).
    void TakeReward(int32_t index);
    void SendTake(int32_t index);
    void OpenRoleRelease();
    void OpenBag();
    // The row message: d done entries, then the described ones (index, role id, taken), the quiet
    // byte; records past the row are dropped. With entries, window 12 follows; without, back to the
    // main window (text 21397 when no take was sent since the reset).
    void OnRow(uint8_t done, const std::vector<std::pair<uint8_t, Mod3Entry>>& described, uint8_t quiet);
    // Brings window 12 up in its entry mode (open: it may be opened) and refreshes it. Alias:
    // RefreshWindow.
    void RefreshWindow12(bool open);
    void RefreshWindow(bool open) { RefreshWindow12(open); }
    // (3,52) with x and (3,53) succeeded.
    void OnMarked(uint8_t x);
    void OnTaken();
    // Alias: ShowRewards.
    void OnRewards(const std::vector<RewardEntry>& rewards);
    void ShowRewards(const std::vector<RewardEntry>& rewards) { OnRewards(rewards); }
    static int32_t GetPriceA(uint8_t grade);
    static int32_t GetPriceB(uint8_t grade);
    static uint8_t GetGradeByte(uint8_t grade);
    void Reset();
};
} // namespace Game

#pragma once
// The role slots of window 12 in its first mode: up to 20 slots the server keeps, each offering a
// role of a category (101-105) until a deadline with the progress handed in so far; the slots the
// window lists for the selected category, the material items owned for a slot, the requests (3,21)
// (get the slots) and (3,22) (hand in), the notice flag of the main window's mark and the reward
// messages of (3,100) source 17.

#include "Game/Foundation/Hook.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// What window 12 and its controller share: the number of items of the current hand-in and the
// position of the selected slot in the listed slots (-1: none).
struct Win12State
{
    static inline uint16_t feedCount = 1;
    static inline int32_t selectedPosition = -1;
};

class Win12Ctrl final : public Singleton<Win12Ctrl>
{
    ZORVO_CLASS(Win12Ctrl, Singleton<Win12Ctrl>)

public:
    static constexpr int32_t kSlotCount = 20;
    static constexpr int32_t kShownSlots = 4;
    static constexpr int32_t kMaterialPositions = 5;
    static constexpr int32_t kWindowId = 12;

    std::vector<Win12SlotRecord> slots = std::vector<Win12SlotRecord>(kSlotCount);
    // Per-slot marks choosing between the two description lines. Alias: markers.
    std::vector<uint8_t> slotMarks = std::vector<uint8_t>(kSlotCount);
    // Set when the window is refreshed, cleared when a slot request is sent. Alias: loadedFlag.
    bool dataReceived = false;
    // Set by the window when it opens in this mode; refreshes do nothing while it is clear.
    bool windowOpen = false;
    // The next RequestSlots asks the server (at start, after Reset and after a (3,23) push).
    // Alias: refetchFlag.
    bool needRequest = true;
    std::function<void()> pendingCallback;
    uint8_t noticeFlag = 0;
    // Kept and cleared with the others (its elements are not settled: it stays empty).
    std::vector<uint64_t> extraList;
    std::vector<EquipRecord> ownedMaterials;
    // 101-105; the developer window writes it before opening window 12 with [1, category].
    uint8_t selectedCategory = 101;
    std::vector<EquipRecord> materialItems;
    std::vector<uint16_t> materialItemIds = std::vector<uint16_t>(kMaterialPositions);
    std::vector<uint16_t> materialCounts = std::vector<uint16_t>(kMaterialPositions);
    // True until the first slot request after start or reset has been sent. Alias: firstRequestFlag.
    bool firstRequest = true;
    System::Ref<System::String> lastRoleName;
    std::vector<Win12SlotRecord> shownSlots;
    System::DateTime countdownTarget{};

    // The main window's mark follows the notice flag (MainPanelCtrl.RefreshWin12Mark, installed by
    // its feature; none: the call is recorded).
    static Hook<void()>& NoticeMarkHook();

    // Runs the callback at once unless a request is needed; then sends (3,21) with the first-request
    // flag and keeps the callback for the reply.
    void RequestSlots(std::function<void()> callback);
    // The controller's refresh of window 12, as a callback.
    std::function<void()> RefreshCallback();
    // Runs the kept callback once and clears it (the (3,21) reply). Alias: RunPendingCallback.
    void CompletePending();
    void RunPendingCallback() { CompletePending(); }
    // The (3,21) entries: category, the row's role and the deadline of the slot at each index; an
    // index past the slots ends the entries (false) and the kept callback waits.
    bool ApplySlotEntry(uint8_t index, uint8_t category, uint16_t rowId, double deadline);
    // (4,113): entry k marks slot mark k and stores the progress of the slot at its index; the first
    // progress of a slot clears its mark. An index past the slots is passed over.
    void ApplyProgress(int32_t k, uint8_t index, uint16_t progress);
    // (3,22): u16 row id, u16 item id, u16 count; nothing for a count of 0.
    void SendFeed(const Win12Row& row, uint16_t itemId, uint16_t count);

    const std::vector<Win12SlotRecord>& GetShownSlots();
    void BuildShownSlots();
    // A negative position gives an all-zero record.
    Win12SlotRecord GetShownSlot(int32_t position);
    std::vector<Win12SlotRecord> GetAllActiveSlots() const;
    std::vector<EquipRecord> BuildOwnedMaterials(const Win12Row& row);
    static std::vector<EquipRecord> DistinctByItemId(const std::vector<EquipRecord>& list);
    static std::vector<Win12SlotRecord> DistinctByRoleId(const std::vector<Win12SlotRecord>& list);
    static bool IsCategoryUnlocked(int32_t category);
    static System::Ref<System::String> GetCategoryName(int32_t category);
    // The first of today's 12:00, 16:00 and 20:00 (server time) not earlier than now, else the next
    // midnight.
    static System::DateTime GetNextBatchTime();
    System::TimeSpan GetTimeLeft() const;
    static bool OwnsRole(const Win12SlotRecord& slot);
    // Alias: RefreshWindow.
    void RefreshView();
    void RefreshWindow() { RefreshView(); }
    void FillProgressBar();
    void ShowRewards(const std::vector<RewardEntry>& entries);
    uint8_t GetNoticeFlag() const { return noticeFlag; }
    void SetNoticeFlag(uint8_t value);
    const std::vector<uint64_t>& GetExtraList() const { return extraList; }
    int32_t GetExtraCount() const { return static_cast<int32_t>(extraList.size()); }
    int32_t GetOwnedMaterialCount() const { return static_cast<int32_t>(ownedMaterials.size()); }
    // The slots the server offers now (any category with a role, not past, not complete). Alias:
    // GetOfferedEntries.
    std::vector<Win12SlotRecord> GetOfferedEntries() const { return GetAllActiveSlots(); }

    void Reset();
};
} // namespace Game

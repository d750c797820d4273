#pragma once
// The controller of the step feature behind windows 77 and 78: the player advances through numbered
// steps of a module-15 timed entry (each step a role, a title, an image and up to four reward
// slots), and the feature lists privilege rows whose state comes from the player's flags and the
// module-4 value cache. It also holds the server-set active state that other features consult.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod4Sub106Entries.h"
#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Game
{
// One reward slot of the shown step: the privilege row whose value the slot names (0xFFFF when
// none), its label, its reward group and the row's mark bits (1, 2, 4).
struct RewardSlot
{
    uint16_t rowId = 0;
    System::Ref<System::String> label;
    uint16_t groupId = 0;
    uint32_t flags = 0;
};

// The step shown in window 77.
struct Win77Header
{
    System::Ref<System::String> title;
    System::Ref<System::String> imageName;
    uint16_t roleId = 0;
    uint8_t unused = 0;
    std::array<RewardSlot, 4> slots{};
};

// One line of window 78's privilege list.
struct Win77Entry
{
    uint16_t id = 0;
    uint16_t extra = 0;
    System::Ref<System::String> title;
    System::Ref<System::String> status;
    System::Ref<System::String> third;
    uint32_t unused = 0;
    uint16_t icon = 0;
    bool marked = false;
    uint32_t flags = 0;
};

// Window 77 (the current step) and window 78 (the tier and the privilege list) as the controller
// reaches them; the windows on their prefabs (Win77SubView and Mod3Sub101View, Game/Module4/Views)
// implement them.
class Win77Face
{
public:
    virtual ~Win77Face() = default;
    // The window while window 77 is loaded as this view, else null.
    static Win77Face* Find();
    virtual void Refresh() = 0;
};

class Win78Face
{
public:
    virtual ~Win78Face() = default;
    // The window while window 78 is loaded as this view, else null.
    static Win78Face* Find();
    virtual void RefreshList() = 0;
    virtual void RefreshHeader() = 0;
};

class Win77Ctrl final : public Singleton<Win77Ctrl>
{
    ZORVO_CLASS(Win77Ctrl, Singleton<Win77Ctrl>)

public:
    static constexpr int32_t kWindow77 = 77;
    static constexpr int32_t kWindow78 = 78;
    static constexpr uint8_t kSettingsRow = 17;
    static constexpr int32_t kUnlockId = 9;
    static constexpr uint16_t kNoRow = 0xFFFF;
    // The step image of value 0, and the pattern of the others ({0}: the value).
    static constexpr const char* kImageNameZero = "step_image_none";
    static constexpr const char* kImageNamePattern = "step_image_{0}";

    Win77Header header;
    bool available = false;
    // The privilege rows by id in their build order (rowOrder), the cache values they need and the
    // entries built from them.
    std::map<uint8_t, Win77Row> rows;
    std::vector<uint8_t> rowOrder;
    PairEntries pairValues;
    DateEntries dateValues;
    std::map<uint16_t, Win77Entry> entries;
    std::vector<uint8_t> pairIds;
    std::vector<uint8_t> dateIds;
    std::vector<Win77Entry> entryList;
    // Window 77's display lists of the shown step's slots, rebuilt at each refresh.
    std::vector<std::vector<ItemDisplayEntry>> rewardLists;
    FeatureSettingRow config{};
    uint16_t stepHead = 0;
    StepRecordRow steps{};
    int32_t progress = 0;
    int32_t goal = 0;
    bool active = false;
    bool built = false;

    bool GetActiveFlag() const { return active; }
    // A change stores the flag and rebuilds the rows, the value ids, the entry and the values.
    // Alias: SetActiveFlag ((11,1)'s second byte).
    void SetActive(bool flag);
    void SetActiveFlag(bool flag) { SetActive(flag); }
    // Nothing before the main game flag; else the rows and value ids once until a reset, then the
    // entry loaded. Alias: Refresh (the main window's refresh).
    void Prepare();
    void Refresh() { Prepare(); }
    // Window 77 opened directly or through the history. Alias: Open (mode 0: through the history).
    void OpenWin77(bool direct);
    void Open(int32_t mode) { OpenWin77(mode != 0); }
    // Mode 0: window 78 through the history; other modes open it directly.
    void OpenWin78(int32_t mode);
    System::Ref<System::String> GetTitle() const { return header.title; }
    // The main window's entry label.
    System::Ref<System::String> GetLabelText() const { return GetTitle(); }
    uint16_t GetEntryId() const { return config.entryId; }
    int32_t GetEntryCount() const { return static_cast<int32_t>(entries.size()); }
    bool TryGetEntry(int32_t index, Win77Entry& entry) const;
    bool IsProgressZero() const { return progress == 0; }
    bool IsComplete() const { return progress >= goal; }
    bool HasStepsLeft() const { return progress < goal; }
    // The build's edition code.
    static uint8_t GetEdition() { return 4; }
    bool IsRowUsed(uint8_t id) const;
    bool HasRowDate(uint8_t id) const;
    bool IsEntryMarked(uint8_t id, bool isLast) const;
    // Reply (3,100) and the module-15 entry controller: window 77 prepared again, left when every
    // step is done, and refreshed.
    void RefreshWin77();
    // Reply (4,100): window 78's values fetched again when it is shown, then window 88 refreshed.
    // Alias: RefreshCounts.
    void OnPointsChanged();
    void RefreshCounts() { OnPointsChanged(); }
    // Reply (4,101): window 78's header when it is shown. Alias: RefreshWin78.
    void RefreshWin78Header();
    void RefreshWin78() { RefreshWin78Header(); }
    void Reset();

    void BuildRows();
    void CollectValueIds();
    void RequestEntry();
    void RefreshValues();
    void Rebuild();
    void BuildStepReward();
    void BuildEntries();
    void UpdateMainButton();
    uint16_t FindRowIdByValue(uint16_t value) const;
    System::Ref<System::String> GetStatusText(const Win77Row& row, bool isLast) const;
    static System::Ref<System::String> MakeImageName(uint16_t value);

private:
    void OnEntryLoaded(bool ok, bool entryAvailable, const std::vector<uint32_t>& requirement);
    // The dates, then the pairs, then the action; a failed query ends the chain.
    void FetchValues(std::function<void()> then);
    void RunIfWin78Shown(const std::function<void()>& action);
    const Win77Row* RowOf(uint8_t id) const;
    Win77Entry MakeEntry(const Win77Row& row, bool isLast) const;
};
} // namespace Game

#pragma once
// The level-up notices of window 10: the level rows of levels just reached, and the unlock entries
// that walk through the features a level opens (each followed by its guide), shown one at a time
// while the main screen is free; and the main window's next-feature hint.
//
// Level rows (LevelUpRow): level, value1-3 the three description text ids, value4 the skill key,
// pairs the unlocks {feature id, guide id}, unlockId the feature of the next-feature hint.

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Game/Foundation/Observable.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct LevelUpEntry
{
    bool FromUnlockQueue = false;
    LevelUpRow Row{};
};

class Win10Ctrl final : public Singleton<Win10Ctrl>, public IEventListener<WindowEvent>, public IEventListener<ServerValue>
{
    ZORVO_CLASS(Win10Ctrl, Singleton<Win10Ctrl>)

public:
    static constexpr int32_t kWindowId = 10;

    // A notice may only start while window 2 or 45 is shown.
    bool WaitForMain = true;
    bool ShowingUnlock = false;
    int32_t UnlockIndex = 0;
    LevelUpEntry Current;
    std::vector<LevelUpRow> LevelQueue;
    std::vector<LevelUpEntry> UnlockQueue;

    // Registers with the hub's window and level channels.
    void Init() override;
    void OnRelease() override { Shutdown(); }
    void Shutdown();
    void Reset();
    // Makes the controller exist (the login reply calls it; also StartSession and SetGate).
    void Touch() {}
    void OnEvent(const WindowEvent& e) override { OnWindowEvent(e.windowId, static_cast<uint8_t>(e.action)); }
    void OnEvent(const ServerValue&) override { OnLevelReached(); }
    void OnLevelReached() { QueueLevel(); }
    void QueueLevel();
    // Also AddLevelNotice.
    void QueueUnlock(bool fresh);
    void OnWindowEvent(int32_t windowId, uint8_t action);
    // The gated start of the next notice (the seam's ShowNext).
    void OpenIfIdle();
    void ShowNext();
    void ShowNextUnlock();
    bool NextUnlock();
    // Also GetNextUnlock.
    static UnlockRow FindNextFeature();
    int32_t LevelQueueCount() const { return static_cast<int32_t>(LevelQueue.size()); }
    uint16_t GetLevel() const;
    System::Ref<System::String> GetText1() const;
    System::Ref<System::String> GetText2() const;
    System::Ref<System::String> GetText3() const;
    bool IsFromUnlockQueue() const { return Current.FromUnlockQueue; }
    uint8_t GetSkillKey() const { return Current.Row.value4; }
    // 0 outside the current entry's unlocks.
    uint8_t GetUnlockFeature() const;
    uint8_t GetUnlockGuide() const;
    bool GetWaitForMain() const { return WaitForMain; }
    void SetWaitForMain(bool wait) { WaitForMain = wait; }
    bool GetShowingUnlock() const { return ShowingUnlock; }
    void SetShowingUnlock(bool showing) { ShowingUnlock = showing; }
    int32_t GetUnlockIndex() const { return UnlockIndex; }
    void SetUnlockIndex(int32_t index) { UnlockIndex = index; }

    // The level row of a level: the table's row of key 0 for a level without one, the all-zero row
    // when the table has neither.
    static LevelUpRow LevelRowOf(uint16_t level);

private:
    bool m_Registered = false;
};
} // namespace Game

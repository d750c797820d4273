#pragma once
// The hand-in lists of the home scene (window 59): one-time entries asking for a number of one item
// and granting a reward group, marked done by a player flag; a list per scene key and a common list
// (key 0). Each scene list belongs to a group whose 4-bit counter the player state keeps; the group
// action (priced entry 137) can be taken until the counter reaches the entry's limit. Handing in is
// (3,60); the replies (3,60), (3,61) and (3,62) are read here.

#include "Game/Foundation/Hook.h"

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
struct PacketBuffer;
template<class T>
class IEventListener;
struct WindowEvent;

class Mod3Sub60Ctrl final : public Singleton<Mod3Sub60Ctrl>
{
    ZORVO_CLASS(Mod3Sub60Ctrl, Singleton<Mod3Sub60Ctrl>)

public:
    static constexpr uint8_t kGroupEntry = 137;
    static constexpr int32_t kMarkerUnitKind = 18;

    bool loaded = false;
    bool countsReady = false;
    std::function<void(bool)> onLoaded;
    std::function<void(bool)> onReady;
    int32_t tab = 0;
    // Copies of the table's lists of the loaded scene key and of key 0.
    std::vector<HandInRow> sceneRows;
    std::vector<HandInRow> commonRows;
    // The scene key the scene list was loaded for.
    uint16_t loadedKey = 0;

    // The home scene's current key and the refresh of its units of a kind (installed by the home
    // scene; none: key 0, nothing refreshed).
    struct Hooks
    {
        Hook<uint16_t()> sceneId{"Mod3Sub60Ctrl::Hooks", "sceneId"};
        Hook<void(int32_t kind)> refreshUnits{"Mod3Sub60Ctrl::Hooks", "refreshUnits"};
    };
    static Hooks& GetHooks();

    void Load(uint16_t sceneKey, std::function<void(bool)> callback);
    int32_t GetTab() const { return tab; }
    void SetTab(int32_t value) { tab = value; }
    int32_t GetActiveCount() const;
    HandInRow GetActiveRow(int32_t index) const;
    System::Ref<System::String> GetHeaderText(bool common) const;
    int32_t GetGroupCounter() const;
    int32_t GetGroupLimit() const;
    bool IsGroupLimitReached() const;
    // The scene-unit marker of kind 18. Alias: IsTargetReached.
    bool GetMarkerState();
    bool IsTargetReached() { return GetMarkerState(); }
    void AskGroupAction();
    void HandIn(int32_t index);
    void GoToSource(int32_t index);
    void ShowTierLock(int32_t index);
    // Aliases: OnResult, OnDailyRecord, OnDailyByte.
    void OnHandInReply(PacketBuffer& payload);
    void OnCountersReply(PacketBuffer& payload);
    void OnCounterReply(PacketBuffer& payload);
    void OnResult(PacketBuffer& payload) { OnHandInReply(payload); }
    void OnDailyRecord(PacketBuffer& payload) { OnCountersReply(payload); }
    void OnDailyByte(PacketBuffer& payload) { OnCounterReply(payload); }
    void HandleResult(uint8_t code);
    void RefreshView();
    void AddHubListener(IEventListener<WindowEvent>* listener);
    void RemoveHubListener(IEventListener<WindowEvent>* listener);
    // Done rows last; of the rows not done the affordable first; then by order.
    static bool CompareRows(const HandInRow& a, const HandInRow& b);
    // Zeroes the state (leaving a map, and the periodic reset).
    void ClearState();

private:
    void SortScene();
    uint8_t GroupNumber() const;
    void QueryGroupCounts(std::function<void(bool)> callback);
    void OnLoadCounts(bool ok);
    void OnGroupCounts(bool ok);
    void ConfirmGroupAction();
    const std::vector<HandInRow>& ActiveRows() const { return tab != 0 ? commonRows : sceneRows; }
};
} // namespace Game

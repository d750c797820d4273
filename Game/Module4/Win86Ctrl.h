#pragma once
// The showcase queue of window 86: entries (a role id with a value) are shown one at a time, the
// window playing a reveal for each and reporting when it is done. The replies queue entries and
// start the queue; the item list popup shows a single id with its own completion callback.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Game
{
struct Win86Entry
{
    uint16_t id = 0;
    int32_t value = 0;
};

class Win86Ctrl final : public Singleton<Win86Ctrl>
{
    ZORVO_CLASS(Win86Ctrl, Singleton<Win86Ctrl>)

public:
    static constexpr int32_t kWindow = 86;
    // The value of a single show of an id that is not queued.
    static constexpr int32_t kPlain = 255;

    // Appends an entry. Alias: Enqueue.
    void Add(uint16_t id, int32_t value);
    void Enqueue(uint16_t id, int32_t value) { Add(id, value); }
    // Shows the first queued entry, or clears and closes window 86 when none is left. Alias:
    // ShowQueued.
    void ShowNext();
    void ShowQueued() { ShowNext(); }
    // Opens window 86 for an id (its queued value, or 255); the callback runs when it is done.
    // Alias: ShowRole.
    void Show(uint16_t id, std::function<void()> callback);
    void ShowRole(uint16_t id, std::function<void()> callback) { Show(id, std::move(callback)); }
    // Window 86's showing ended. Alias: OnViewClosed.
    void OnShowDone();
    void OnViewClosed() { OnShowDone(); }
    // Alias: Reset.
    void Clear();
    void Reset() { Clear(); }
    int32_t IndexOf(uint16_t id) const;

    std::vector<Win86Entry> queue;
    bool queueRunning = false;
    std::optional<Win86Entry> current;
    std::function<void()> completion;
};
} // namespace Game

#pragma once
// The popup queue of window 86: announcements of new roles and other rewards, shown one by one.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Win86Ctrl final : public Singleton<Win86Ctrl>
{
    ZORVO_CLASS(Win86Ctrl, Singleton<Win86Ctrl>)

    void Enqueue(uint16_t roleId, uint8_t extra);
    // Shows the next entry, or closes window 86 when the queue is empty.
    void ShowNext();
    // The role display of window 6's reveal: the role shown, then the callback once it closes;
    // the queue emptied when the reveal ends; the queued roles shown when it is cut short.
    void ShowRole(uint16_t roleId, std::function<void()> callback);
    void Reset();
    void ShowQueued();
};
} // namespace Game

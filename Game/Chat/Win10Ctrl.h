#pragma once
// The popup queue of window 10 and its gate flag.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win10Ctrl final : public Singleton<Win10Ctrl>
{
    ZORVO_CLASS(Win10Ctrl, Singleton<Win10Ctrl>)

    bool gateFlag = false;

    void SetGate(bool gate);
    // The next queued popup; while the gate is set only when window 2 or 45 is shown.
    void ShowNext();
    // The next feature to be unlocked (an all-zero row when none).
    UnlockRow nextUnlock{};
    UnlockRow GetNextUnlock() const { return nextUnlock; }
};
} // namespace Game

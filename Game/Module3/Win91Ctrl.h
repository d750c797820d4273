#pragma once
// The controller of window 91.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win91Ctrl final : public Singleton<Win91Ctrl>
{
    ZORVO_CLASS(Win91Ctrl, Singleton<Win91Ctrl>)

    // When window 91 is shown: its lists, selection and counters.
    void RefreshAfterAction();
    // Opens window 91 (by number).
    void Open(int32_t mode);
};
} // namespace Game

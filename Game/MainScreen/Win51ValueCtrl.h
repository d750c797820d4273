#pragma once
// The value shown in window 51 while the module-19 activity is active.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win51ValueCtrl final : public Singleton<Win51ValueCtrl>
{
    ZORVO_CLASS(Win51ValueCtrl, Singleton<Win51ValueCtrl>)

    void SetValue(uint32_t value);
};
} // namespace Game

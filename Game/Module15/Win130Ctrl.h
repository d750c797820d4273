#pragma once
// The controller of window 130, the list of recorded fights. Declared for the battle replies; until
// the module-15 features are built its operation records its calls (ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <string>

namespace Game
{
class Win130Ctrl final : public Singleton<Win130Ctrl>
{
    ZORVO_CLASS(Win130Ctrl, Singleton<Win130Ctrl>)

public:
    // One recorded fight: its id, kind and the two participants (8-byte value and name each).
    void AddFightRecord(uint32_t fightId, uint8_t kind, int64_t firstValue, const System::Ref<System::String>& firstName,
                        int64_t secondValue, const System::Ref<System::String>& secondName);
};
} // namespace Game

#pragma once
// An entry of window 79's list: four texts, its id, two values, its use limit (0: none), the
// times it was used and a further value.

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
struct Win79Entry
{
    System::Ref<System::String> text0;
    System::Ref<System::String> text1;
    System::Ref<System::String> text2;
    System::Ref<System::String> text3;
    uint16_t id = 0;
    uint16_t valueA = 0;
    uint16_t valueB = 0;
    uint16_t limit = 0;
    uint16_t used = 0;
    uint16_t extra = 0;

    // Empty texts; id, values, limit and used 0xFFFF (not available until filled); extra 0.
    void Init();
    // Limit 0: text 38164; limit 1: nothing; else text 38163 with the uses left (limit - used).
    System::Ref<System::String> GetLimitText() const;
    // Limit 0 or fewer uses than the limit: an entry used past its limit stays unavailable.
    bool IsAvailable() const { return limit == 0 || used < limit; }
};
} // namespace Game

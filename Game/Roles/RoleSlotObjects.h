#pragma once
// The three scene objects a role view takes from the cells of its list: a cell at position p
// hands its object to slot p mod 3, and a live object already in that slot stays.

#include "Platform/Managed/Object.h"

#include <array>
#include <cstdint>

namespace Game
{
struct RoleSlotObjects
{
    std::array<System::Ref<System::Object>, 3> slots;

    void Register(int32_t position, const System::Ref<System::Object>& object)
    {
        System::Ref<System::Object>& slot = slots[static_cast<size_t>(((position % 3) + 3) % 3)];
        if (!slot || !slot->IsAliveForEquality())
            slot = object;
    }
};
} // namespace Game

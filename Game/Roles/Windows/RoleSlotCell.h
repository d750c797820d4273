#pragma once
// A list cell that hands its scene object to the open role view: window 15 while it is loaded
// and shown, else window 22 while it is loaded; with neither the cell does nothing.

#include "Platform/Managed/Object.h"

#include <cstdint>

namespace Game
{
struct RoleSlotCell
{
    System::Ref<System::Object> object;

    // The list's item-update event for the cell at the position.
    void Fill(int32_t position) const;
};
} // namespace Game

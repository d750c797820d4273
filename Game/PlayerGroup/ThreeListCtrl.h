#pragma once
// The three lists of the module-10 feature as the main window's list badge asks them.
// Declared for its callers; until its feature is built its queries answer defaults.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class ThreeListCtrl final : public Singleton<ThreeListCtrl>
{
    ZORVO_CLASS(ThreeListCtrl, Singleton<ThreeListCtrl>)

    // List 1, 2 or 3 has an entry.
    bool HasAnyEntry() const { return false; }
};
} // namespace Game

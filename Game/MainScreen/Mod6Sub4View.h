#pragma once
// Window 42: the entry cells of its groups.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Mod6Sub4View final : public Singleton<Mod6Sub4View>
{
    ZORVO_CLASS(Mod6Sub4View, Singleton<Mod6Sub4View>)

    // The view while window 42 is loaded as it, else null.
    static Mod6Sub4View* Find();
    // Rebuilds the entry cells from the entries the view holds.
    void RebuildEntries();
    // Refills the selected group's cells from their rows.
    void RefreshGroup();
    // Whether the window is active (shown).
    bool IsActive() const;
};
} // namespace Game

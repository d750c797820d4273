#pragma once
// Window 19 (the run status) as its controller sees it; the window on its prefab, Mod4Sub40View
// (Game/Module4/Views), implements it.

namespace Game
{
class Win19Face
{
public:
    virtual ~Win19Face() = default;
    // The window while window 19 is loaded as this view, else null.
    static Win19Face* Find();
    // Its object active and its behaviour enabled.
    virtual bool IsLive() const = 0;
    // The value panel, the elapsed time and the gained items.
    virtual void RefreshAll() = 0;
    // The value panel alone. Alias: RefreshValues.
    virtual void RefreshInfo() = 0;
};
} // namespace Game

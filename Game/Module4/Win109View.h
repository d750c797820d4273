#pragma once
// Window 109 (the daily tasks) as the replies see it; the window on its prefab (Game/Module4/Views)
// implements it.

namespace Game
{
class Win109View
{
public:
    virtual ~Win109View() = default;
    // The window while window 109 is loaded as this view, else null.
    static Win109View* Find();
    // The (4,19) reply's tier refresh.
    virtual void OnTiersChanged() = 0;
};
} // namespace Game

#pragma once
// Window 109 (the daily tasks) as the replies see it; the window on its prefab, Win109View
// (Game/Module4/Views), implements it.

namespace Game
{
class Win109Face
{
public:
    virtual ~Win109Face() = default;
    // The window while window 109 is loaded, else null.
    static Win109Face* Find();
    // The (4,19) reply's tier refresh.
    virtual void OnTiersChanged() = 0;
};
} // namespace Game

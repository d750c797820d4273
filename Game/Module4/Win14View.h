#pragma once
// Window 14 (the player profile) as the replies see it; the window on its prefab
// (Game/Module4/Views) implements it.

namespace Game
{
class Win14View
{
public:
    virtual ~Win14View() = default;
    // The window while window 14 is loaded as this view, else null.
    static Win14View* Find();
    // The info view drawn again from the player's state. Alias: ShowInfo.
    virtual void Refresh() = 0;
    // What the last account typed into the edit panel, and the panel's layout, forgotten; the info
    // view shown (the return to the login screen, while the window stays loaded).
    virtual void ForgetAccount() = 0;
};
} // namespace Game

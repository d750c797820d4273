#include "Game/Module4/Win14View.h"

#include "Game/Foundation/AccountResets.h"
#include "Game/UI/GameUi.h"

namespace Game
{
Win14View* Win14View::Find()
{
    System::Ref<System::Object> window = UIManager::GetWindow(14);
    return window.Get() ? dynamic_cast<Win14View*>(window.Get()) : nullptr;
}

// Window 14 is the window-14 controller's part of the return to the login screen's resets.
[[maybe_unused]] static const bool gWin14AccountReset = (AccountResets::Register("Win14Ctrl",
                                                                                [] {
                                                                                    if (Win14View* view = Win14View::Find())
                                                                                        view->ForgetAccount();
                                                                                }),
                                                         true);
} // namespace Game

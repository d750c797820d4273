#pragma once
// The social-network login: the login window's social buttons and its per-frame poll.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and the client counts as logged out.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class FacebookLoginCtrl final : public Singleton<FacebookLoginCtrl>
{
    ZORVO_CLASS(FacebookLoginCtrl, Singleton<FacebookLoginCtrl>)

    // The social client's logged-in state as the window shows it.
    bool loggedIn = false;

    void LoginFromWindow();
    void SocialLogOut();
    void Tick();
    // Initialises the social client with the init-complete and visibility callbacks.
    static void InitClient();
    bool IsLoggedIn() const { return loggedIn; }
};
} // namespace Game

#pragma once
// The application object and its delegate's life cycle. The driver moves the application between
// its states; each change calls the delegate and posts the matching notification.

#include <cstdint>
#include <string>

namespace ios
{
enum ApplicationState
{
    kApplicationStateActive = 0,
    kApplicationStateInactive = 1,
    kApplicationStateBackground = 2,
};

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool DidFinishLaunching() { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void WillTerminate() {}
    virtual void DidReceiveMemoryWarning() {}
};

class Application
{
public:
    static ApplicationDelegate* Delegate();
    static ApplicationState State();
    static bool Launched();

    // Driver side. Launch: inactive, then DidFinishLaunching, then active. Unreachable transitions
    // (resigning when already inactive, ...) do nothing.
    static bool Launch(ApplicationDelegate* delegate);
    static void ResignActive();
    static void BecomeActive();
    static void EnterBackground();  // resigns first when active
    static void EnterForeground();  // to inactive; BecomeActive follows
    static void Terminate();
    static void MemoryWarning();
    static void Reset();

    // Hands the URL to the desktop's opener ("xdg-open", found on the PATH) as its one argument,
    // without a shell. Only web and mail addresses are opened; false for anything else or when the
    // opener cannot be started.
    static bool OpenURL(const std::string& url);
    // How many addresses were handed to the system's opener so far (a tool watching the game tells
    // by it that a tap opened another application: a mail, a page).
    static uint64_t OpenedURLs();
    static bool CanOpenURL(const std::string& url);
};
}

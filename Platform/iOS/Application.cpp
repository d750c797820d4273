#include "Platform/iOS/Application.h"

#include "Platform/iOS/NotificationCenter.h"

namespace ios
{
namespace
{
ApplicationDelegate* gDelegate = nullptr;
ApplicationState gState = kApplicationStateInactive;
bool gLaunched = false;
bool gTerminated = false;
}

ApplicationDelegate* Application::Delegate() { return gDelegate; }
ApplicationState Application::State() { return gState; }
bool Application::Launched() { return gLaunched; }

bool Application::Launch(ApplicationDelegate* delegate)
{
    if (gLaunched)
        return false;
    gDelegate = delegate;
    gLaunched = true;
    gState = kApplicationStateInactive;
    bool ok = gDelegate == nullptr || gDelegate->DidFinishLaunching();
    NotificationCenter::Post(kApplicationDidFinishLaunchingNotification);
    BecomeActive();
    return ok;
}

void Application::ResignActive()
{
    if (!gLaunched || gTerminated || gState != kApplicationStateActive)
        return;
    gState = kApplicationStateInactive;
    if (gDelegate)
        gDelegate->WillResignActive();
    NotificationCenter::Post(kApplicationWillResignActiveNotification);
}

void Application::BecomeActive()
{
    if (!gLaunched || gTerminated || gState != kApplicationStateInactive)
        return;
    gState = kApplicationStateActive;
    if (gDelegate)
        gDelegate->DidBecomeActive();
    NotificationCenter::Post(kApplicationDidBecomeActiveNotification);
}

void Application::EnterBackground()
{
    if (!gLaunched || gTerminated || gState == kApplicationStateBackground)
        return;
    ResignActive();
    gState = kApplicationStateBackground;
    if (gDelegate)
        gDelegate->DidEnterBackground();
    NotificationCenter::Post(kApplicationDidEnterBackgroundNotification);
}

void Application::EnterForeground()
{
    if (!gLaunched || gTerminated || gState != kApplicationStateBackground)
        return;
    gState = kApplicationStateInactive;
    if (gDelegate)
        gDelegate->WillEnterForeground();
    NotificationCenter::Post(kApplicationWillEnterForegroundNotification);
}

void Application::Terminate()
{
    if (!gLaunched || gTerminated)
        return;
    gTerminated = true;
    if (gDelegate)
        gDelegate->WillTerminate();
    NotificationCenter::Post(kApplicationWillTerminateNotification);
}

void Application::MemoryWarning()
{
    if (!gLaunched || gTerminated)
        return;
    if (gDelegate)
        gDelegate->DidReceiveMemoryWarning();
    NotificationCenter::Post(kApplicationDidReceiveMemoryWarningNotification);
}

void Application::Reset()
{
    gDelegate = nullptr;
    gState = kApplicationStateInactive;
    gLaunched = false;
    gTerminated = false;
}
}

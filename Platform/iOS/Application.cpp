#include "Platform/iOS/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <thread>

#include "Platform/iOS/NotificationCenter.h"

extern char** environ;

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

bool Application::CanOpenURL(const std::string& url)
{
    // The scheme, up to the first colon, decides; the rest must be one line of visible text.
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https" && scheme != "mailto")
        return false;
    if ((scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") != 0)
        return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

namespace
{
std::atomic<uint64_t> gOpenedURLs{0};
}

uint64_t Application::OpenedURLs() { return gOpenedURLs.load(); }

bool Application::OpenURL(const std::string& url)
{
    if (!CanOpenURL(url))
        return false;
    ++gOpenedURLs;
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener runs on its own; its exit is collected so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
}

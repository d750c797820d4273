#pragma once
// Start-up notices, the update status and the connection notices: modal message boxes with one
// button that decides what happens next.

#include "Game/Foundation/Hook.h"

#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>

namespace Game
{
class BundleManager
{
public:
    static int32_t Status();
    static void SetStatus(int32_t value);
    static System::Ref<System::String> StatusText();
    static void SetStatusText(const System::Ref<System::String>& text);

    static void NoticeCannotStart();
    static void NoticeNewClient();
    static void NoticeCheckFailed();
    static void NoticeUpdateAborted();
    static void NoticeStorageFailed();
    static void NoticeUpdateFailed();
    static void NoticeRetry();
    // The connection is lost or a request cannot be sent: drops every pending request (so the
    // waiting window closes), then shows the text under the disconnect title with a button that
    // starts the login again.
    static void NoticeDisconnected(const System::Ref<System::String>& text);

    static void Quit();
    static void OpenStoreAndQuit();
    static void Restart();

    // Services of the layers above, installed when they start: dropping the pending requests, the
    // login start, the application's quit, the store page and the start-up restart.
    struct Hooks
    {
        Hook<void()> clearPendingRequests{"Notices::Hooks", "clearPendingRequests"};
        Hook<void()> startLogin{"Notices::Hooks", "startLogin"};
        Hook<void()> quit{"Notices::Hooks", "quit"};
        Hook<void(const System::Ref<System::String>&)> openUrl{"Notices::Hooks", "openUrl"};
        Hook<void()> restartStartup{"Notices::Hooks", "restartStartup"};
        System::Ref<System::String> storeAddress;
    };
    static Hooks& GetHooks();
};

// The start-up flow's failure value and its dialogs. The failure value is the update status above
// (0: no failure; 1 new client needed; 2 the folder list could not be read; 4-6 the update failed).
struct AppFlow
{
    static constexpr int32_t kFolderListFailed = 2;

    static int32_t HasFailed() { return BundleManager::Status(); }
    static void SetFailure(int32_t value) { BundleManager::SetStatus(value); }
    static void Quit() { BundleManager::Quit(); }
    static void RestartStartup() { BundleManager::Restart(); }
    // The folder list could not be read: the start-up stops (failure 2) and the button retries it.
    static void ShowFolderListErrorDialog();
    // The folder list has no folder for this edition: failure 1, the button opens the store and quits.
    static void ShowFolderMissingDialog() { BundleManager::NoticeNewClient(); }
    // The server moved this edition to another folder since start-up: the button quits.
    static void ShowVersionChangedDialog();
};

class UpdateUtil
{
public:
    // The connection-error notice: clears the pending requests and shows the text in the message
    // box whose button returns to the login flow.
    static void ShowNetworkError(const System::Ref<System::String>& text);
};
} // namespace Game

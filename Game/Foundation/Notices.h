#pragma once
// Start-up notices, the update status and the connection notices: modal message boxes with one
// button that decides what happens next.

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
        std::function<void()> clearPendingRequests;
        std::function<void()> startLogin;
        std::function<void()> quit;
        std::function<void(const System::Ref<System::String>&)> openUrl;
        std::function<void()> restartStartup;
        System::Ref<System::String> storeAddress;
    };
    static Hooks& GetHooks();
};

class UpdateUtil
{
public:
    // The connection-error notice: clears the pending requests and shows the text in the message
    // box whose button returns to the login flow.
    static void ShowNetworkError(const System::Ref<System::String>& text);
};
} // namespace Game

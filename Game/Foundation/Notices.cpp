#include "Game/Foundation/Notices.h"

#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

namespace
{
struct NoticeState
{
    int32_t status = 0;
    Ref<String> statusText;
    BundleManager::Hooks hooks;
};

NoticeState& State()
{
    static NoticeState* s = new NoticeState();
    return *s;
}

// The notices' fixed texts.
constexpr const char* kTitle = "Notice";
constexpr const char* kConfirm = "OK";
constexpr const char* kDisconnectTitle = "Connection lost";
constexpr const char* kBodies[] = {
    "The game cannot start. Please try again later.",
    "A new version of the game is available. Please update to continue.",
    "The game data could not be checked. Please try again later.",
    "The update was aborted.",
    "The update could not be stored. Please free some space on the device.",
    "The update failed. Please try again.",
    "The version list could not be downloaded. Please check the connection and try again.",
    "The server list could not be downloaded. Please check the connection and try again.",
    "The game has been updated. Please start it again.",
};

constexpr int32_t kContentMode = 4;

void Show(const char* title, const Ref<String>& body, std::function<void()> onButton)
{
    GameUtil::ShowDialog(String::New(title), body, String::New(kConfirm), std::move(onButton), kContentMode);
    GameUtil::HideMessageBox();
}

void Show(int index, std::function<void()> onButton)
{
    Show(kTitle, String::New(kBodies[index]), std::move(onButton));
}

// The pending requests are dropped; the button goes back to the login.
void ShowBackToLogin(const char* title, const Ref<String>& text)
{
    if (State().hooks.clearPendingRequests)
        State().hooks.clearPendingRequests();
    Show(title, text ? text : String::Empty(), [] {
        if (State().hooks.startLogin)
            State().hooks.startLogin();
    });
}
} // namespace

BundleManager::Hooks& BundleManager::GetHooks() { return State().hooks; }

int32_t BundleManager::Status() { return State().status; }
void BundleManager::SetStatus(int32_t value) { State().status = value; }
Ref<String> BundleManager::StatusText() { return State().statusText ? State().statusText : String::Empty(); }
void BundleManager::SetStatusText(const Ref<String>& text) { State().statusText = text; }

void BundleManager::NoticeCannotStart() { Show(0, &BundleManager::Quit); }
void BundleManager::NoticeNewClient()
{
    SetStatus(1);
    Show(1, &BundleManager::OpenStoreAndQuit);
}
void BundleManager::NoticeCheckFailed() { Show(2, &BundleManager::Quit); }
void BundleManager::NoticeUpdateAborted() { Show(3, &BundleManager::Quit); }
void BundleManager::NoticeStorageFailed() { Show(4, &BundleManager::Quit); }
void BundleManager::NoticeUpdateFailed() { Show(5, &BundleManager::Restart); }
void BundleManager::NoticeRetry() { Show(6, &BundleManager::Restart); }

void AppFlow::ShowFolderListErrorDialog()
{
    // The start-up checks its failure value next; without one it would go on without a folder.
    SetFailure(kFolderListFailed);
    Show(7, &BundleManager::Restart);
}

void AppFlow::ShowVersionChangedDialog() { Show(8, &BundleManager::Quit); }

void BundleManager::NoticeDisconnected(const Ref<String>& text) { ShowBackToLogin(kDisconnectTitle, text); }

void BundleManager::Quit()
{
    if (State().hooks.quit)
        State().hooks.quit();
}

void BundleManager::OpenStoreAndQuit()
{
    const Ref<String>& address = State().hooks.storeAddress;
    if (address && address->Length() > 0 && State().hooks.openUrl)
        State().hooks.openUrl(address);
    Quit();
}

void BundleManager::Restart()
{
    if (State().hooks.restartStartup)
        State().hooks.restartStartup();
}

void UpdateUtil::ShowNetworkError(const Ref<String>& text) { ShowBackToLogin(kTitle, text); }
} // namespace Game

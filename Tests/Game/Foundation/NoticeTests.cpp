// Start-up and connection notices.

#include "Game/Foundation/Notices.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
TEST(NoticeTest, ButtonsDecideWhatFollows)
{
    RecordingGameUi ui;
    BundleManager::Hooks saved = BundleManager::GetHooks();
    int quits = 0, restarts = 0;
    std::string opened;
    BundleManager::GetHooks().quit = [&] { ++quits; };
    BundleManager::GetHooks().restartStartup = [&] { ++restarts; };
    BundleManager::GetHooks().openUrl = [&](const System::Ref<System::String>& url) { opened = url->ToUtf8(); };

    BundleManager::NoticeNewClient();
    EXPECT_EQ(BundleManager::Status(), 1);
    ui.PressDialogButton();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(opened.empty()) << "an empty store address quits without opening a page";
    BundleManager::GetHooks().storeAddress = System::String::New("https://store.example/app");
    ui.PressDialogButton();
    EXPECT_EQ(opened, "https://store.example/app");

    BundleManager::NoticeUpdateFailed();
    ui.PressDialogButton();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(ui.dialogs.back().mode, 4);
    EXPECT_GE(ui.hideMessageBoxCalls, 2);

    // Pending requests are dropped, and the waiting window closed, before the box shows.
    RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, 9, 9, true, nullptr);
    ASSERT_TRUE(ui.IsShown(kWindowWaiting));
    const size_t before = ui.events.size();
    BundleManager::NoticeDisconnected(System::String::New("gone"));
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
    ASSERT_GT(ui.events.size(), before);
    EXPECT_EQ(ui.events[before].kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(ui.events[before].id, kWindowWaiting);
    EXPECT_EQ(ui.dialogs.back().body, "gone");
    BundleManager::GetHooks() = saved;
    RequestWaitCtrl::Release();
}
} // namespace
} // namespace Game

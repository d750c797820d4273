// The picture notices against a loopback content server: each unseen notice downloads its picture
// and opens window 117 on it, a failed download goes on to the next notice, a seen one is skipped,
// an accepted notice is reported with (4,55) byte for byte, and the end closes the window and drops
// the pictures.

#include "Classes/Engine/iPhoneWWW.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Module4/Win117Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/WebRequest/WWW.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/TestFolders.h"
#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace Game
{
using Tools::ByteWriter;
using Tools::Bytes;

namespace
{
// The downloaded pictures become textures.
[[maybe_unused]] const bool gTextureClass = (BehaviourTest::AddClassRegistration(&RegisterTexture2DClass), true);
} // namespace

class NoticePictureTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        InstallWebRequestPlatform();
        Win117Ctrl::Release();
        folder = NewTestFolder("notices");
        std::filesystem::create_directories(folder + "/notice");
        WritePicture(folder + "/notice/notice1.png");
        WritePicture(folder + "/notice/notice3.png");
        ASSERT_TRUE(http.Start(folder, 0));
        PathUtil::SetFolders(folder, folder, "http://127.0.0.1:" + std::to_string(http.Port()) + "/");
        PlayerData::Instance()->SetFlag(Win56Ctrl::kGuidesOffFlag);
    }
    void TearDown() override
    {
        Win117Ctrl::Release();
        http.Stop();
        SetWebRequestFactory(nullptr);
        GetPlayerLoopCallbacks().webStreamsUpdate = nullptr;
        std::filesystem::remove_all(folder);
        ReplyExchangeTest::TearDown();
    }
    static void WritePicture(const std::string& path)
    {
        const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
        dynamic_array<uint8_t> png(kMemTexture);
        ASSERT_TRUE(WritePNG(pixels, 2, 2, 8, kTexFormatRGBA32, png, &AppendImageBytes));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Frames of the game with its web requests until window 117 opened once more, or the controller
    // is idle without it.
    bool PumpUntilOpened(int opened)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end)
        {
            ios::RunLoopRunOnce(0.002);
            if (GetPlayerLoopCallbacks().webStreamsUpdate)
                GetPlayerLoopCallbacks().webStreamsUpdate();
            BehaviourTest::Frame();
            if (ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Win117Ctrl::kWindow) >= opened)
                return true;
        }
        return false;
    }
    std::vector<int32_t> LastOpenParams() const
    {
        for (auto it = ui.events.rbegin(); it != ui.events.rend(); ++it)
            if (it->kind == RecordingGameUi::WindowEvent::kOpen && it->id == Win117Ctrl::kWindow)
                return it->params;
        return {};
    }

    Tools::ContentServer http;
    std::string folder;
};

TEST_F(NoticePictureTest, UnseenNoticesShowTheirPicturesAFailedOneIsPassedAndTheEndDropsThem)
{
    Win117Ctrl* notices = Win117Ctrl::Instance();
    notices->ShowEntry(0);
    ASSERT_TRUE(PumpUntilOpened(1));
    EXPECT_EQ(LastOpenParams(), std::vector<int32_t>{0});
    EXPECT_NE(notices->GetPicture(0), nullptr);
    EXPECT_EQ(notices->GetPicture(3), nullptr);
    // A map's load collects the unused assets while the notice waits: the picture the controller
    // holds stays.
    const System::Ref<ZorvoEngine::Object> first = notices->GetPicture(0);
    CollectUnusedAssets(true);
    EXPECT_TRUE(ZorvoEngine::ObjectAPI::IsTrue(first));

    // Accepted: (4,55) with the notice's flag id; notice 2 has no picture on the server, so the
    // walk goes on to notice 3.
    notices->SetDontShowAgain(true);
    notices->Next();
    EXPECT_EQ(Sent(4, 55), (Bytes{0xA7, 0x1B}));
    EXPECT_FALSE(notices->GetDontShowAgain());
    ASSERT_TRUE(PumpUntilOpened(2));
    EXPECT_EQ(LastOpenParams(), std::vector<int32_t>{2});
    EXPECT_EQ(notices->GetPicture(1), nullptr);
    EXPECT_EQ(notices->currentIndex, 2);

    // Not accepted: nothing is sent; after the last notice the window closes and the pictures go.
    notices->Next();
    EXPECT_EQ(CountSent(4, 55), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, Win117Ctrl::kWindow), 1);
    EXPECT_EQ(notices->currentIndex, -1);
    EXPECT_EQ(notices->GetPicture(0), nullptr);
    EXPECT_FALSE(ZorvoEngine::ObjectAPI::IsTrue(first));
}

TEST_F(NoticePictureTest, SeenNoticesAreSkippedAndNothingShowsWhileTheGuidesRun)
{
    PlayerData::Instance()->SetFlag(Win117Ctrl::kNoticeIds[0]);
    PlayerData::Instance()->SetFlag(Win117Ctrl::kNoticeIds[1]);
    Win117Ctrl* notices = Win117Ctrl::Instance();
    notices->ShowEntry(0);
    ASSERT_TRUE(PumpUntilOpened(1));
    EXPECT_EQ(LastOpenParams(), std::vector<int32_t>{2});
    notices->Finish();

    PlayerData::Instance()->ClearFlag(Win56Ctrl::kGuidesOffFlag);
    notices->ShowEntry(2);
    BehaviourTest::Frames(5);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Win117Ctrl::kWindow), 1);
    EXPECT_EQ(notices->currentIndex, -1);
}
TEST_F(NoticePictureTest, TheLoginReplyStartsTheNoticesOverTheMainWindow)
{
    // A successful login without flags or counters: the player enters the main window, then the
    // first unseen notice downloads its picture and opens over it.
    ByteWriter login;
    login.U8(1).U16(1).I32(-1).Raw(Tools::TestGameServer::SampleProfile(10001, "Zhao"));
    login.U16(0).U8(0).F64(46000.5).U16(2).U16(3);
    Deliver(1, 71, login.Data());
    ASSERT_TRUE(PumpUntilOpened(1));
    EXPECT_EQ(LastOpenParams(), std::vector<int32_t>{0});
    EXPECT_EQ(Win117Ctrl::Instance()->currentIndex, 0);
    size_t navigated = ui.events.size(), opened = ui.events.size();
    for (size_t i = 0; i < ui.events.size(); ++i)
    {
        if (ui.events[i].kind == RecordingGameUi::WindowEvent::kNavigate && ui.events[i].id == 2 && navigated == ui.events.size())
            navigated = i;
        if (ui.events[i].kind == RecordingGameUi::WindowEvent::kOpen && ui.events[i].id == Win117Ctrl::kWindow)
            opened = i;
    }
    EXPECT_LT(navigated, opened) << "the notice stands over the main window";
}
} // namespace Game
